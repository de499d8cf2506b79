#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the Windows build (tools/windows/build.sh) under wine on Xvfb, as a
# user would:
#   - quorvel-cli.exe, run from the unpacked zip in a folder with a Chinese
#     name, writes byte for byte what the native build writes, for the
#     panels, every format and the byte layouts, from arguments and from
#     standard input, with the default font and with --font, to standard
#     output and through --output to a file at a Chinese path; on a console
#     it shows the same characters and takes typed input;
#   - a write through the atomic writer that a console's Ctrl+C cuts short
#     leaves no temporary file, and the old file as it was;
#   - quorvel-mkfont.exe makes the same font files as the native one, from
#     Unifont and from a TrueType collection at a path with Chinese names;
#   - quorvel.exe 汉字 opens its window, titled as on Linux, with the panels
#     filled, puts its icon in the tray, its copy buttons put each panel's
#     text on the clipboard, and Ctrl+S opens its export dialog; on wine's
#     own desktop its icon shows in the taskbar's tray; without its font file
#     it shows the warning box and ends with a failure; screenshots are saved
#     for a person to look at;
#   - the installer installs silently, the installed programs run, and the
#     uninstaller removes them, their shortcut and their entry.
# It makes its own wine prefix, X server, window manager and tray under
# build-windows/check/, and ends what it started: the X programs by process
# id, wine's by its server for that prefix.
# Usage: tools/windows/check.sh   (after tools/windows/build.sh)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/packages.sh"
work=$root/build-windows/check
native=$root/build-windows/native
dist=$root/dist

say() { printf '== %s\n' "$*" >&2; }
die() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

install_packages() {
    local packages=(
        wine wine64 xvfb xauth openbox trayer xdotool xclip x11-utils imagemagick unzip
        python3 fonts-wqy-zenhei fonts-arphic-uming unifont
    )
    install_missing_packages "${packages[@]}"
}

# --- processes ------------------------------------------------------------

pids=()
wine_started=0
cleanup() {
    local pid
    # Wine's own services end with its server, which serves our prefix only.
    if ((wine_started)); then
        wineserver -k 2>/dev/null || true
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

# Polls a command for up to $1 seconds.
waitfor() {
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

start_x() {
    local fifo=$work/display
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    waitfor 20 test -s "$fifo" || die "Xvfb did not start; see $work/xvfb.log"
    export DISPLAY=:$(head -n1 "$fifo")
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    waitfor 20 wm_running || die "openbox did not start"
    trayer --edge bottom --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
    pids+=($!)
    waitfor 20 tray_panel_ready || die "trayer did not start"
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
tray_panel() { xdotool search --classname '^panel$' 2>/dev/null | head -n1; }
tray_panel_ready() { [ -n "$(tray_panel)" ]; }

# --- wine -----------------------------------------------------------------

export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and wine would offer to fetch them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# C.UTF-8 gives wine an English system whose ANSI code page (1252) holds no
# Chinese, so the programs' Chinese arguments and paths only survive if they
# take them wide, as they must.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Qt's own FreeType engine draws Chinese cleanly under wine; wine keeps the
# Unix QT_* variables from Windows programs, and passes WINEQT_* as QT_*.
export WINEQT_QPA_PLATFORM=windows:fontengine=freetype

make_prefix() {
    say "making a wine prefix in $WINEPREFIX"
    wine_started=1
    wineboot --init >"$work/wineboot.log" 2>&1 || die "wineboot failed; see $work/wineboot.log"
    # The shell's own texts (tips, balloons) in fonts without Chinese link to
    # one with it, and SimSun, which Chinese Windows has, is a Ming face here.
    local face link="wqy-zenhei.ttc,WenQuanYi Zen Hei"
    for face in Tahoma "Segoe UI" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
            /v "$face" /t REG_MULTI_SZ /d "$link" /f >/dev/null 2>&1 || die "cannot set the font link of $face"
    done
    for face in SimSun 宋体 NSimSun 新宋体; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "AR PL UMing CN" /f \
            >/dev/null 2>&1 || die "cannot set the replacement of $face"
    done
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v "MS Shell Dlg" /d "WenQuanYi Zen Hei" /f >/dev/null 2>&1 || die "cannot set a font substitute"
    wineserver -w
}

# --- quorvel-cli.exe ------------------------------------------------------

failures=0
mismatch() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# Runs the native program and the Windows one on the same arguments and
# standard input, from the same folder; their output and status must match,
# and so must what a successful run says on standard error.
same_output() { # same_output NATIVE EXE STDIN_FILE ARGS...
    local native_exe=$1 exe=$2 input=$3
    shift 3
    local a b sa=0 sb=0
    a=$work/out.native b=$work/out.windows
    "$native_exe" "$@" <"$input" >"$a" 2>"$work/err.native" || sa=$?
    timeout 120 wine "$exe" "$@" <"$input" >"$b" 2>"$work/err.windows" || sb=$?
    if [ "$sa" != "$sb" ]; then
        mismatch "$(basename "$exe") $*: status $sb, native $sa ($(head -c 300 "$work/err.windows"))"
    elif ! cmp -s "$a" "$b"; then
        mismatch "$(basename "$exe") $*: output differs from the native build's ($(cmp "$a" "$b" | head -n1))"
    elif [ "$sa" = 0 ] && ! cmp -s "$work/err.native" "$work/err.windows"; then
        # Notes and warnings of a run that worked; error messages may name
        # the system's reasons, which differ.
        mismatch "$(basename "$exe") $*: its notes differ from the native build's ($(head -c 300 "$work/err.windows"))"
    fi
    cases=$((cases + 1))
}

check_cli() {
    say "quorvel-cli.exe against the native quorvel-cli"
    local exe="$app/quorvel-cli.exe" cli=$native/quorvel-cli
    cd "$work/cases"
    printf '汉字\n' >empty-line.txt
    printf 'Quorvel：汉字字模，你好！ABC 123\n第二行\r\n' >mixed.txt
    : >nothing.txt
    # A long line: the first 3,000 characters of GB2312's hanzi rows.
    python3 -c 'import sys; sys.stdout.write("".join(bytes([r, c]).decode("gbk") for r in range(0xB0, 0xD7) for c in range(0xA1, 0xFF))[:3000])' >long.txt
    mkdir -p 字库
    cp "$native/HZK16.GBK" "字库/汉字 16 点阵.GBK"

    cases=0
    local args
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        eval "args=($line)"
        same_output "$cli" "$exe" nothing.txt "${args[@]}"
    done <<'EOF'
汉字
--panel codes 汉字
--panel horizontal 汉字
--panel vertical 'a汉 b字c'
--encoding gbk 汉字
--encoding gbk --panel codes 汉字
--font '字库/汉字 16 点阵.GBK' 汉字
--font 字库/没有这个文件.GBK 汉字
--bogus 汉字
--format c 汉字
--format h --name hz16 汉字
--format bin 汉字
--format asm 汉字
--format text 汉字
--format c --target keil 汉字
--format c --target sdcc 汉字
--format c --target avr 汉字
--format asm --target sdcc 汉字
--format c --scan columns 汉字
--format c --scan pages --bit-order msb 汉字
--format c --scan bands --invert 汉字
--format c --unique --sort 字汉字汉
--format c --encoding gbk 汉字
--encoding gbk 汉乗字
--version
--help
EOF
    # --output: a file at a Chinese path, written whole, the same bytes; a
    # second run over the same output leaves the file as it is.
    local format
    for format in panels c bin; do
        rm -rf native-out windows-out
        mkdir -p native-out/输出 windows-out/输出
        local sa=0 sb=0
        "$cli" --format "$format" --output "native-out/输出/汉字 字模.$format" 汉字 2>/dev/null || sa=$?
        timeout 120 wine "$exe" --format "$format" --output "windows-out/输出/汉字 字模.$format" 汉字 2>"$work/err.windows" || sb=$?
        if [ "$sa" != 0 ] || [ "$sb" != 0 ]; then
            mismatch "--output with --format $format: status $sb, native $sa ($(head -c 300 "$work/err.windows"))"
        elif ! cmp -s "native-out/输出/汉字 字模.$format" "windows-out/输出/汉字 字模.$format"; then
            mismatch "--output with --format $format wrote another file than the native build"
        elif [ "$(ls -A windows-out/输出)" != "汉字 字模.$format" ]; then
            mismatch "--output with --format $format left other files: $(ls -A windows-out/输出 | tr '\n' ' ')"
        else
            timeout 120 wine "$exe" --format "$format" --output "windows-out/输出/汉字 字模.$format" 汉字 2>/dev/null ||
                mismatch "a second --output over the same file failed"
            cmp -s "native-out/输出/汉字 字模.$format" "windows-out/输出/汉字 字模.$format" ||
                mismatch "a second --output changed the file"
        fi
        cases=$((cases + 1))
    done

    local input
    for input in empty-line.txt mixed.txt long.txt; do
        same_output "$cli" "$exe" "$input"
        same_output "$cli" "$exe" "$input" --format c --encoding gbk
    done
    say "quorvel-cli.exe: $cases runs compared"
}

# A Windows console is written as characters, not bytes: on a terminal (a
# pseudo-terminal from script), wine's console shows what the program wrote,
# in UTF-8 whatever the output encoding. The terminal wraps and trims lines,
# so the texts are compared without blanks and line ends.
console_text() { # console_text EXE ARGS...
    local cmd
    printf -v cmd '%q ' wine "$@"
    timeout 120 script -qec "stty cols 200; $cmd" /dev/null </dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d ' \r\n'
}

check_console() {
    say "quorvel-cli.exe on a console"
    local exe="$app/quorvel-cli.exe" cli=$native/quorvel-cli
    cd "$work/cases"
    local args line shown expected encoding consoles=0
    while IFS= read -r line; do
        eval "args=($line)"
        # Either program may fail on purpose; the texts are what is compared.
        shown=$(console_text "$exe" "${args[@]}") || true
        # The console shows code page 936 output as the characters it encodes.
        encoding=UTF-8
        [[ $line != *gbk* ]] || encoding=GBK
        expected=$("$cli" "${args[@]}" 2>&1 | iconv -f "$encoding" -t UTF-8 | tr -d ' \r\n') || true
        if [ -z "$shown" ] || [ "$shown" != "$expected" ]; then
            printf '%s\n' "$shown" >"$work/console.shown"
            printf '%s\n' "$expected" >"$work/console.expected"
            mismatch "quorvel-cli.exe $line showed otherwise on a console (see $work/console.shown)"
        fi
        consoles=$((consoles + 1))
    done <<'EOF'
汉字
--encoding gbk 汉字
--font 字库/没有这个文件.GBK 汉字
EOF

    # Typed input: the characters, then Ctrl+Z and Enter, as a console ends
    # it. Typing waits for the program to start, since wine's console may
    # drop what came before.
    local cmd
    printf -v cmd '%q ' wine "$exe" --panel codes
    shown=$( (sleep 5; printf '汉字\r'; sleep 1; printf '\032\r'; sleep 5) |
        timeout 120 script -qec "stty cols 200 -isig; $cmd" /dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d ' \r\n') || true
    expected=$(printf '汉字\n' | "$cli" --panel codes | tr -d ' \r\n')
    # The console echoes the typing, Ctrl+Z as ^Z.
    if [ "$shown" != "汉字^Z$expected" ]; then
        printf '%s\n' "$shown" >"$work/console.shown"
        mismatch "quorvel-cli.exe did not take typed input from a console (see $work/console.shown)"
    fi
    consoles=$((consoles + 1))
    say "quorvel-cli.exe on a console: $consoles runs compared"
}

# --- an --output cut short by Ctrl+C ----------------------------------------

# The atomic writer's temporary file, open and half written, is removed when
# the console's Ctrl+C ends the process: sent by the program to its own
# console (under a pseudo-terminal), and from outside as SIGINT, which wine
# delivers as a Ctrl+C. A small program of the cross-built platform library
# (tools/windows/interruptedwrite.cpp) holds the file open at that moment,
# which a real run is too quick to be caught at.
check_interrupted() {
    say "a write cut short by Ctrl+C leaves no temporary file"
    local dir=$work/中断 exe=$work/interruptedwrite.exe compiler
    compiler=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++) ||
        die "no MinGW-w64 compiler: run tools/windows/build.sh"
    "$compiler" -std=c++20 -O2 -static -I"$root" -I"$root/build-windows/win/generated" \
        "$root/tools/windows/interruptedwrite.cpp" "$root/build-windows/win/platform/libquorvel_platform.a" \
        -o "$exe" || die "cannot build interruptedwrite.exe"
    mkdir -p "$dir"
    cd "$dir"
    local how log pid left
    for how in self wait; do
        rm -rf ./* ./.[!.]*
        printf 'old' >"输出.bin"
        log=$work/interrupted-$how.log
        if [ "$how" = self ]; then
            # The console draws each character between escape sequences.
            (timeout 120 script -qec "$(printf '%q ' wine "$exe" 输出.bin self)" /dev/null </dev/null 2>&1 |
                sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' >"$log") || true
        else
            timeout 120 wine "$exe" 输出.bin wait >"$log" 2>&1 &
            pid=$!
            waitfor 60 grep -q ready "$log" || mismatch "interruptedwrite.exe did not start (see $log)"
            # The Windows process under the timeout and wine's loader.
            kill -INT "$(pgrep -P "$pid" -f interruptedwrite.exe || echo "$pid")" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
        left=$(ls -A | tr '\n' ' ')
        if ! grep -q ready "$log" || grep -q "still running" "$log" || [ "$left" != "输出.bin " ] ||
            [ "$(cat 输出.bin)" != old ]; then
            mismatch "Ctrl+C ($how) during a write left: $left (see $log)"
        fi
    done
    cd "$work"
}

# --- quorvel-mkfont.exe ---------------------------------------------------

same_font() { # same_font OUTPUT ARGS... (OUTPUT is the last argument)
    local out=$1
    shift
    rm -rf native-out windows-out
    mkdir -p native-out/输出 windows-out/输出
    local sa=0 sb=0
    "$native/quorvel-mkfont" "$@" "native-out/输出/$out" >native-out/report.txt 2>&1 || sa=$?
    timeout 300 wine "$app/quorvel-mkfont.exe" "$@" "windows-out/输出/$out" >windows-out/report.txt 2>&1 || sb=$?
    if [ "$sa" != 0 ] || [ "$sb" != 0 ]; then
        mismatch "quorvel-mkfont $* $out: status $sb, native $sa ($(head -c 300 windows-out/report.txt))"
    elif ! cmp -s "native-out/输出/$out" "windows-out/输出/$out"; then
        mismatch "quorvel-mkfont.exe $* made another $out than the native one"
    elif ! diff -q <(sed 's#native-out#OUT#' native-out/report.txt) <(sed 's#windows-out#OUT#' windows-out/report.txt) >/dev/null; then
        mismatch "quorvel-mkfont.exe $* reported otherwise: $(diff <(sed 's#native-out#OUT#' native-out/report.txt) <(sed 's#windows-out#OUT#' windows-out/report.txt) | head -n 4)"
    fi
    fonts=$((fonts + 1))
}

check_mkfont() {
    say "quorvel-mkfont.exe against the native quorvel-mkfont"
    cd "$work/cases"
    mkdir -p 字体
    cp /usr/share/unifont/unifont.hex 字体/统一码字体.hex
    cp /usr/share/fonts/truetype/arphic/uming.ttc "字体/明体 字体.ttc"
    fonts=0
    same_font HZK16.GBK 字体/统一码字体.hex
    cmp -s native-out/输出/HZK16.GBK "$app/HZK16.GBK" || mismatch "the zip's HZK16.GBK is not the one made from Unifont"
    if [ -f "$app/ASC16" ]; then
        same_font ASC16 --half-width 字体/统一码字体.hex
        cmp -s native-out/输出/ASC16 "$app/ASC16" || mismatch "the zip's ASC16 is not the one made from Unifont"
    fi
    same_font 明体16.GBK "字体/明体 字体.ttc"
    same_font 明体24.GBK --size 24 --charset gb2312 "字体/明体 字体.ttc"
    say "quorvel-mkfont.exe: $fonts font files compared"
}

# --- quorvel.exe ----------------------------------------------------------

main_window() { xdotool search --name '^Quorvel软件$' 2>/dev/null | head -n1; }
window_shown() {
    local w
    w=$(main_window)
    [ -n "$w" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'
}
# Wine's tray icons are windows of its explorer, embedded in trayer's panel.
tray_icons() { xwininfo -tree -id "$(tray_panel)" 2>/dev/null | grep -c '("explorer.exe"' || true; }
icon_shown() { (($(tray_icons) > 0)); }
icon_gone() { (($(tray_icons) == 0)); }
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null | od -An -tx1)" = "$(od -An -tx1 <"$1")" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# Starts quorvel.exe on 汉字 and waits for its window and its tray icon.
start_window() { # start_window EXE LOG
    (cd "$(dirname "$1")" && exec wine "$(basename "$1")" 汉字) >"$2" 2>&1 &
    window_pid=$!
    pids+=("$window_pid")
    waitfor 60 window_shown || die "$1: no window titled Quorvel软件 appeared"
    waitfor 30 icon_shown || die "$1: no icon appeared in the tray"
}

close_window() {
    local w
    w=$(main_window)
    xdotool windowactivate --sync "$w" key --clearmodifiers alt+F4
    waitfor 30 ended "$window_pid" || die "quorvel.exe did not end on Alt+F4"
    local status=0
    wait "$window_pid" || status=$?
    [ "$status" = 0 ] || die "quorvel.exe ended with status $status"
    waitfor 15 icon_gone || die "quorvel.exe left its icon in the tray"
}

# The copy buttons' centres in the window's client area, in pixels: the
# design table's twips (tools' 15 per pixel) for Command2(0..2), whose
# panels are "汉字内码列表" (hidden at start), the horizontal bytes and the
# vertical bytes.
copy_button() { # copy_button PANEL -> "X Y"
    case $1 in
    horizontal) echo "$(((45 + 7605 + 787) / 15)) $(((2790 + 142) / 15))" ;;
    vertical) echo "$(((45 + 7605 + 787) / 15)) $(((5475 + 142) / 15))" ;;
    esac
}

check_window() {
    say "quorvel.exe 汉字: the window, its tray icon and its copy buttons"
    start_window "$app/quorvel.exe" "$work/quorvel.log"
    local w
    w=$(main_window)
    [ "$(xdotool getwindowname "$w")" = "Quorvel软件" ] || mismatch "the window's title is $(xdotool getwindowname "$w")"
    # Let the start-up balloon show before the picture is taken.
    sleep 2
    import -window root "$work/quorvel-window.png"
    say "screenshot: $work/quorvel-window.png"

    local panel x y
    for panel in horizontal vertical; do
        "$native/quorvel-cli" --panel "$panel" 汉字 | tr -d '\r' >"$work/clip.$panel"
        read -r x y < <(copy_button "$panel")
        xdotool mousemove --window "$w" "$x" "$y" click 1
        # Wine hands X the text with LF line ends, as X programs expect.
        waitfor 10 clipboard_is "$work/clip.$panel" ||
            mismatch "the $panel panel's copy button did not put its text on the clipboard"
    done

    # The export dialog (Ctrl+S), with Windows' installed fonts in its list.
    xdotool windowactivate --sync "$w" key --clearmodifiers ctrl+s
    if waitfor 30 export_shown; then
        sleep 1
        import -window root "$work/quorvel-export.png"
        say "the export dialog: $work/quorvel-export.png"
        xdotool windowactivate --sync "$(export_dialog)" key --clearmodifiers Escape
        waitfor 10 export_gone || mismatch "the export dialog did not close on Escape"
    else
        mismatch "Ctrl+S opened no export dialog"
    fi
    close_window
}

export_dialog() { xdotool search --name '^导出字模$' 2>/dev/null | head -n1; }
export_shown() { [ -n "$(export_dialog)" ]; }
export_gone() { [ -z "$(export_dialog)" ]; }
warning_box() { xdotool search --name '未找到!!  - -!' 2>/dev/null | head -n1; }
warning_shown() { [ -n "$(warning_box)" ]; }

# Without its font file the program shows the warning box, and no window,
# and ends with a failure once the box is closed.
check_warning() {
    say "quorvel.exe without its font file: the warning box"
    mkdir -p "$work/无字库"
    cp "$app/quorvel.exe" "$work/无字库/"
    (cd "$work/无字库" && exec wine quorvel.exe 汉字) >"$work/warning.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    waitfor 60 warning_shown || die "no warning box appeared without the font file"
    [ -z "$(main_window)" ] || mismatch "the window opened without its font file"
    import -window root "$work/quorvel-warning.png"
    xdotool windowactivate --sync "$(warning_box)" key --clearmodifiers Return
    waitfor 30 ended "$pid" || die "quorvel.exe did not end after the warning"
    local status=0
    wait "$pid" || status=$?
    [ "$status" != 0 ] || mismatch "quorvel.exe ended with status 0 without its font file"
}

wine_desktop() { xdotool search --name ' - Wine desktop$' 2>/dev/null | head -n1; }
desktop_shown() { [ -n "$(wine_desktop)" ]; }
# Colours in the right end of the desktop's taskbar, where the tray is: its
# grey alone, or an icon's picture too.
tray_colours() {
    import -window "$(wine_desktop)" -crop 40x20+984+700 +repage -format %k info: 2>/dev/null || echo 0
}
tray_has_icon() { (($(tray_colours) > 3)); }

# Wine's own desktop, with its taskbar and tray: there the icon is drawn in
# wine's tray (the X tray above holds wine's icon window, which it leaves
# blank).
check_desktop() {
    say "quorvel.exe 汉字 on wine's desktop: its taskbar entry and its tray icon"
    (cd "$app" && exec wine explorer /desktop=shell,1024x720 quorvel.exe 汉字) >"$work/desktop.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    waitfor 60 desktop_shown || die "wine's desktop did not open"
    waitfor 60 tray_has_icon || mismatch "no icon appeared in the tray of wine's desktop"
    # Once the start-up balloon has gone.
    sleep 12
    import -window "$(wine_desktop)" "$work/quorvel-desktop.png"
    say "wine's desktop: $work/quorvel-desktop.png"
    kill "$pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# --- the installer --------------------------------------------------------

check_installer() {
    local setup=$1
    say "the installer: /S, the installed programs, the uninstaller"
    local program_files
    program_files=$(winepath -u 'C:\Program Files' 2>/dev/null)
    local dir="$program_files/Quorvel"
    local menu
    menu="$(winepath -u 'C:\ProgramData')/Microsoft/Windows/Start Menu/Programs/Quorvel"
    local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'

    timeout 300 wine "$setup" /S >"$work/setup.log" 2>&1 || die "the installer failed; see $work/setup.log"
    wineserver -w
    for f in quorvel.exe quorvel-cli.exe quorvel-mkfont.exe HZK16.GBK LICENSE uninstall.exe; do
        [ -f "$dir/$f" ] || mismatch "the installer did not install $f"
    done
    [ -f "$menu/Quorvel软件.lnk" ] || mismatch "the installer made no Start-menu shortcut"
    # reg query writes in the console's code page, which has no Chinese;
    # an exported key is UTF-16.
    rm -f "$work/entry.reg"
    if wine reg export "$key" "$(winepath -w "$work/entry.reg")" /y >/dev/null 2>&1; then
        iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | grep -q '"DisplayName"="Quorvel软件"' ||
            mismatch "the list of programs names it otherwise: $(iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | grep DisplayName)"
    else
        mismatch "the installer made no entry in the list of programs"
    fi

    cd "$work/cases"
    cases=0
    same_output "$native/quorvel-cli" "$dir/quorvel-cli.exe" nothing.txt 汉字
    start_window "$dir/quorvel.exe" "$work/installed.log"
    close_window

    timeout 120 wine "$dir/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || die "the uninstaller failed"
    # The uninstaller runs on from a copy of itself in the temporary folder.
    waitfor 60 test ! -e "$dir" || mismatch "the uninstaller left $(ls "$dir" | tr '\n' ' ')"
    [ ! -e "$menu" ] || mismatch "the uninstaller left the Start-menu folder"
    ! wine reg query "$key" >/dev/null 2>&1 || mismatch "the uninstaller left the entry in the list of programs"
}

main() {
    install_packages
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$native/CMakeCache.txt" 2>/dev/null)
    [ -n "$version" ] || die "no native build in $native: run tools/windows/build.sh first"
    local name=quorvel-$version-windows-x64
    [ -f "$dist/$name.zip" ] && [ -f "$dist/$name-setup.exe" ] || die "no $name.zip and setup in $dist: run tools/windows/build.sh"

    wineserver -k 2>/dev/null || true
    rm -rf "$work"
    mkdir -p "$work/cases" "$work/程序"
    # The portable folder where a user unpacks it, under a Chinese name.
    unzip -q "$dist/$name.zip" -d "$work/程序"
    app=$work/程序/$name

    start_x
    make_prefix
    check_cli
    check_console
    check_interrupted
    check_mkfont
    check_window
    check_warning
    check_desktop
    check_installer "$dist/$name-setup.exe"

    if ((failures)); then
        die "$failures checks failed"
    fi
    say "all passed; look at $work/quorvel-window.png"
}

main "$@"
