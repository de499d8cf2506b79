#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's notification-area icon under Xvfb, with openbox as the
# window manager and trayer as the tray host, driven by xdotool:
#   the icon appears; a click on it hides the window, a second click brings
#   it back; the window manager's minimise hides it into the icon; the menu's
#   exit (from the icon) and the close box end the program and take the icon.
# Usage: tray_e2e.sh QUORVEL TRAYSHOT [SCREENSHOT_DIR]
# Exit status 77 (skipped) only where there is no Xvfb at all.
set -u

QUORVEL=$1
TRAYSHOT=$2
SHOTS=${3:-}

if [ -z "${QUORVEL_TRAY_INNER:-}" ]; then
    if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
        echo "SKIP: Xvfb is not installed"
        exit 77
    fi
    for tool in openbox trayer xdotool xwininfo xprop; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/setup.sh installs it)"; exit 1; }
    done
    exec env QUORVEL_TRAY_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

# --- inside the X server ------------------------------------------------------

WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    focus_report
    shot "failure"
    echo "--- program output:"
    cat "$WORK"/quorvel*.log 2>/dev/null
    exit 1
}

shot() {
    [ -n "$SHOTS" ] || return 0
    mkdir -p "$SHOTS"
    "$TRAYSHOT" "$SHOTS/tray-$1.png" 2>/dev/null || true
}

# Polls a command for up to $1 seconds.
waitfor() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# No session bus: Qt then uses the X tray protocol that trayer speaks.
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
tray_panel() { xdotool search --classname '^panel$' 2>/dev/null | head -1; }
panel_ready() { [ -n "$(tray_panel)" ]; }
# The program's icon window, embedded somewhere under trayer's panel.
icon_window() {
    local panel
    panel=$(tray_panel)
    [ -n "$panel" ] || return 1
    xwininfo -tree -id "$panel" 2>/dev/null | awk '/\("quorvel" "Quorvel"\)/ {print $1; exit}'
}
icon_present() { [ -n "$(icon_window)" ]; }
icon_absent() { [ -z "$(icon_window)" ]; }
main_window() { xdotool search --name '^Quorvel软件$' 2>/dev/null | head -1; }
map_state() { xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ {print $3}'; }
window_viewable() { local w; w=$(main_window); [ -n "$w" ] && [ "$(map_state "$w")" = IsViewable ]; }
window_unmapped() { local w; w=$(main_window); [ -n "$w" ] && [ "$(map_state "$w")" = IsUnMapped ]; }
# The pop-up menu: a shown top-level window of the program that bypasses the
# window manager. The balloon is one too, but a press on the icon closes it
# before the menu opens.
popup_menu() {
    local w
    for w in $(xwininfo -root -children 2>/dev/null | awk '/\("quorvel" "Quorvel"\)/ {print $1}'); do
        if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' \
            && [ "$(map_state "$w")" = IsViewable ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
menu_open() { [ -n "$(popup_menu)" ]; }
# The start-up balloon is the same kind of window; it comes up once the
# window has been painted, so its being there says the start is over.
balloon_shown() { menu_open; }
# The window manager's active window.
active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '/window id/ {print $NF}'; }
# The centre of the close box on the screen: the rightmost of the square
# buttons in the title bar of openbox's frame around the window.
close_box_centre() {
    local w frame client_y
    w=$(main_window)
    [ -n "$w" ] || return 1
    frame=$(xwininfo -tree -id "$w" 2>/dev/null | awk '/Parent window id/ {print $4}')
    [ -n "$frame" ] || return 1
    client_y=$(xwininfo -id "$w" 2>/dev/null | awk '/Absolute upper-left Y/ {print $4}')
    [ -n "$client_y" ] || return 1
    xwininfo -tree -id "$frame" 2>/dev/null | awk -v top="$client_y" '
        $NF ~ /^\+[0-9]+\+[0-9]+$/ && $(NF-1) ~ /^[0-9]+x[0-9]+\+/ {
            split($(NF-1), g, /[x+]/); split($NF, a, /\+/)
            if (g[1] == g[2] && g[1] >= 8 && g[1] <= 32 && a[3] + g[2] <= top && a[2] > best) {
                best = a[2]; x = a[2] + int(g[1] / 2); y = a[3] + int(g[2] / 2)
            }
        }
        END { if (best == "") exit 1; print x, y }'
}
# What the window manager and the server think of the window, for a failure.
focus_report() {
    local w
    w=$(main_window)
    echo "main window: $w ($([ -n "$w" ] && map_state "$w")), active: $(active_window), focus: $(xdotool getwindowfocus 2>/dev/null)"
    if [ -n "${QPID:-}" ] && kill -0 "$QPID" 2>/dev/null && command -v gdb >/dev/null; then
        echo "--- the program's threads:"
        gdb -p "$QPID" -batch -ex "thread 1" -ex "bt 40" 2>/dev/null | grep -E "^#"
    fi
}
# Taskbar entries are the window manager's client list.
on_taskbar() { local w; w=$(main_window); [ -n "$w" ] && xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$w")"; }
not_on_taskbar() { ! on_taskbar; }
program_ended() { ! kill -0 "$QPID" 2>/dev/null; }

click_icon() {
    local icon
    icon=$(icon_window)
    [ -n "$icon" ] || fail "no icon to click"
    xdotool mousemove --window "$icon" 8 8 click "$1"
}

# Clicks the last item of the open menu (exit).
choose_exit() {
    local menu x y h
    menu=$(popup_menu) || fail "no menu"
    x=$(xwininfo -id "$menu" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$menu" | awk '/Absolute upper-left Y/ {print $4}')
    h=$(xwininfo -id "$menu" | awk '/Height:/ {print $2}')
    xdotool mousemove $((x + 30)) $((y + h - 10))
    sleep 0.2
    xdotool click 1
}

start_program() {
    "$WORK/quorvel" >"$WORK/quorvel-$1.log" 2>&1 &
    QPID=$!
    PIDS+=("$QPID")
    waitfor 15 window_viewable || fail "$1: the window did not appear"
    waitfor 15 icon_present || fail "$1: the icon did not appear in the tray"
}

end_program() {
    waitfor 15 program_ended || fail "$1: the program did not end"
    wait "$QPID"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "$1: exit status $rc"
    waitfor 5 icon_absent || fail "$1: the icon stayed in the tray"
    kill -0 "$TRAYER" 2>/dev/null || fail "$1: the tray host died"
}

# The program beside its own font file, as it looks for it.
cp "$QUORVEL" "$WORK/quorvel"
FONT="$(dirname "$QUORVEL")/HZK16.GBK"
if [ -f "$FONT" ] && [ "$(stat -c %s "$FONT")" -eq 766080 ]; then
    cp "$FONT" "$WORK/HZK16.GBK"
else
    head -c 766080 /dev/zero >"$WORK/HZK16.GBK"
fi

openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
waitfor 15 wm_running || fail "openbox did not start"
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 \
    >"$WORK/trayer.log" 2>&1 &
TRAYER=$!
PIDS+=("$TRAYER")
waitfor 15 panel_ready || fail "trayer did not start"

echo "run 1: icon clicks, minimise, exit from the icon's menu"
start_program icon
shot "started"
on_taskbar || fail "the shown window is not on the taskbar"

click_icon 1
waitfor 10 window_unmapped || fail "a click on the icon did not hide the window"
waitfor 5 not_on_taskbar || fail "the hidden window is still on the taskbar"
shot "hidden"
click_icon 1
waitfor 10 window_viewable || fail "a second click on the icon did not bring the window back"
waitfor 5 on_taskbar || fail "the restored window is not on the taskbar"
shot "restored"

xdotool windowminimize "$(main_window)"
waitfor 10 window_unmapped || fail "minimising did not hide the window into the icon"
waitfor 5 not_on_taskbar || fail "the minimised window is still on the taskbar"
click_icon 1
waitfor 10 window_viewable || fail "a click did not bring the minimised window back"

click_icon 1
waitfor 10 window_unmapped || fail "the window did not go back into the icon"
click_icon 3
waitfor 10 menu_open || fail "a right click on the icon did not open the menu"
shot "menu"
choose_exit
end_program "exit from the menu"

echo "run 2: the close box"
start_program close
# A press of the window manager's close key can go unheeded while the
# program sits idle with the focus (seen under load), so the close box is
# clicked: once the program is up and its frame is drawn.
waitfor 15 balloon_shown || fail "close box: no start-up balloon"
waitfor 15 close_box_centre >/dev/null || fail "close box: the window manager drew no close box"
xdotool mousemove $(close_box_centre) click 1
end_program "close box"

echo "1 passed, 0 failed"
