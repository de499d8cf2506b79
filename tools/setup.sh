#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need (only those that
# are missing), then configures and builds into build/. Sourced by ./run and ./test.
set -euo pipefail

QUORVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORVEL_BUILD="${QUORVEL_BUILD:-$QUORVEL_ROOT/build}"

packages=(
  cmake ninja-build g++ pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libfontconfig-dev libstb-dev
  qt6-base-dev qt6-base-private-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  unifont fonts-arphic-uming sdcc sdcc-ucsim simavr
  gcc-avr avr-libc binutils-avr
  clang
  fonts-wqy-microhei
  xvfb xauth openbox trayer xdotool x11-utils xclip time
  help2man desktop-file-utils appstream man-db zsh make binutils
)

source "$QUORVEL_ROOT/tools/packages.sh"
install_missing_packages "${packages[@]}"

if [ ! -f "$QUORVEL_BUILD/build.ninja" ]; then
  cmake -S "$QUORVEL_ROOT" -B "$QUORVEL_BUILD" -G Ninja >&2
fi
cmake --build "$QUORVEL_BUILD" >&2
