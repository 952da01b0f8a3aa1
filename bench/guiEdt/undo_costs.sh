#!/bin/sh
# The instructions of each step of guiEdt_undo_costs, each in a fresh process under callgrind,
# only the step counted (the function measuredStep): a group of 10,000 rectangles and the DXF
# drawing imported, resized by the frame's corner with its Undo and Redo, Modified with its Undo,
# Deactivated with its Undo, Deleted; a group of 100 groups of 100 rectangles Deleted; the 10,000
# rectangles grouped; a polyline and a polygon of 10,000 vertices, a vertex in the middle
# dragged by its handle with its Undo and Redo; then, each in a fresh process, the peak resident
# size of a session of STEPS steps of each kind on the import, with what the history counts; and
# how far Undo reaches after 100 moves of a small rectangle and ten Deletes of the import undone.
# Instruction counts do not depend on the load.
# Usage: bench/guiEdt/undo_costs.sh BUILD/bench/guiEdt/guiEdt_undo_costs DXF_FILE [STEPS]
set -eu
program=$1
file=$2
steps=${3:-200}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# count DRAWING STEP [DXF_FILE]: the step's instructions in millions.
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*measuredStep*' \
    "$program" "$@" >/dev/null 2>"$log"
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log" |
    awk -v d="$1" -v s="$2" '{printf "%s %s: %.2f M instructions\n", d, s, $1 / 1e6}'
}
for drawing in group import; do
  for step in resize undo-resize redo-resize modify undo-modify deactivate undo-deactivate delete; do
    if [ "$drawing" = group ]; then count group "$step"; else count import "$step" "$file"; fi
  done
done
count groups delete
count rects group
for drawing in polyline polygon; do
  for step in vertex undo-vertex redo-vertex; do count "$drawing" "$step"; done
done
for session in resizes moves modifies modifies-active colours flips group-ungroup activate-deactivate \
  paste-delete cut-paste delete-undo-redo-undo; do
  "$program" import "$session" "$file" "$steps" | head -1
done
"$program" import reach "$file" 100 | head -1
