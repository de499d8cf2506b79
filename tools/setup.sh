#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need (only those that
# are missing), then configures and builds into build/. Sourced by ./run and ./test.
set -euo pipefail

QUORVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORVEL_BUILD="${QUORVEL_BUILD:-$QUORVEL_ROOT/build}"

packages=(
  cmake ninja-build g++ pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libfontconfig-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev
  unifont fonts-arphic-uming sdcc
  gcc-avr avr-libc binutils-avr
  xvfb xauth openbox trayer xdotool x11-utils xclip time
  help2man desktop-file-utils appstream man-db zsh make binutils
)

# One dpkg-query for the whole list: this runs before every ./run and ./test.
declare -A installed=()
while read -r name state; do
  if [ "$state" = installed ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Several builds may install at once: wait for apt's and dpkg's locks instead of failing.
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  $sudo "${apt[@]}" update -qq
  $sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

if [ ! -f "$QUORVEL_BUILD/build.ninja" ]; then
  cmake -S "$QUORVEL_ROOT" -B "$QUORVEL_BUILD" -G Ninja >&2
fi
cmake --build "$QUORVEL_BUILD" >&2
