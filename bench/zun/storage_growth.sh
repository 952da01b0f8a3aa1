#!/bin/sh
# Text storage at 200,000 and 2,000,000 objects beside Boost.Serialization's text archives: each
# benchmark in a process of its own, the least CPU time of RUNS processes (default 3), then the
# growth from the small graph to the large one and the ratio to Boost at each size.
# Usage: storage_growth.sh BENCH_DIR [RUNS]   (BENCH_DIR: the build's bench/zun directory)
set -eu
dir=$1
runs=${2:-3}
once() {
  "$dir/$1" --benchmark_filter="^$2/$3\$" --benchmark_format=csv 2>/dev/null | awk -F, -v n="$2" '$1 ~ n {print $4}'
}
least() {
  best=
  i=0
  while [ "$i" -lt "$runs" ]; do
    t=$(once "$@")
    best=$(awk -v a="$best" -v b="$t" 'BEGIN {print (a == "" || b + 0 < a + 0) ? b : a}')
    i=$((i + 1))
  done
  echo "$best"
}
printf '%-10s %12s %12s %8s %14s %14s %8s %10s\n' "" "200,000" "2,000,000" "growth" "Boost 200,000" "Boost 2,000,000" "growth" "ratio 2M"
for what in Store Read; do
  ours_small=$(least zun_bench "Text$what" 200000)
  ours_large=$(least zun_bench "Text$what" 2000000)
  boost_small=$(least zun_boost_bench "BoostText$what" 200000)
  boost_large=$(least zun_boost_bench "BoostText$what" 2000000)
  awk -v w="text $what" -v a="$ours_small" -v b="$ours_large" -v c="$boost_small" -v d="$boost_large" \
    'BEGIN {printf "%-10s %9.1f ms %9.1f ms %7.1fx %11.1f ms %12.1f ms %7.1fx %9.2fx\n", w, a, b, b / a, c, d, d / c, b / d}'
done
