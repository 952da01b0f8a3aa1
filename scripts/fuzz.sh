#!/usr/bin/env bash
# fuzz.sh [RUNS]: builds the fuzz targets with clang and runs each a fixed number of times over
# its checked-in seed corpus (a short, repeatable run for CI; pass more runs to search longer).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-2000}
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQOR_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target readers_fuzz
corpus=tests/zun/fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$corpus"/* "$work"/
# The seed corpus is kept in git; new inputs go to a scratch copy so that runs stay repeatable.
build/fuzz/tests/zun/fuzz/readers_fuzz -runs="$runs" -seed=1 -max_len=2048 -timeout=10 \
  -detect_leaks=0 "$work" 2>&1 | tail -n 3
echo "fuzz: $runs runs of readers_fuzz passed"
