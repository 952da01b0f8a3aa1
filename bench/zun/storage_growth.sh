#!/bin/sh
# Text storage at 200,000 and 2,000,000 objects beside Boost.Serialization's text archives: each
# benchmark in a process of its own, the least CPU time of RUNS processes (default 3; 0 skips
# these), then the growth from the small graph to the large one and the ratio to Boost at each size.
# Then the cold first read at 1,000,000 and 2,000,000 objects beside Boost's, in COLD_ROUNDS
# rounds (default 7; see below).
# Usage: storage_growth.sh BENCH_DIR [RUNS [COLD_ROUNDS]]   (BENCH_DIR: the build's bench/zun directory)
set -eu
dir=$1
runs=${2:-3}
rounds=${3:-7}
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
if [ "$runs" -gt 0 ]; then
  printf '%-10s %12s %12s %8s %14s %14s %8s %10s\n' "" "200,000" "2,000,000" "growth" "Boost 200,000" "Boost 2,000,000" "growth" "ratio 2M"
  for what in Store Read; do
    ours_small=$(least zun_bench "Text$what" 200000)
    ours_large=$(least zun_bench "Text$what" 2000000)
    boost_small=$(least zun_boost_bench "BoostText$what" 200000)
    boost_large=$(least zun_boost_bench "BoostText$what" 2000000)
    awk -v w="text $what" -v a="$ours_small" -v b="$ours_large" -v c="$boost_small" -v d="$boost_large" \
      'BEGIN {printf "%-10s %9.1f ms %9.1f ms %7.1fx %11.1f ms %12.1f ms %7.1fx %9.2fx\n", w, a, b, b / a, c, d, d / c, b / d}'
  done
fi

# First text reads on a cold heap from an ordinary string stream (TextReadCold: the text made by
# a child process, then five reads of it, each in a process of its own forked from one that has
# read nothing), at 1,000,000 and 2,000,000 objects, ours and Boost's. A round runs the four
# benchmarks one after another, the sizes in turn first, so that a change in the machine's load
# falls on both sizes alike (all the small reads before all the large ones would charge a rising
# load to the large). Per size the least CPU time of all reads and the median of the rounds'
# median reads, their growth, the median of each round's own growth, and the median count of
# pages a read touched first.
coldOnce() {
  "$dir/$1" --benchmark_filter="^$2/$3/" --benchmark_format=csv 2>/dev/null |
    awk -F, -v n="$2" 'NR == 1 {for (i = 1; i <= NF; i++) {gsub(/"/, "", $i); c[$i] = i}}
                       $1 ~ n {print $c["least_ms"], $c["median_ms"], $c["faults"]}'
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
load_before=$(uptime | sed 's/.*load average: //')
i=0
while [ "$i" -lt "$rounds" ]; do
  sizes="1000000 2000000"
  [ $((i % 2)) -eq 1 ] && sizes="2000000 1000000"
  for side in "ours zun_bench TextReadCold" "Boost zun_boost_bench BoostTextReadCold"; do
    set -- $side
    for size in $sizes; do
      echo "$1 $i $size $(coldOnce "$2" "$3" "$size")" >>"$log"
    done
  done
  i=$((i + 1))
done
echo
echo "cold first read, $rounds rounds of 5 reads, load before: $load_before, after: $(uptime | sed 's/.*load average: //')"
printf '%-6s %23s  %23s  %26s  %21s\n' "" "1,000,000: min, median" "2,000,000: min, median" "growth: min, med, rounds'" "faults: 1M, 2M"
awk '
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function least(a, n,   i, m) {
    m = a[1]
    for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]
    return m
  }
  { lo[$1, $3, $2] = $4; ms[$1, $3, $2] = $5; faults[$1, $3, $2] = $6; if ($2 + 1 > rounds) rounds = $2 + 1 }
  END {
    split("ours Boost", sides, " ")
    for (k = 1; k <= 2; k++) {
      s = sides[k]
      for (r = 0; r < rounds; r++) {
        smallLeast[r + 1] = lo[s, 1000000, r]; largeLeast[r + 1] = lo[s, 2000000, r]
        small[r + 1] = ms[s, 1000000, r]; large[r + 1] = ms[s, 2000000, r]
        growth[r + 1] = large[r + 1] / small[r + 1]
        fs[r + 1] = faults[s, 1000000, r]; fl[r + 1] = faults[s, 2000000, r]
      }
      a = least(smallLeast, rounds); b = least(largeLeast, rounds)
      g = median(growth, rounds); c = median(small, rounds); d = median(large, rounds)
      printf "%-6s %8.1f ms %8.1f ms  %8.1f ms %8.1f ms  %7.2fx %7.2fx %7.2fx  %10d %10d\n",
             s, a, c, b, d, b / a, d / c, g, median(fs, rounds), median(fl, rounds)
    }
  }' "$log"
