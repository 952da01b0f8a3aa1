#!/bin/sh
# Text storage at 200,000 and 2,000,000 objects beside Boost.Serialization's text archives: each
# benchmark in a process of its own, the least CPU time of RUNS processes (default 3), then the
# growth from the small graph to the large one and the ratio to Boost at each size.
# Then the cold first read at 1,000,000 and 2,000,000 objects beside Boost's (see below).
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

# A first text read on a cold heap from an ordinary string stream (TextReadCold: the text made by
# a child process, one pass), at 1,000,000 and 2,000,000 objects: each in a process of its own,
# the least and the median CPU time of RUNS processes, and the growth of the medians.
coldOnce() {
  "$dir/$1" --benchmark_filter="^$2/$3/iterations:1\$" --benchmark_format=csv 2>/dev/null |
    awk -F, -v n="$2" '$1 ~ n {print $4}'
}
coldStats() {
  i=0
  while [ "$i" -lt "$runs" ]; do
    coldOnce "$@"
    i=$((i + 1))
  done | sort -g | awk '{v[NR] = $1} END {printf "%s %s\n", v[1], v[int((NR + 1) / 2)]}'
}
echo
echo "cold first read, load: $(uptime | sed 's/.*load average: //')"
printf '%-8s %22s %22s %8s\n' "" "1,000,000 (min median)" "2,000,000 (min median)" "growth"
for side in "ours zun_bench TextReadCold" "Boost zun_boost_bench BoostTextReadCold"; do
  set -- $side
  small=$(coldStats "$2" "$3" 1000000)
  large=$(coldStats "$2" "$3" 2000000)
  echo "$1 $small $large" | awk '{printf "%-8s %9.1f %9.1f ms %9.1f %9.1f ms %7.2fx\n", $1, $2, $3, $4, $5, $5 / $3}'
done
