#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed tree: `cmake --install` into a temporary prefix, which is then
# moved elsewhere, so that nothing may lean on the build folder or on the
# first prefix. Checks the layout, runs the installed programs from there,
# opens the installed window, validates the desktop entry, the metainfo, the manual pages and the shell
# completion, and builds the CMake example against the tree through
# find_package(Quorvel) with Ninja and with Unix Makefiles.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source_dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

cmake --install "$build" --prefix "$tmp/first" >"$tmp/install.log" 2>&1 || {
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
}
mv "$tmp/first" "$tmp/tree"
p=$tmp/tree

# Layout.
for f in bin/quorvel bin/quorvel-cli bin/quorvel-mkfont; do
    [ -x "$p/$f" ] || fail "no program $f"
done
for f in share/quorvel/HZK16.GBK share/quorvel/ASC16 share/quorvel/qtbase_zh_CN.qm \
    share/applications/quorvel.desktop \
    share/metainfo/org.quorvel.quorvel.metainfo.xml \
    share/icons/hicolor/scalable/apps/quorvel.svg \
    share/man/man1/quorvel.1.gz share/man/man1/quorvel-cli.1.gz share/man/man1/quorvel-mkfont.1.gz \
    share/bash-completion/completions/quorvel-cli share/bash-completion/completions/quorvel-mkfont \
    share/zsh/vendor-completions/_quorvel-cli share/zsh/vendor-completions/_quorvel-mkfont \
    share/doc/quorvel/changelog.gz share/doc/quorvel/THIRD-PARTY-NOTICES share/doc/quorvel/LICENSE \
    share/quorvel/UNIFONT-TERMS.txt; do
    [ -f "$p/$f" ] || fail "no file $f"
done
config=$(find "$p" -name QuorvelConfig.cmake)
[ -n "$config" ] || fail "no QuorvelConfig.cmake"
# Each PNG icon is as large as its folder says (width and height from the
# PNG header, big-endian at bytes 16 and 20).
for size in 16 24 32 48 64 128 256; do
    png=$p/share/icons/hicolor/${size}x${size}/apps/quorvel.png
    if [ -f "$png" ]; then
        dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
        [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
    else
        fail "no icon of $size"
    fi
done

# The scalable icon is well-formed SVG of the picture's 32 x 32 dots.
python3 - "$p/share/icons/hicolor/scalable/apps/quorvel.svg" <<'PY' || fail "the SVG icon"
import sys, xml.etree.ElementTree as et
root = et.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("viewBox") == "0 0 32 32", root.attrib
covered = sum(int(r.get("width")) * int(r.get("height")) for r in root)
assert covered == 32 * 32, covered
PY

# Nothing installed names the build, the sources or the first prefix; the
# programs carry no search path for libraries.
if found=$(grep -rlF -e "$build" -e "$source_dir" -e "$tmp/first" "$p" --exclude-dir=bin); then
    fail "files that name the build or the first prefix: $found"
fi
for f in "$p"/bin/*; do
    if readelf -d "$f" | grep -qE 'RPATH|RUNPATH'; then
        fail "$f has a library search path"
    fi
done

# The installed quorvel-cli away from the build: the font found through
# share/quorvel.
expected=$(printf 'DB    0BAH,0BAH,0D7H,0D6H ;汉字内码表(高位在前,低位在后)\r\n;     汉        字        ;汉字字符')
got=$(cd "$tmp" && env -i PATH=/usr/bin:/bin "$p/bin/quorvel-cli" --panel codes 汉字) || fail "installed quorvel-cli failed"
[ "$got" = "$expected" ] || fail "installed quorvel-cli wrote: $got"
# --half-width's ASCII font is found there too: two 8x16 glyphs, 32 bytes.
bytes=$(cd "$tmp" && "$p/bin/quorvel-cli" --half-width --format bin AB | wc -c)
[ "$bytes" -eq 32 ] || fail "installed quorvel-cli --half-width wrote $bytes bytes"
# Without the font, the message names both places it looked.
mv "$p/share/quorvel/HZK16.GBK" "$tmp/font"
err=$(cd "$tmp" && "$p/bin/quorvel-cli" 汉字 2>&1 >/dev/null)
case "$err" in
*"no font file at $p/bin/HZK16.GBK or $p/share/quorvel/HZK16.GBK"*) ;;
*) fail "missing-font message: $err" ;;
esac
mv "$tmp/font" "$p/share/quorvel/HZK16.GBK"

# The installed window finds its font the same way: its main window opens
# (without the font only the warning box would).
cat >"$tmp/window.sh" <<'DRIVE'
#!/bin/sh
openbox >/dev/null 2>&1 &
sleep 0.5
cd /
"$1/bin/quorvel" 汉字 >"$2/window.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
    if xdotool search --onlyvisible --name '^Quorvel软件$' >/dev/null 2>&1; then
        kill $pid
        exit 0
    fi
    sleep 0.1
done
kill $pid
exit 1
DRIVE
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" sh "$tmp/window.sh" "$p" "$tmp" ||
    fail "the installed window did not open: $(cat "$tmp/window.log")"

# Desktop entry, metainfo.
desktop-file-validate "$p/share/applications/quorvel.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$p/share/metainfo/org.quorvel.quorvel.metainfo.xml" >"$tmp/as.log" 2>&1 ||
    { cat "$tmp/as.log"; fail "appstreamcli validate"; }
# The metainfo together with the desktop entry and the icons it names.
appstreamcli validate-tree --no-net --pedantic "$p" >"$tmp/as.log" 2>&1 ||
    { cat "$tmp/as.log"; fail "appstreamcli validate-tree"; }

# Manual pages: rendered without a warning, and each command-line program's
# page holds every option its --help lists.
for page in "$p"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$tmp/page.txt")
    [ -z "$warnings" ] || fail "man warnings in $page: $warnings"
    name=$(basename "$page" .1.gz)
    [ "$name" = quorvel ] && continue
    for opt in $("$p/bin/$name" --help | grep -oE '^ +(-[A-Za-z0-9], +)?--[a-z][-a-z0-9]*' | grep -oE -- '--[a-z][-a-z0-9]*'); do
        grep -qF -- "$opt" "$tmp/page.txt" || fail "$name(1) lacks $opt"
    done
done

# Bash completion: the options, an option's values, and files for a file option.
complete_words() { # PROGRAM WORD... : the completions of the last word
    bash -c '
        . "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        fn=$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/")
        "$fn"
        printf "%s\n" "${COMPREPLY[@]}"
    ' sh "$p/share/bash-completion/completions/$1" "$@"
}
mkdir "$tmp/files" && touch "$tmp/files/font.gbk"
check_completion() { # EXPECTED PROGRAM WORD...
    want=$1
    shift
    got=$(cd "$tmp/files" && complete_words "$@" | sort | tr '\n' ' ')
    [ "$got" = "$want " ] || fail "completion of [$*]: [$got], not [$want ]"
}
check_completion "--panel" quorvel-cli --pan
check_completion "codes horizontal vertical" quorvel-cli --panel ""
check_completion "horizontal" quorvel-cli --panel = ho
check_completion "gbk utf-8" quorvel-cli 汉 --encoding ""
check_completion "pages" quorvel-cli --scan=p
check_completion "font.gbk" quorvel-cli --font f
check_completion "font.gbk" quorvel-cli --input f
check_completion "gb2312 gbk" quorvel-mkfont --charset ""
check_completion "--force" quorvel-mkfont --fo
check_completion "font.gbk" quorvel-mkfont --force f
if command -v zsh >/dev/null; then
    for f in "$p"/share/zsh/vendor-completions/_*; do
        zsh -n "$f" || fail "zsh cannot read $f"
    done
fi

# What the package gives a project, then the CMake example built against
# the tree with both generators: its glyphs made by the installed quorvel-cli
# through quorvel_add_glyphs().
cmake -S "$source_dir/tests/install/project" -B "$tmp/project" -DCMAKE_PREFIX_PATH="$p" >"$tmp/project.log" 2>&1 ||
    { cat "$tmp/project.log"; fail "find_package(Quorvel)"; }
for generator in Ninja "Unix Makefiles"; do
    dir=$tmp/example-$(echo "$generator" | tr -d ' ')
    if ! cmake -S "$source_dir/examples/cmake" -B "$dir" -G "$generator" \
        -DCMAKE_PREFIX_PATH="$p" >"$dir.log" 2>&1 ||
        ! cmake --build "$dir" >>"$dir.log" 2>&1; then
        cat "$dir.log"
        fail "the example with $generator"
        continue
    fi
    grep -q "quorvel-cli.*--output.*glyphs\.c\|Glyph tables" "$dir.log" || fail "the example with $generator made no glyphs"
    shown=$("$dir/show_glyphs" | head -5 | tr '\n' ' ')
    [ "$shown" = "温度 湿度 设置  0x5EA6 " ] || fail "the example with $generator printed: $shown"
    again=$(cmake --build "$dir" 2>&1)
    case "$again" in
    *"Glyph tables"*) fail "the example with $generator made its glyphs again with nothing changed" ;;
    esac
done

exit $status
