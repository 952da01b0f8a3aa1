#!/bin/sh
# The instructions of making the 10,000 drawing objects that kelvarin_bench's repaintDrawingObjects
# draws, each made with a colour by its name and then given a line width, counted under callgrind:
# in all, in the constructor of DrawLine, which every kind's runs and which takes the colour, and in
# setLineWidth (each with what it calls).
# Usage: bench/kelvarin/making_objects.sh BUILD/bench/kelvarin/kelvarin_bench
set -eu
program=$1
counts=$(mktemp)
trap 'rm -f "$counts"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$counts" --toggle-collect='*drawingObjects*' \
  "$program" --benchmark_filter='^repaintDrawingObjects$' --benchmark_min_time=0.000001 >/dev/null 2>&1
total=$(callgrind_annotate "$counts" 2>/dev/null | sed -n 's/^\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
callgrind_annotate --inclusive=yes "$counts" 2>/dev/null | awk -v total="$total" '
  function count(text) { gsub(/,/, "", text); return text + 0 }
  index($0, "DrawLine::DrawLine(double, double, double, double, String const&)") && !line { line = count($1) }
  /SimpleIcon::setLineWidth/ && !width { width = count($1) }
  END {
    printf "making 10,000 drawing objects: %.2f M instructions\n", total / 1e6
    printf "  DrawLine constructor, which every object runs (the colour by name): %.2f M\n", line / 1e6
    printf "  setLineWidth: %.2f M\n", width / 1e6
  }'
