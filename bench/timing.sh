# SPDX-License-Identifier: GPL-3.0-or-later
# Timing helpers of the peer benchmarks, sourced by them:
#   time_us CMD...   the wall time of one run, in microseconds
#   median N...      the middle of the numbers
#   peak_kb CMD...   the run's peak resident memory, in KB
time_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
