#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's window on a virtual X server with openbox: the whole
# window, title bar and borders included, is centred on the screen when first
# shown, and the window manager offers neither resizing nor maximising.
# Exit 77 (skipped) without Xvfb, openbox, xdotool or xprop.
set -u
. "$(dirname "$0")/xsession.sh"
prepare_x_test "$1" xvfb-run xdotool openbox xprop
# The glyphs are not looked at: a font file of the right length will do.
head -c 766080 /dev/zero >"$dir/HZK16.GBK"

cat >"$dir/drive.sh" <<'DRIVE'
#!/bin/sh
set -u
. "$1/xsession.sh"
start_and_find "$1" --name '^Quorvel软件$'
sleep 0.5
status=0
# The client area's place and size, and the frame's extents around it
# (left, right, top, bottom).
eval "$(xdotool getwindowgeometry --shell "$win")"
extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
set -- $extents
top=$((Y - $3))
bottom=$((Y + HEIGHT + $4))
left=$((X - $1))
right=$((X + WIDTH + $2))
echo "frame ${left}..${right} x ${top}..${bottom}, client ${WIDTH}x${HEIGHT} at ${X},${Y}"
# The title bar's height is only known once the window is framed; the
# placement takes a typical one, so allow for the difference.
off_x=$(((left + right) / 2 - 640))
off_y=$(((top + bottom) / 2 - 400))
if [ "${off_x#-}" -gt 2 ] || [ "${off_y#-}" -gt 8 ]; then
    echo "not centred: the window's middle is off by ${off_x},${off_y}"
    status=1
fi
actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
case "$actions" in
*MAXIMIZE* | *RESIZE*) echo "resizable or maximisable: $actions"; status=1 ;;
esac
case "$actions" in
*MINIMIZE*) ;;
*) echo "no minimise: $actions"; status=1 ;;
esac
kill $pid
exit $status
DRIVE
chmod +x "$dir/drive.sh"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$dir/drive.sh" "$dir"
