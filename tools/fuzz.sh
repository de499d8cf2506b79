#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/fuzz.sh [SECONDS [TARGET...]]: fuzzes every target of tests/fuzz (or
# only the TARGETs named, e.g. font hex) for SECONDS (default 60) each, on all
# cores, with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# starting from the seed corpora in the tree. QUORVEL_FUZZ_JOBS sets the number
# of workers (default: the number of cores), to share the machine.
# New inputs gather in build-fuzz/corpus/NAME (the seeds stay as they are);
# whatever crashes, leaks or trips a sanitizer is kept in
# build-fuzz/found/NAME and named at the end. Exit status 1 when anything was found.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ "$#" -gt 0 ] && shift
targets=("$@")
if [ "${#targets[@]}" = 0 ]; then
  for seeds in "$root"/tests/fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi
for name in "${targets[@]}"; do
  if [ ! -d "$root/tests/fuzz/corpus/$name" ]; then
    echo "fuzz.sh: no fuzz target $name (targets: $(cd "$root/tests/fuzz/corpus" && echo *))" >&2
    exit 2
  fi
done
jobs="${QUORVEL_FUZZ_JOBS:-$(nproc)}"
case "$jobs" in
  '' | *[!0-9]* | 0)
    echo "fuzz.sh: QUORVEL_FUZZ_JOBS must be a number of workers, 1 or more" >&2
    exit 2
    ;;
esac
out="${QUORVEL_FUZZ_BUILD:-$root/build-fuzz}"
source "$root/tools/packages.sh"
install_missing_packages clang cmake ninja-build libfreetype-dev

cmake -S "$root" -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON -DQUORVEL_UI=OFF -DQUORVEL_TESTS=OFF \
  -DQUORVEL_BENCH=OFF >/dev/null
cmake --build "$out" --target quorvel_fuzz

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
found=0
for name in "${targets[@]}"; do
  seeds="$root/tests/fuzz/corpus/$name/"
  mkdir -p "$out/corpus/$name" "$out/found/$name"
  # What this run finds is told apart from what earlier runs left (a
  # marker of each target's own, so that runs of other targets may overlap).
  touch "$out/found/$name/.start"
  echo "fuzzing $name for ${seconds}s with $jobs workers"
  # -fork runs that many workers and goes on past a crash, so that one
  # fault does not hide the others; the first directory takes new inputs.
  "$out/quorvel_fuzz_$name" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
    -artifact_prefix="$out/found/$name/" "$out/corpus/$name" "$seeds" \
    >"$out/fuzz-$name.log" 2>&1 || true
  # The last status line: runs, coverage, corpus, and oom/timeout/crash counts.
  grep -E "^#[0-9]+:" "$out/fuzz-$name.log" | tail -n 1 || true
done

echo
for name in "${targets[@]}"; do
  dir="$out/found/$name/"
  for f in "$dir"*; do
    [ "$f" -nt "$dir.start" ] || continue
    found=1
    echo "$name found $(basename "$f"): replay with $out/quorvel_fuzz_$name $f"
  done
done
if [ "$found" = 0 ]; then
  echo "nothing found"
fi
exit "$found"
