#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's speed on a virtual X server with openbox, side by side:
#  - start to painted: quorvel on a short text against a minimal Qt program
#    with one line edit and two plain text edits (goal: at most 1.2 times);
#  - start to painted with 32,767 characters on the command line (goal: 250 ms);
#  - Enter to painted with 32,767 characters in the input box (goal: 150 ms).
# The programs take turns, so that a slower spell of the machine falls on all;
# the ratio is also given as the median of each round's own, which a machine
# whose load changes during the run moves less.
#   bench/window_speed.sh [BUILD_DIR] [RUNS]     (default: build/, 15 runs)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-15}"
for f in quorvel_start_bench quorvel_minimal_window HZK16.GBK; do
  [ -e "$build/$f" ] || { echo "missing $build/$f: build first (cmake --build $build)" >&2; exit 1; }
done
for tool in xvfb-run openbox python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/setup.sh" >&2; exit 1; }
done

drive="$(mktemp)"
trap 'rm -f "$drive"' EXIT
cat >"$drive" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
build=$1 runs=$2
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 0.5
# 32,767 GB2312 hanzi in code order, over and over.
big=$(python3 -c '
out, lead, trail = [], 0xB0, 0xA1
while len(out) < 32767:
    try:
        out.append(bytes([lead, trail]).decode("gb2312"))
    except UnicodeDecodeError:
        pass
    trail += 1
    if trail == 0xFF:
        trail, lead = 0xA1, (0xB0 if lead == 0xF7 else lead + 1)
print("".join(out))')
# Milliseconds from just before the start to the first painted window.
painted() { QUORVEL_BENCH_T0=$(date +%s%N) "$@" 2>/dev/null; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
minimal=() short=() long=() enter=() ratios=()
# One unmeasured round first: the font cache and the files come off the disk.
painted "$build/quorvel_minimal_window" >/dev/null
painted "$build/quorvel_start_bench" "$big" >/dev/null
for ((i = 0; i < runs; i++)); do
  minimal+=($(painted "$build/quorvel_minimal_window"))
  short+=($(painted "$build/quorvel_start_bench" 汉字))
  ratios+=($(awk -v s="${short[-1]}" -v m="${minimal[-1]}" 'BEGIN { printf "%.4f", s / m }'))
  long+=($(painted "$build/quorvel_start_bench" "$big"))
  enter+=($(QUORVEL_BENCH_ENTER=32767 "$build/quorvel_start_bench" 2>/dev/null))
done
m=$(median "${minimal[@]}") s=$(median "${short[@]}") l=$(median "${long[@]}") e=$(median "${enter[@]}")
r=$(median "${ratios[@]}")
awk -v m="$m" -v s="$s" -v r="$r" -v l="$l" -v e="$e" -v n="$runs" 'BEGIN {
  printf "medians of %d runs (ms)\n", n
  printf "start to painted: minimal Qt %.1f, quorvel %.1f: %.2fx, %.2fx by rounds (goal <= 1.20x)\n", m, s, s / m, r
  printf "start with 32,767 characters to painted: %.1f (goal <= 250)\n", l
  printf "Enter to painted at 32,767 characters: %.1f (goal <= 150)\n", e
}'
DRIVE
chmod +x "$drive"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$drive" "$build" "$runs"
