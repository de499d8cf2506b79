#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# replay.sh SOURCE_DIR BUILD_DIR: builds the fuzz targets with the sanitizers
# (clang and libFuzzer when clang is installed, else this compiler with its
# sanitizers when it has them) in BUILD_DIR, and runs every input of each
# target's corpus once through it: a fixed set of inputs, not a timed run.
set -eu
src=$1
out=$2
compilers=
if command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; then
  compilers="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
fi
# shellcheck disable=SC2086
cmake -S "$src" -B "$out" -G Ninja $compilers -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
  -DQUORVEL_UI=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF >"$out.configure.log" 2>&1 \
  || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" --target quorvel_fuzz
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for corpus in "$src"/tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  if ! "$out/quorvel_fuzz_$name" "$corpus"* >"$out/replay-$name.log" 2>&1; then
    echo "fuzz target $name failed on its corpus:"
    tail -n 40 "$out/replay-$name.log"
    status=1
  else
    echo "fuzz target $name: $(ls "$corpus" | wc -l) inputs replayed"
  fi
done
exit $status
