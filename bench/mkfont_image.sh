#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times quorvel-mkfont making whole font images from a TrueType collection
# (AR PL UMing): the GBK image at 24 dots (23,940 glyphs), and beside it the
# GB2312 image at 24, the GBK image at 16 and at 32, and the default build
# from Unifont's .hex; the median wall time of RUNS runs and the peak memory.
#   bench/mkfont_image.sh [BUILD_DIR] [RUNS]     (default: build/, 5 runs)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"
mkfont="$build/quorvel-mkfont"
font=/usr/share/fonts/truetype/arphic/uming.ttc
hex=/usr/share/unifont/unifont.hex
for f in "$mkfont" "$font" "$hex"; do
  [ -e "$f" ] || { echo "missing $f: build first, and install fonts-arphic-uming and unifont (tools/setup.sh does)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time: install Debian's time package (tools/setup.sh does)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# One case: its label, then quorvel-mkfont's options and source.
run_case() {
  local label="$1"
  shift
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$mkfont" --force "$@" "$work/image" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  local kb
  kb=$(/usr/bin/time -v "$mkfont" --force "$@" "$work/image" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }')
  printf '%-28s %6d ms   peak %6d KB   %9d bytes\n' "$label" "$(median "${times[@]}")" "$kb" "$(stat -c %s "$work/image")"
}

echo "quorvel-mkfont, median of $runs runs, drawing on the machine's $(nproc) cores"
run_case "uming.ttc GBK 24" --size 24 "$font"
run_case "uming.ttc GB2312 24" --size 24 --charset gb2312 "$font"
run_case "uming.ttc GBK 16" --size 16 "$font"
run_case "uming.ttc GBK 32" --size 32 "$font"
run_case "uming.ttc ASCII 24" --size 24 --half-width "$font"
run_case "unifont.hex GBK 16 (build)" "$hex"
