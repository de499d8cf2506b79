#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quorvel-cli drawing straight from a TrueType font (AR PL UMing, Debian's
# fonts-arphic-uming) at 16 and 24 px, on the 6,763 hanzi of GB2312, side by
# side with lv_font_conv (npm) making 1-bit glyphs of the same font and
# characters: bare glyph bytes (--format bin against its bin), and whole LVGL
# fonts of the hanzi and printable ASCII (--format lvgl against its C font,
# --format lvgl-bin against its binary font file). Reports the median wall
# time of RUNS runs, the ratio and each one's peak memory. The peer is
# installed into BUILD_DIR/peers (never the repository) and skipped when it
# cannot be installed.
#   bench/truetype_peer.sh [BUILD_DIR] [RUNS]     (default: build/, 5 runs)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"
cli="$build/quorvel-cli"
font=/usr/share/fonts/truetype/arphic/uming.ttc
peers="$build/peers"

apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}" >&2
}

apt_install fonts-arphic-uming time python3
[ -x "$cli" ] || { echo "missing $cli: build first (cmake --build $build)" >&2; exit 1; }
[ -f "$font" ] || { echo "missing $font (Debian's fonts-arphic-uming)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# GB2312's hanzi: rows 0xB0-0xF7, trail bytes 0xA1-0xFE, less the five empty
# places at the end of row 0xD7.
/usr/bin/python3 - "$work/hanzi.txt" <<'PY'
import sys
chars = [bytes([lead, trail]).decode("gb2312") for lead in range(0xB0, 0xF8)
         for trail in range(0xA1, 0xFF) if not (lead == 0xD7 and trail > 0xF9)]
assert len(chars) == 6763
open(sys.argv[1], "w", encoding="utf-8").write("".join(chars))
PY
hanzi="$(cat "$work/hanzi.txt")"

# The peer: lv_font_conv from npm, and the collection's first face as a plain
# TrueType file, since it reads no collections.
peer=""
if apt_install nodejs python3-fonttools 2>/dev/null && { command -v npm >/dev/null || apt_install npm; }; then
  lv="$peers/lv_font_conv/node_modules/.bin/lv_font_conv"
  if [ ! -x "$lv" ]; then
    # npm installs into a folder of its own only when it holds a package.json.
    mkdir -p "$peers/lv_font_conv"
    [ -f "$peers/lv_font_conv/package.json" ] || echo '{ "private": true }' >"$peers/lv_font_conv/package.json"
    npm install --prefix "$peers/lv_font_conv" --no-audit --no-fund --silent lv_font_conv >&2 || true
  fi
  ttf="$peers/uming-face0.ttf"
  if [ -x "$lv" ] && { [ -f "$ttf" ] || /usr/bin/python3 -c "
import sys
from fontTools.ttLib import TTCollection
TTCollection(sys.argv[1]).fonts[0].save(sys.argv[2])" "$font" "$ttf"; }; then
    peer="$lv"
  fi
fi
[ -n "$peer" ] || echo "lv_font_conv cannot be installed here: timing quorvel-cli alone" >&2

source "$root/bench/timing.sh"

ascii="$(/usr/bin/python3 -c 'print("".join(map(chr, range(0x20, 0x7F))), end="")')"

# One comparison: our format and options against the peer's format, on text.
compare() {
  local size="$1" ours_format="$2" theirs_format="$3" text="$4"
  shift 4
  local ours=("$cli" --font "$font" --size "$size" --format "$ours_format" "$@" --output "$work/ours.out" -- "$text")
  "${ours[@]}"
  local theirs=()
  [ -z "$peer" ] || theirs=("$peer" --font "$ttf" --size "$size" --bpp 1 --no-compress --format "$theirs_format"
    --symbols "$text" -o "$work/theirs.out")
  local our_times=() their_times=()
  for ((i = 0; i < runs; i++)); do
    our_times+=($(time_us "${ours[@]}"))
    [ -z "$peer" ] || their_times+=($(time_us "${theirs[@]}"))
  done
  local our_us
  our_us=$(median "${our_times[@]}")
  printf '%2d px %-9s quorvel-cli %8d us %7d KB' "$size" "$ours_format" "$our_us" "$(peak_kb "${ours[@]}")"
  if [ -n "$peer" ]; then
    local their_us
    their_us=$(median "${their_times[@]}")
    printf '   lv_font_conv %8d us %7d KB   %s times faster' "$their_us" "$(peak_kb "${theirs[@]}")" \
      "$(awk -v a="$their_us" -v b="$our_us" 'BEGIN { printf "%.1f", a / b }')"
  fi
  echo
}

for size in 16 24; do
  "$cli" --font "$font" --size "$size" --format bin "$hanzi" >"$work/ours.bin"
  expected=$((6763 * size * ((size + 7) / 8)))
  actual=$(wc -c <"$work/ours.bin")
  [ "$actual" -eq "$expected" ] || { echo "quorvel-cli wrote $actual bytes at $size px, not $expected" >&2; exit 1; }
  compare "$size" bin bin "$hanzi"
  compare "$size" lvgl lvgl "$ascii$hanzi" --with-ascii --name uming
  compare "$size" lvgl-bin bin "$ascii$hanzi" --with-ascii
done
