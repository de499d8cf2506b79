#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program without its font file, on a virtual X server: the warning
# box appears (and no main window), and once it is closed with Enter the
# program ends with a non-zero status. Exit 77 (skipped) without Xvfb/xdotool.
set -u
. "$(dirname "$0")/xsession.sh"
prepare_x_test "$1" xvfb-run xdotool openbox

cat >"$dir/drive.sh" <<'DRIVE'
#!/bin/sh
set -u
. "$1/xsession.sh"
start_and_find "$1" --class quorvel
box=$win
sleep 0.3
names=""
for w in $(xdotool search --onlyvisible --class quorvel); do
    names="$names[$(xdotool getwindowname "$w")]"
done
echo "windows: $names"
case "$names" in
*"[Quorvel软件]"*) echo "the main window was shown"; kill $pid; exit 1 ;;
esac
case "$names" in
*"未找到!!  - -!"*) ;;
*) echo "no warning box"; kill $pid; exit 1 ;;
esac
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "the program did not end after the warning"
    kill $pid
    exit 1
fi
wait $pid
status=$?
echo "exit status $status"
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] || exit 1
# The box's text is fixed; standard error names the places looked in.
grep -qF "quorvel: no font file at $1/HZK16.GBK or $(dirname "$1")/share/quorvel/HZK16.GBK" "$1/out.log" ||
    { echo "standard error does not name the places looked in:"; cat "$1/out.log"; exit 1; }
DRIVE
chmod +x "$dir/drive.sh"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$dir/drive.sh" "$dir"
