#!/usr/bin/env bash
# fuzz.sh [RUNS]: builds the fuzz target of the object readers with clang and runs it a fixed
# number of times from its seeds (a short, repeatable run for CI; pass more runs to search longer).
# The seeds and the dictionary are written from the library's classes, so they carry the current
# class signatures; the seeds kept in git are added to them.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-2000}
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQOR_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target readers_fuzz readers_fuzz_seeds >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp tests/zun/fuzz/corpus/* "$work/corpus"/
build/fuzz/tests/zun/fuzz/readers_fuzz_seeds "$work/corpus" "$work/readers.dict"
# The memory limits are set here, not left to libFuzzer's defaults: no single input may make the
# readers allocate more than 512 MB at once, or the process hold more than 2 GB. The target checks
# itself that a failed read frees what it built; the exit-time leak check is off, since a graph
# read whole may hold objects that only a non-owning view refers to.
if ! ASAN_OPTIONS=detect_leaks=0 build/fuzz/tests/zun/fuzz/readers_fuzz -runs="$runs" -seed=1 -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -malloc_limit_mb=512 -detect_leaks=0 -dict="$work/readers.dict" \
  -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1; then
  cat "$work/log"
  cp "$work/log" "${FUZZ_LOG:-/dev/null}"
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/oom-* "$work"/timeout-* "$work"/slow-unit-*; do
    [ -e "$artifact" ] && { echo "== $artifact"; od -c "$artifact" | head -n 40; }
  done
  echo "fuzz: readers_fuzz failed" >&2
  exit 1
fi
tail -n 1 "$work/log"
echo "fuzz: $runs runs of readers_fuzz passed"
