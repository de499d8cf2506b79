#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quorvel for 64-bit Windows on Debian, from Debian's packages only:
# a static Qt and FreeType cross-built with MinGW-w64 (once, into a cache that
# later runs reuse), then quorvel.exe, quorvel-cli.exe and quorvel-mkfont.exe,
# the font files, a portable zip and an NSIS installer in dist/.
#
# Usage: tools/windows/build.sh
# Environment:
#   QUORVEL_WINDOWS_CACHE  where the cross-built Qt and FreeType are kept
#                          (default: ~/.cache/quorvel-windows)
#   QUORVEL_WINDOWS_JOBS   parallel compile jobs (default: 8, or fewer cores)
# The project's own builds go to build-windows/ (a native one, for the font
# files and the comparisons of tools/windows/check.sh, and the cross one).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/packages.sh"
cache=${QUORVEL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-windows}
jobs=${QUORVEL_WINDOWS_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
dist=$root/dist
work=$root/build-windows
triple=x86_64-w64-mingw32

say() { printf '== %s\n' "$*" >&2; }
die() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)

install_packages() {
    local packages=(
        g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        cmake ninja-build g++ pkg-config perl python3 dpkg-dev
        qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libfreetype-dev libstb-dev unifont help2man
        nsis zip unzip imagemagick
    )
    install_missing_packages "${packages[@]}"
}

# Unpacks Debian's source of PACKAGE into $cache/src/PACKAGE-*, once.
debian_source() {
    debian_source_into "$cache/src" "$1"
}

# How the cached Qt is built: a change here builds it afresh. Core, Gui and
# Widgets with their third-party parts bundled; Debian's repack leaves out
# the wintab sources that tablet events need.
qt_options=(
    -release -static -static-runtime -nomake examples -nomake tests
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -no-libjpeg
    -no-feature-tabletevent -no-feature-sql -no-feature-network -no-feature-testlib
    -no-feature-printsupport -no-feature-concurrent -no-feature-dbus -no-feature-xml
)

build_qt() {
    qt=$cache/qt6-mingw
    local recipe
    recipe=$(printf '%s\n' "${qt_options[@]}")
    [ -f "$qt/.quorvel-done" ] && [ "$(cat "$qt/.quorvel-done")" = "$recipe" ] && return
    local src
    src=$(debian_source qt6-base)
    local build=$cache/qt6-build
    say "cross-building a static Qt from $(basename "$src") (several minutes)"
    rm -rf "$build" "$qt"
    mkdir -p "$build"
    (cd "$build" && nice "$src/configure" -prefix "$qt" \
        -xplatform win32-g++ -device-option CROSS_COMPILE=$triple- -qt-host-path /usr "${qt_options[@]}" \
        -- -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
        >"$build/configure.log" 2>&1) || die "Qt's configure failed; see $build/configure.log"
    nice cmake --build "$build" --parallel "$jobs" >"$build/build.log" 2>&1 ||
        die "Qt's build failed; see $build/build.log"
    cmake --install "$build" >"$build/install.log" 2>&1 || die "Qt's install failed; see $build/install.log"
    printf '%s\n' "$recipe" >"$qt/.quorvel-done"
    # The build tree is some 2.5 GB and of no further use once installed.
    rm -rf "$build"
}

# FreeType alone, for quorvel-mkfont and quorvel-cli: none of the libraries
# it can use besides.
freetype_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
)

build_freetype() {
    freetype=$cache/freetype-mingw
    local recipe
    recipe=$(printf '%s\n' "${freetype_options[@]}")
    [ -f "$freetype/.quorvel-done" ] && [ "$(cat "$freetype/.quorvel-done")" = "$recipe" ] && return
    local src
    src=$(debian_source freetype)
    local build=$cache/freetype-build
    say "cross-building a static FreeType from $(basename "$src")"
    rm -rf "$build" "$freetype"
    nice cmake -S "$src" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$freetype" "${freetype_options[@]}" >"$cache/freetype.log" 2>&1 ||
        die "FreeType's configure failed; see $cache/freetype.log"
    nice cmake --build "$build" --parallel "$jobs" >>"$cache/freetype.log" 2>&1 ||
        die "FreeType's build failed; see $cache/freetype.log"
    cmake --install "$build" >>"$cache/freetype.log" 2>&1 || die "FreeType's install failed"
    printf '%s\n' "$recipe" >"$freetype/.quorvel-done"
    rm -rf "$build"
}


# The native build: quorvel-mkfont makes the font files, the window's icon
# pictures become quorvel.exe's icon, and check.sh compares the Windows
# programs' output with this build's.
build_native() {
    say "building the native programs, the font files and the icon"
    cmake -S "$root" -B "$work/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUORVEL_UI=ON -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF >"$work/native.log" 2>&1 ||
        die "configuring the native build failed; see $work/native.log"
    nice cmake --build "$work/native" --parallel "$jobs" >>"$work/native.log" 2>&1 ||
        die "the native build failed; see $work/native.log"
    [ -f "$work/native/HZK16.GBK" ] || die "the native build made no HZK16.GBK"

    local pictures=() size
    for size in 16 24 32 48 64 128 256; do
        pictures+=("$work/native/packaging/icons/hicolor/${size}x$size/apps/quorvel.png")
    done
    for size in "${pictures[@]}"; do
        [ -f "$size" ] || die "the native build made no icon picture $size"
    done
    convert "${pictures[@]}" "$work/.quorvel.ico" || die "cannot make quorvel.ico"
    mv -f "$work/.quorvel.ico" "$work/quorvel.ico"
}

build_windows() {
    say "cross-building quorvel.exe, quorvel-cli.exe and quorvel-mkfont.exe"
    local arch
    arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    # A build configured on another cache's Qt and FreeType starts afresh.
    if [ -f "$work/win/CMakeCache.txt" ] && [ "$(cat "$work/win/quorvel-cache" 2>/dev/null)" != "$cache" ]; then
        rm -rf "$work/win"
    fi
    mkdir -p "$work/win"
    printf '%s\n' "$cache" >"$work/win/quorvel-cache"
    cmake -S "$root" -B "$work/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64.cmake" \
        -DCMAKE_FIND_ROOT_PATH="$qt;$freetype" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$arch/cmake" \
        -DQUORVEL_WINDOWS_ICON="$work/quorvel.ico" \
        -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF >"$work/win.log" 2>&1 ||
        die "configuring the cross build failed; see $work/win.log"
    nice cmake --build "$work/win" --parallel "$jobs" >>"$work/win.log" 2>&1 ||
        die "the cross build failed; see $work/win.log"
}

# Every DLL a program imports must be one of Windows' own: those have an
# import library in MinGW-w64's system folder, or are API sets (api-ms-win-*,
# which Windows 10, the oldest Qt 6 runs on, resolves itself); the compiler's
# runtime, Qt or FreeType as DLLs would be neither.
check_imports() {
    local exe=$1 dll name bad=()
    while read -r dll; do
        name=$(printf '%s' "${dll%.*}" | tr '[:upper:]' '[:lower:]')
        [[ $name == api-ms-win-* ]] || [ -f "/usr/$triple/lib/lib$name.a" ] || bad+=("$dll")
    done < <($triple-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
    ((${#bad[@]} == 0)) || die "$(basename "$exe") needs DLLs that Windows does not have: ${bad[*]}"
}

# Replaces a file in dist/ only once the new one is whole.
publish() {
    local made=$1 target=$2
    mv -f "$made" "$target"
    say "$(basename "$target"): $(du -h "$target" | cut -f1)"
}

package() {
    local version name stage
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/native/CMakeCache.txt")
    [ -n "$version" ] || die "no project version in $work/native/CMakeCache.txt"
    name=quorvel-$version-windows-x64
    stage=$work/stage/$name
    say "packaging $name"
    rm -rf "$work/stage"
    mkdir -p "$stage/licences" "$dist"

    local exe
    for exe in quorvel quorvel-cli quorvel-mkfont; do
        [ -f "$work/win/$exe.exe" ] || die "the cross build made no $exe.exe"
        check_imports "$work/win/$exe.exe"
        $triple-strip -o "$stage/$exe.exe" "$work/win/$exe.exe"
    done
    # The font files and, wherever they go, the terms they carry.
    local font
    for font in HZK16.GBK ASC16; do
        [ -f "$work/native/$font" ] && cp "$work/native/$font" "$stage/"
    done
    # Qt's Chinese words for the window's dialogs, where quorvel.exe looks first.
    [ -f "$work/native/qtbase_zh_CN.qm" ] || die "the native build found no qtbase_zh_CN.qm"
    cp "$work/native/qtbase_zh_CN.qm" "$stage/"
    for font in UNIFONT-TERMS.txt GPL-2.txt; do
        [ -f "$root/licences/$font" ] && cp "$root/licences/$font" "$stage/"
    done
    # Our licence on top; the notices beside the licence texts they name.
    cp "$root/LICENSE" "$stage/LICENSE"
    cp "$root/THIRD-PARTY-NOTICES" "$stage/licences/THIRD-PARTY-NOTICES"
    local text
    for text in "$root"/licences/*.txt; do
        [ -f "$text" ] && [ "$(basename "$text")" != CMakeLists.txt ] && cp "$text" "$stage/licences/"
    done
    rmdir --ignore-fail-on-non-empty "$stage/licences"
    sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$root/tools/windows/README.txt" >"$stage/README.txt"

    # The same date on every file, so that a rebuild of the same sources
    # makes the same zip.
    local stamp
    stamp=$(git -C "$root" log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || date +%Y%m%d%H%M.%S)
    find "$stage" -exec touch -t "$stamp" {} +

    rm -f "$dist/.$name.zip"
    (cd "$work/stage" && find "$name" | LC_ALL=C sort | zip -q -X -@ "$dist/.$name.zip")
    publish "$dist/.$name.zip" "$dist/$name.zip"

    # The installer installs and removes exactly the staged files.
    (cd "$stage" && find . -type d ! -name . | LC_ALL=C sort | sed 's#^\./##; s#/#\\#g') >"$work/stage/dirs.txt"
    (cd "$stage" && find . -type f | LC_ALL=C sort | sed 's#^\./##; s#/#\\#g') >"$work/stage/files.txt"
    {
        local f d
        while read -r d; do printf 'CreateDirectory "$INSTDIR\\%s"\n' "$d"; done <"$work/stage/dirs.txt"
        while read -r f; do printf 'File "/oname=%s" "%s/%s"\n' "$f" "$stage" "${f//\\//}"; done <"$work/stage/files.txt"
    } >"$work/stage/install-files.nsh"
    {
        while read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "$f"; done <"$work/stage/files.txt"
        tac "$work/stage/dirs.txt" | while read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "$d"; done
    } >"$work/stage/uninstall-files.nsh"
    rm -f "$dist/.$name-setup.exe"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$work/stage" \
        -DOUTFILE="$dist/.$name-setup.exe" -DICON="$work/quorvel.ico" "$root/tools/windows/installer.nsi" >"$work/nsis.log" 2>&1 ||
        die "makensis failed; see $work/nsis.log"
    publish "$dist/.$name-setup.exe" "$dist/$name-setup.exe"
}

main() {
    local start=$SECONDS
    install_packages
    mkdir -p "$cache" "$work"
    build_freetype
    build_qt
    build_native
    build_windows
    package
    say "done in $((SECONDS - start)) s: $dist"
}

main "$@"
