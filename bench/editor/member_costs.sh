#!/bin/sh
# The instructions each case of member_costs costs, in a fresh process under callgrind, only its
# counted part: ordinary members (numbers, numbered names, symbols) of sets and dictionaries added
# one by one and read, the user's own lock entered and left, texts sharing a hash value read and
# added at once, and locks of numbers crowding one home slot or 8 adjacent ones beside
# consecutive ones, read and entered, and the user's own lock of members of each kind (points,
# dates, floats, symbols, entries, sets; heaps in arrival order, sets of members of classes never
# equal, sets holding themselves) whose hash values a file made equal beside spread ones
# (lock-KIND-crafted, lock-KIND-spread). Instruction counts do not depend on the load. Needs valgrind.
# The lock's cases vary by about 2 % from run to run: the program's own record names its process
# number, which decides where in the lock the walk that looks for it ends. ROUNDS=N runs each
# case N times and gives the mean, the least and the most.
# Usage: [ROUNDS=N] bench/editor/member_costs.sh BUILD/bench/editor/member_costs [CASE...]
set -eu
program=$1
shift
[ $# -gt 0 ] || set -- $("$program")
rounds=${ROUNDS:-1}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for case in "$@"; do
  round=0
  while [ "$round" -lt "$rounds" ]; do
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*countedWork*' \
      "$program" "$case" >/dev/null 2>"$log"
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log"
    round=$((round + 1))
  done | awk -v c="$case" -v r="$rounds" '
    NR == 1 || $1 < least { least = $1 }
    NR == 1 || $1 > most { most = $1 }
    { sum += $1 }
    END {
      if (r == 1) printf "%s: %.0f instructions\n", c, sum
      else printf "%s: %.0f instructions (mean of %d, %.0f to %.0f)\n", c, sum / r, r, least, most
    }'
done
