#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quorvel-cli --image on a 2048 x 2048 PNG photo to --format c, with
# Floyd-Steinberg and without dithering, side by side with ImageMagick
# (Debian's imagemagick) making the same dots into an XBM:
#   convert in.png -colorspace gray -dither FloydSteinberg -monochrome out.xbm
#   convert in.png -colorspace gray -threshold 50% -monochrome out.xbm
# Reports the median wall time of RUNS runs, the ratio and each one's peak memory.
#   bench/picture_peer.sh [BUILD_DIR] [RUNS]     (default: build/, 5 runs)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"
cli="$build/quorvel-cli"

source "$root/tools/packages.sh"
install_missing_packages imagemagick time
[ -x "$cli" ] || { echo "missing $cli: build first (cmake --build $build)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A photo-like picture: fractal plasma, the same on every run, with a
# gradient across it so that every grey occurs.
convert -seed 7 -size 2048x2048 plasma:fractal \( -size 2048x2048 gradient: \) -compose multiply -composite \
  "$work/photo.png"

source "$root/bench/timing.sh"

compare() {
  local name="$1" ours_dither="$2" theirs_dots="$3"
  local ours=("$cli" --image "$work/photo.png" --format c $ours_dither --output "$work/ours.c")
  local theirs=(convert "$work/photo.png" -colorspace gray $theirs_dots -monochrome "$work/theirs.xbm")
  "${ours[@]}"
  "${theirs[@]}"
  grep -q "#define IMAGE_BYTES 524288" "$work/ours.c" || { echo "quorvel-cli made no 2048 x 2048 table" >&2; exit 1; }
  local our_times=() their_times=()
  for ((i = 0; i < runs; i++)); do
    our_times+=($(time_us "${ours[@]}"))
    their_times+=($(time_us "${theirs[@]}"))
  done
  local our_us their_us
  our_us=$(median "${our_times[@]}")
  their_us=$(median "${their_times[@]}")
  printf '%-16s quorvel-cli %8d us %7d KB   ImageMagick %8d us %7d KB   %s times faster\n' "$name" \
    "$our_us" "$(peak_kb "${ours[@]}")" "$their_us" "$(peak_kb "${theirs[@]}")" \
    "$(awk -v a="$their_us" -v b="$our_us" 'BEGIN { printf "%.1f", a / b }')"
}

compare "floyd-steinberg" "--dither floyd-steinberg" "-dither FloydSteinberg"
compare "threshold" "" "-threshold 50%"
