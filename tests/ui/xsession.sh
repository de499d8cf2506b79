# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the window's X tests: by the test script itself, and by its
# drive script inside xvfb-run.
#
# prepare_x_test PROGRAM TOOL...: exits 77 (skipped) unless every TOOL is
# installed, then makes a directory (removed on exit) holding PROGRAM as
# quorvel and a copy of this file. Sets dir.
prepare_x_test() {
    program=$1
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
    done
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    cp "$program" "$dir/quorvel"
    cp "$(dirname "$0")/xsession.sh" "$dir/"
}

# start_and_find DIR SEARCH...: starts openbox, then DIR/quorvel on 汉字 (its
# output in DIR/out.log), and waits up to 10 s for a visible window that
# `xdotool search --onlyvisible SEARCH...` finds. Sets pid and win; fails
# the test when no window appears.
start_and_find() {
    dir=$1
    shift
    openbox >/dev/null 2>&1 &
    sleep 0.5
    "$dir/quorvel" 汉字 >"$dir/out.log" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 100); do
        win=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || { echo "no window appeared"; kill $pid; exit 1; }
}
