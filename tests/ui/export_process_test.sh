#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a virtual X server with openbox: Ctrl+S opens the
# export dialog with the input box's text, and Enter there puts on the
# clipboard exactly what quorvel-cli writes for the same text and options.
# Exit 77 (skipped) without Xvfb, openbox, xdotool or xclip.
#   export_process_test.sh QUORVEL QUORVEL_CLI
set -u
. "$(dirname "$0")/xsession.sh"
prepare_x_test "$1" xvfb-run xdotool openbox xclip
cp "$2" "$dir/quorvel-cli"
# A font file of the right length; its glyphs are all blank.
head -c 766080 /dev/zero >"$dir/HZK16.GBK"
# The dialog's settings go to the test's own folder, not the user's.
mkdir "$dir/config"

cat >"$dir/drive.sh" <<'DRIVE'
#!/bin/sh
set -u
. "$1/xsession.sh"
export XDG_CONFIG_HOME="$1/config"
start_and_find "$1" --name '^Quorvel软件$'
sleep 0.3
xdotool windowactivate --sync "$win" >/dev/null 2>&1
xdotool key --clearmodifiers ctrl+s
dialog=""
for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name '^导出字模$' 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || { echo "Ctrl+S opened no export dialog"; kill $pid; exit 1; }
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
sleep 0.3
xdotool key --clearmodifiers Return
sleep 0.5
status=0
xclip -o -selection clipboard >"$1/clipboard.txt" 2>/dev/null && [ -s "$1/clipboard.txt" ] || { echo "nothing on the clipboard"; status=1; }
"$1/quorvel-cli" --font "$1/HZK16.GBK" --format c -- 汉字 >"$1/cli.txt" 2>/dev/null
if ! cmp -s "$1/clipboard.txt" "$1/cli.txt"; then
    echo "the clipboard differs from quorvel-cli --format c:"
    diff "$1/cli.txt" "$1/clipboard.txt" | head -20
    status=1
fi
kill $pid
exit $status
DRIVE
chmod +x "$dir/drive.sh"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$dir/drive.sh" "$dir"
