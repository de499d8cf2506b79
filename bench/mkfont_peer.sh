#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quorvel-mkfont making the whole GBK image at 24 dots from AR PL UMing (its
# 23,940 positions drawn on every core), side by side with otf2bdf alone
# turning the same font's same characters into a 24-pixel BDF font: the two
# take turns, and the ratio is taken pair by pair so that a slower spell of
# the machine falls on both. Goal: quorvel-mkfont at most 0.4x otf2bdf.
#   bench/mkfont_peer.sh [BUILD_DIR] [RUNS]     (default: build/, 7 runs)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-7}"
mkfont="$build/quorvel-mkfont"
font=/usr/share/fonts/truetype/arphic/uming.ttc
source "$root/tools/packages.sh"
install_missing_packages otf2bdf fonts-arphic-uming python3
[ -x "$mkfont" ] || { echo "missing $mkfont: build first (cmake --build $build)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# otf2bdf's mapping file: every character GBK writes in two bytes, its GBK
# code beside its Unicode code point, so that it draws what the image holds.
/usr/bin/python3 - "$work/gbk.map" <<'PY'
import sys
with open(sys.argv[1], "w") as out:
    out.write("REGISTRY GBK\nENCODING 0\n")
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            try:
                ch = bytes([lead, trail]).decode("gbk")
            except UnicodeDecodeError:
                continue
            out.write(f"0x{lead:02X}{trail:02X} 0x{ord(ch):04X}\n")
PY
echo "otf2bdf maps $(($(wc -l <"$work/gbk.map") - 2)) characters; $(nproc) cores"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ours=() peer=() ratios=()
for ((i = 0; i < runs; i++)); do
  start=$(now_ms)
  "$mkfont" --force --size 24 "$font" "$work/hz24.gbk" >/dev/null
  mid=$(now_ms)
  otf2bdf -p 24 -r 72 -m "$work/gbk.map" -o "$work/hz24.bdf" "$font" 2>/dev/null || true
  end=$(now_ms)
  ours+=($((mid - start)))
  peer+=($((end - mid)))
  ratios+=($(awk -v a=$((mid - start)) -v b=$((end - mid)) 'BEGIN { printf "%.3f", a / b }'))
done
printf 'quorvel-mkfont GBK 24: %5d ms\n' "$(median "${ours[@]}")"
printf 'otf2bdf same glyphs:   %5d ms  (%d glyphs in its BDF)\n' "$(median "${peer[@]}")" \
  "$(grep -c '^STARTCHAR' "$work/hz24.bdf")"
printf 'ratio, median of pairs: %s (goal: at most 0.4)\n' "$(median "${ratios[@]}")"
