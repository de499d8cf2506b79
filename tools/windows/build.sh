#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quorvel for 64-bit Windows on Debian, from Debian's packages only:
# a static Qt and FreeType cross-built with MinGW-w64 (once, into a cache that
# later runs reuse), then quorvel.exe, quorvel-cli.exe and quorvel-mkfont.exe,
# the font files, a portable zip and an NSIS installer in dist/.
#
# Usage: tools/windows/build.sh
# Environment:
#   QUORVEL_WINDOWS_CACHE  where Qt, FreeType and the builds are kept
#                          (default: ~/.cache/quorvel-windows)
#   QUORVEL_WINDOWS_JOBS   parallel compile jobs (default: 8, or fewer cores)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${QUORVEL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-windows}
jobs=${QUORVEL_WINDOWS_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
dist=$root/dist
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
        qt6-base-dev qt6-base-dev-tools libfreetype-dev unifont
        nsis zip unzip
    )
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
    done
    if ((${#missing[@]})); then
        say "installing ${missing[*]}"
        $sudo "${apt[@]}" update -qq
        $sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
    fi
}

# apt-get source needs a deb-src entry; Debian's images ship only binary ones,
# so one is made from the machine's own archive entry.
ensure_deb_src() {
    local list=/etc/apt/sources.list.d/quorvel-deb-src.sources
    if apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
        return
    fi
    local from=/etc/apt/sources.list.d/debian.sources
    [ -f "$from" ] || die "no $from to copy a deb-src entry from; add a deb-src line for Debian's archive and run again"
    say "adding a deb-src entry ($list)"
    sed -e 's/^Types:.*/Types: deb-src/' "$from" | $sudo tee "$list.tmp" >/dev/null
    $sudo mv "$list.tmp" "$list"
    $sudo "${apt[@]}" update -qq
}

# Unpacks Debian's source of PACKAGE into $cache/src/PACKAGE-*, once.
debian_source() {
    local package=$1 dir
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-*" 2>/dev/null | head -n1)
    if [ -z "$dir" ]; then
        ensure_deb_src
        mkdir -p "$cache/src"
        say "fetching Debian's source of $package"
        (cd "$cache/src" && apt-get source -qq "$package" >&2)
        dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-*" | head -n1)
        [ -n "$dir" ] || die "apt-get source $package made no folder in $cache/src"
    fi
    printf '%s\n' "$dir"
}

# The POSIX thread model gives GCC the whole C++ threads library, which Qt
# needs; a private bin folder makes the unsuffixed names point at it without
# touching the system's alternatives.
mingw_bin() {
    local bin=$cache/mingw-bin tool
    mkdir -p "$bin"
    for tool in gcc g++; do
        local real
        real=$(command -v "$triple-$tool-posix") || die "no $triple-$tool-posix (Debian's g++-mingw-w64-x86-64-posix)"
        ln -sfn "$real" "$bin/$triple-$tool"
    done
    export PATH="$bin:$PATH"
}

build_qt() {
    qt=$cache/qt6-mingw
    [ -f "$qt/.quorvel-done" ] && return
    local src
    src=$(debian_source qt6-base)
    local build=$cache/qt6-build
    say "cross-building a static Qt from $(basename "$src") (several minutes)"
    rm -rf "$build" "$qt"
    mkdir -p "$build"
    # Debian's repack leaves out the wintab sources that tablet events need.
    (cd "$build" && nice "$src/configure" -prefix "$qt" \
        -xplatform win32-g++ -device-option CROSS_COMPILE=$triple- -qt-host-path /usr \
        -release -static -static-runtime \
        -nomake examples -nomake tests \
        -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -no-libjpeg \
        -no-feature-tabletevent -no-feature-sql -no-feature-network -no-feature-testlib \
        -no-feature-printsupport -no-feature-concurrent -no-feature-dbus -no-feature-xml \
        -- -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
        >"$build/configure.log" 2>&1) || die "Qt's configure failed; see $build/configure.log"
    nice cmake --build "$build" --parallel "$jobs" >"$build/build.log" 2>&1 ||
        die "Qt's build failed; see $build/build.log"
    cmake --install "$build" >"$build/install.log" 2>&1 || die "Qt's install failed; see $build/install.log"
    touch "$qt/.quorvel-done"
    # The build tree is some 2.5 GB and of no further use once installed.
    rm -rf "$build"
}

build_freetype() {
    freetype=$cache/freetype-mingw
    [ -f "$freetype/.quorvel-done" ] && return
    local src
    src=$(debian_source freetype)
    local build=$cache/freetype-build
    say "cross-building a static FreeType from $(basename "$src")"
    rm -rf "$build" "$freetype"
    nice cmake -S "$src" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$freetype" \
        -DBUILD_SHARED_LIBS=OFF \
        -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$cache/freetype.log" 2>&1 ||
        die "FreeType's configure failed; see $cache/freetype.log"
    nice cmake --build "$build" --parallel "$jobs" >>"$cache/freetype.log" 2>&1 ||
        die "FreeType's build failed; see $cache/freetype.log"
    cmake --install "$build" >>"$cache/freetype.log" 2>&1 || die "FreeType's install failed"
    touch "$freetype/.quorvel-done"
    rm -rf "$build"
}

main() {
    install_packages
    mkdir -p "$cache"
    mingw_bin
    build_freetype
    build_qt
}

main "$@"
