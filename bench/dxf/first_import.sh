#!/bin/sh
# One DXF import as a user pays it: each import the first in a fresh process, ours (read and
# converted as the panel editor imports it) and libdxflib's reading of the same file in turn, ROUNDS
# times (default 5). Prints the machine's load, the file's size, every round's CPU time (user and
# system) and peak resident size, then per side the least and the median time and the greatest peak,
# the peak also as a multiple of the file's size. bench/dxf/make_large.py writes files of any size.
# Usage: bench/dxf/first_import.sh BUILD/bench/dxf/dxf_first_import FILE.dxf [ROUNDS]
set -eu
program=$1
file=$2
rounds=${3:-5}
bytes=$(stat -c %s "$file")
echo "load: $(uptime | sed 's/.*load average: //')"
awk -v b="$bytes" -v f="$file" 'BEGIN {printf "%s: %.1f MB\n", f, b / 1e6}'
log=$(mktemp)
trap 'rm -f "$log"' EXIT
i=0
while [ "$i" -lt "$rounds" ]; do
  # The side that goes first alternates, so that a change in the load falls on both alike.
  sides="qor dxflib"
  [ $((i % 2)) -eq 1 ] && sides="dxflib qor"
  for side in $sides; do
    "$program" "$side" "$file" >>"$log"
  done
  i=$((i + 1))
done
awk -v b="$bytes" '
  {t[$1, ++n[$1]] = $2; if ($3 > peak[$1]) peak[$1] = $3
   printf "%-7s round %d: %8.1f ms CPU, peak %6.1f MiB\n", $1, n[$1], $2, $3}
  END {
    for (side in n) {
      m = n[side]
      for (i = 1; i <= m; i++) s[i] = t[side, i]
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (s[j] < s[i]) {x = s[i]; s[i] = s[j]; s[j] = x}
      median = m % 2 ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2
      least[side] = s[1]; med[side] = median
    }
    for (side in n)
      printf "%-7s least %8.1f ms, median %8.1f ms, peak %6.1f MiB (%.2f times the file)\n", side, least[side],
             med[side], peak[side], peak[side] * 1048576 / b
    if (("qor" in n) && ("dxflib" in n))
      printf "ours / libdxflib: %.2f (least), %.2f (median)\n", least["qor"] / least["dxflib"], med["qor"] / med["dxflib"]
  }' "$log"
