#!/bin/sh
# The instructions an imported drawing of 100,000 objects costs halved by the frame's handle and
# flipped either way, with and without layers of marks: each in a fresh process under callgrind,
# only the function that changes the frame counted. Instruction counts do not depend on the load.
# Usage: bench/dxf/scale_by_hand.sh BUILD/bench/dxf/dxf_scale_by_hand
set -eu
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for drawing in plain marks; do
  for action in halve flip-horizontal flip-vertical; do
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*scaleByHand*' \
      "$program" "$drawing" "$action" >/dev/null 2>"$log"
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log" |
      awk -v d="$drawing" -v a="$action" '{printf "%s %s: %.2f M instructions\n", d, a, $1 / 1e6}'
  done
done
