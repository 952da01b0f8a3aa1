#!/bin/sh
# One DXF import as a user pays it: each import the first in a fresh process, in turn ours (qor: the
# file read and converted as the panel editor's import does it; editor: that command run in a panel
# drawing editor, the drawing fitted into the world and inserted) and libdxflib's reading of the same
# file, ROUNDS times (default 5). Prints the machine's load, the file's size, every round's CPU time
# (user and system) and peak resident size, then per side the least and the median time and the
# greatest peak, the peak also as a multiple of the file's size, and ours beside libdxflib's.
# bench/dxf/make_large.py writes files of any size.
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
  # The side that goes first changes from round to round, so that a change in the load falls on
  # all alike.
  case $((i % 3)) in
  0) sides="qor editor dxflib" ;;
  1) sides="dxflib qor editor" ;;
  *) sides="editor dxflib qor" ;;
  esac
  for side in $sides; do
    "$program" "$side" "$file" >>"$log"
  done
  i=$((i + 1))
done
awk -v b="$bytes" '
  {t[$1, ++n[$1]] = $2; if ($3 > peak[$1]) peak[$1] = $3
   printf "%-7s round %d: %8.1f ms CPU, peak %6.1f MiB\n", $1, n[$1], $2, $3}
  END {
    k = split("qor editor dxflib", order, " ")
    for (o = 1; o <= k; o++) {
      side = order[o]
      if (!(side in n)) continue
      m = n[side]
      for (i = 1; i <= m; i++) s[i] = t[side, i]
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (s[j] < s[i]) {x = s[i]; s[i] = s[j]; s[j] = x}
      least[side] = s[1]
      med[side] = m % 2 ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2
      printf "%-7s least %8.1f ms, median %8.1f ms, peak %6.1f MiB (%.2f times the file)\n", side, least[side],
             med[side], peak[side], peak[side] * 1048576 / b
    }
    for (o = 1; o < k; o++)
      if ((order[o] in n) && ("dxflib" in n))
        printf "%s / libdxflib: %.2f (least), %.2f (median)\n", order[o], least[order[o]] / least["dxflib"],
               med[order[o]] / med["dxflib"]
  }' "$log"
