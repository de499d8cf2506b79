#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What --lookup costs: quorvel-cli --format c on every character GBK assigns
# (21,791) with --lookup against the same run without it (--sort, which
# --lookup implies, so that both write the same tables), for each kind of
# codes; the two take turns and the medians are compared. The floor: a
# ratio of at most 1.05.
#   bench/lookup_cost.sh [BUILD_DIR] [RUNS]   (default: build/, 30 runs)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-30}"
cli="$build/quorvel-cli"
for f in "$cli" "$build/quorvel_allchars" "$build/HZK16.GBK"; do
  [ -e "$f" ] || { echo "missing $f: build first (cmake --build $build)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/quorvel_allchars" >"$work/input.txt" 2>/dev/null

source "$root/bench/timing.sh"

status=0
for codes in gbk unicode; do
  plain=() lookup=()
  for ((i = 0; i < runs; i++)); do
    plain+=($(time_us "$cli" --format c --codes "$codes" --sort <"$work/input.txt"))
    lookup+=($(time_us "$cli" --format c --codes "$codes" --lookup <"$work/input.txt"))
  done
  p=$(median "${plain[@]}")
  l=$(median "${lookup[@]}")
  r=$(awk -v a="$l" -v b="$p" 'BEGIN { printf "%.3f", a / b }')
  printf 'codes %-8s --sort %6d us   --lookup %6d us   ratio %s\n' "$codes" "$p" "$l" "$r"
  awk -v r="$r" 'BEGIN { exit !(r <= 1.05) }' || { echo "  over the floor of 1.05" >&2; status=1; }
done
exit $status
