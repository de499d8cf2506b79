#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/web/build.sh: builds the page into build-web/dist/, ready for any
# static server. Installs what it needs from Debian (emscripten and the
# native build's packages), builds quorvel-cli and the font file natively,
# the core as WebAssembly on emscripten's CMake toolchain, and puts it together.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${QUORVEL_WEB_BUILD:-$root/build-web}"

packages=(emscripten cmake ninja-build g++ pkg-config python3 libfreetype-dev libstb-dev libbenchmark-dev unifont)
source "$root/tools/packages.sh"
install_missing_packages "${packages[@]}"

# Debian's emscripten runs its JavaScript optimiser under the system's node,
# which finds acorn only here.
export NODE_PATH=/usr/share/nodejs

# Natively: the font file (made by quorvel-mkfont), and quorvel-cli and the
# character-set writer, which the page's tests and benchmarks compare against.
if [ ! -f "$out/native/build.ninja" ]; then
  cmake -S "$root" -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVEL_UI=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=ON >&2
fi
cmake --build "$out/native" --target quorvel-cli quorvel_default_font quorvel_allchars >&2

# The module: the core unchanged, with the bindings of web/. Fonts drawn by
# FreeType stay out of it, so that the page's first load stays small. The core reports
# some failures by exceptions, which WebAssembly catches only when built to.
# Optimised for size: the module is downloaded before the page is ready, and
# at -Os the generate command is still far inside its time.
if [ ! -f "$out/wasm/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVEL_UI=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_MKFONT=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON \
    -DCMAKE_CXX_FLAGS=-fwasm-exceptions -DCMAKE_EXE_LINKER_FLAGS=-fwasm-exceptions \
    "-DCMAKE_CXX_FLAGS_RELEASE=-Os -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Os >&2
fi
cmake --build "$out/wasm" --target quorvel_web >&2

# The drawing module, loaded by the page only when a font must be drawn: the
# same core and bindings with FreeType, built for WebAssembly from Debian's
# own freetype source with none of the libraries it can use besides, as the
# Windows build builds it. Its exceptions are emscripten's own, which go
# together with the longjmp FreeType uses. Optimised for speed, not size: it
# is fetched only for a font to draw, and drawing every glyph of a large
# selection is its work (-O2 draws GB2312's hanzi at 24 in 0.7 of the time of
# -Os, for a fifth more bytes, a ninth gzipped).
draw_optimise=-O2

# build_drawing_module SUFFIX FLAGS...: FreeType and the drawing module, built
# with FLAGS, in freetype-wasm$SUFFIX and wasm-draw$SUFFIX.
build_drawing_module() {
  local suffix=$1
  shift
  local flags="$*"
  local freetype_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON "-DCMAKE_C_FLAGS_RELEASE=$draw_optimise -DNDEBUG"
    "-DCMAKE_C_FLAGS=$flags"
  )
  local freetype="$out/freetype-wasm$suffix" build="$out/freetype-build$suffix"
  local recipe src
  recipe=$(printf '%s\n' "${freetype_options[@]}")
  if [ ! -f "$freetype/.quorvel-done" ] || [ "$(cat "$freetype/.quorvel-done")" != "$recipe" ]; then
    src=$(debian_source_into "$out/src" freetype)
    rm -rf "$build" "$freetype"
    emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_INSTALL_PREFIX="$freetype" \
      "${freetype_options[@]}" >&2
    cmake --build "$build" >&2
    cmake --install "$build" >&2
    printf '%s\n' "$recipe" >"$freetype/.quorvel-done"
  fi
  local draw="$out/wasm-draw$suffix" threads=OFF
  [[ " $flags " == *" -pthread "* ]] && threads=ON
  # Configured again when its optimisation is not the one asked for.
  if [ ! -f "$draw/build.ninja" ] \
    || ! grep -qx "CMAKE_EXE_LINKER_FLAGS_RELEASE:STRING=$draw_optimise" "$draw/CMakeCache.txt"; then
    emcmake cmake -S "$root" -B "$draw" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUORVEL_UI=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_MKFONT=OFF \
      -DCMAKE_FIND_ROOT_PATH="$freetype" -DCMAKE_PREFIX_PATH="$freetype" -DQUORVEL_WEB_THREADS=$threads \
      "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=-fexceptions $flags" "-DCMAKE_EXE_LINKER_FLAGS=-fexceptions $flags" \
      "-DCMAKE_CXX_FLAGS_RELEASE=$draw_optimise -DNDEBUG" "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=$draw_optimise" >&2
  fi
  cmake --build "$draw" --target quorvel_web >&2
}
build_drawing_module ""
# Threaded, for a page that is cross-origin isolated (the service worker and
# the server say so); the one above serves a page that is not. Every object
# of a threaded module, FreeType's too, is built for shared memory.
build_drawing_module -mt -pthread

python3 "$root/tools/web/dist.py" --page "$root/web/page" --module "$out/wasm" --module "$out/wasm-draw" --module "$out/wasm-draw-mt" \
  --fonts "$out/native" --cli "$out/native/quorvel-cli" --root "$root" --out "$out/dist" >/dev/null
echo "$out/dist"
