#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Developer check: cross-builds the plain C++ parts (platform, glyph, app and
# quorvel-cli.exe) for 64-bit Windows with MinGW-w64. The window is not built
# (no Qt for MinGW on Debian), nor quorvel-mkfont (no FreeType for MinGW).
# Needs: apt-get install g++-mingw-w64-x86-64-posix
# Usage: tools/check-windows-build.sh [BUILD_DIR]   (default: build-windows)
# With wine on the PATH, quorvel-cli.exe --help is run as well.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null && ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "error: no MinGW-w64 compiler; install Debian's g++-mingw-w64-x86-64-posix" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/tools/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEL_UI=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_MKFONT=OFF
cmake --build "$build"

exe="$build/quorvel-cli.exe"
test -f "$exe"
echo "built $exe"

if command -v wine >/dev/null; then
  WINEDEBUG=-all wine "$exe" --help >/dev/null
  echo "quorvel-cli.exe --help runs under wine"
fi
