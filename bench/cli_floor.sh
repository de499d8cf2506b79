#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times quorvel-cli on every character GBK assigns (21,791) against cat of the
# program's own saved output, the I/O floor, both writing to a file and to
# /dev/null, for each format asked for, and a process that only writes as
# many bytes against cat, the floor under any writer of them; then the peak
# memory of the run, and of the largest input (32,767).
#   bench/cli_floor.sh [BUILD_DIR] [RUNS] [FORMATS]
#   (default: build/, 30 runs, every format, and c in pages; FORMAT:SCAN
#   names a format written in another scan, as c:pages)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-30}"
formats="${3:-panels c h bin asm text u8g2 lvgl lvgl-bin xbm c:pages}"
cli="$build/quorvel-cli"
for f in "$cli" "$build/quorvel_allchars" "$build/quorvel_writeonly" "$build/HZK16.GBK"; do
  [ -e "$f" ] || { echo "missing $f: build first (cmake --build $build)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/quorvel_allchars" >"$work/input.txt" 2>/dev/null
echo "input: $(wc -c <"$work/input.txt") bytes"

# Wall time of one run of a command, in microseconds, read from the shell's
# own clock: a clock that runs as a process of its own (date) would add the
# cost of starting it to both sides of each ratio.
time_us() {
  local start end
  start=${EPOCHREALTIME/[.,]/}
  eval "$1"
  end=${EPOCHREALTIME/[.,]/}
  echo $((10#$end - 10#$start))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The two commands take turns, so that a slower spell of the machine falls on both.
for entry in $formats; do
  format="${entry%%:*}"
  args="--format $format"
  [ "$entry" = "$format" ] || args="$args --scan ${entry#*:}"
  "$cli" $args <"$work/input.txt" >"$work/output.txt" 2>/dev/null
  echo "$args: output $(wc -c <"$work/output.txt") bytes"
  for sink in file /dev/null; do
    out="$work/sink.txt"
    [ "$sink" = file ] || out=/dev/null
    cli_times=() cat_times=() pair_ratios=()
    for ((i = 0; i < runs; i++)); do
      cli_times+=($(time_us "\"$cli\" $args <\"$work/input.txt\" >\"$out\" 2>/dev/null"))
      cat_times+=($(time_us "cat \"$work/output.txt\" >\"$out\""))
      pair_ratios+=($((cli_times[i] * 1000 / cat_times[i])))
    done
    cli_us=$(median "${cli_times[@]}")
    cat_us=$(median "${cat_times[@]}")
    # The median of the pairs' own ratios holds when the machine's speed
    # drifts between pairs; the ratio of the medians, when it does not.
    printf '  to %-9s quorvel-cli %6d us   cat %6d us   ratio %s   median of pairs %s\n' "$sink" "$cli_us" \
      "$cat_us" "$(ratio "$cli_us" "$cat_us")" "$(ratio "$(median "${pair_ratios[@]}")" 1000)"
  done
  # The floor under any writer of these bytes: a process that starts, writes
  # them and exits, linked as quorvel-cli is. What 1.2 times cat leaves above
  # it is all the room the format has for its own work.
  bytes=$(wc -c <"$work/output.txt")
  floor_ratios=()
  for ((i = 0; i < runs; i++)); do
    floor_us=$(time_us "\"$build/quorvel_writeonly\" $bytes >\"$work/sink.txt\"")
    cat_us=$(time_us "cat \"$work/output.txt\" >\"$work/sink.txt\"")
    floor_ratios+=($((floor_us * 1000 / cat_us)))
  done
  floor=$(median "${floor_ratios[@]}")
  printf '  writing alone to file: %s of cat, leaving %s of cat for the format up to 1.2\n' \
    "$(ratio "$floor" 1000)" "$(ratio $((1200 - floor)) 1000)"
done
"$cli" <"$work/input.txt" >"$work/output.txt"

# Start-up alone: the program doing next to nothing, against cat doing nothing.
help_times=() none_times=()
for ((i = 0; i < runs; i++)); do
  help_times+=($(time_us "\"$cli\" --help >/dev/null"))
  none_times+=($(time_us "cat /dev/null"))
done
help_us=$(median "${help_times[@]}")
none_us=$(median "${none_times[@]}")
printf 'start-up  quorvel-cli --help %d us   cat /dev/null %d us\n' "$help_us" "$none_us"

minor_faults() { awk -F': ' '/Minor/ { print $2 }'; }
cli_faults=$(/usr/bin/time -v "$cli" <"$work/input.txt" 2>&1 >/dev/null | minor_faults)
cat_faults=$(/usr/bin/time -v cat "$work/output.txt" 2>&1 >/dev/null | minor_faults)
echo "page faults, 21,791 characters:           $cli_faults (cat of the output: $cat_faults)"
peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }'; }
echo "peak memory, 21,791 characters:           $(peak_kb "$cli" "$(cat "$work/input.txt")") KB"
echo "peak memory, 21,791 characters, gbk:      $(peak_kb "$cli" --encoding gbk "$(cat "$work/input.txt")") KB"
echo "peak memory, 21,791 characters, c:        $(peak_kb "$cli" --format c <"$work/input.txt") KB"
echo "peak memory, 21,791 characters, bin:      $(peak_kb "$cli" --format bin <"$work/input.txt") KB"
# The largest input that is converted whole: 32,767 characters, from standard input.
"$build/quorvel_allchars" 32767 >"$work/max.txt" 2>/dev/null
echo "peak memory, 32,767 characters:           $(peak_kb "$cli" <"$work/max.txt") KB"
echo "peak memory, 32,767 characters, gbk:      $(peak_kb "$cli" --encoding gbk <"$work/max.txt") KB"
# Past the limit the input is only counted, read in pieces: the peak of a
# 300 MB input, from a file and through a pipe, is that of a small one.
for ((i = 0; i < 4600; i++)); do cat "$work/input.txt"; done >"$work/large.txt"
echo "input: $(wc -c <"$work/large.txt") bytes"
echo "peak memory, 300 MB --input:              $(peak_kb "$cli" --input "$work/large.txt") KB"
echo "peak memory, 300 MB through a pipe:       $(/usr/bin/time -v sh -c "cat \"$work/large.txt\" | \"$cli\" >/dev/null" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }') KB"
