#!/bin/sh
# Runs every benchmark of a benchmark program in a process of its own, so that no benchmark sees
# the heap another one left behind (a freed million-node set slows every later allocation).
# Usage: run_each.sh PROGRAM [FILTER] [benchmark options...]
set -eu
program=$1
filter=${2:-.}
[ $# -ge 2 ] && shift 2 || shift 1
"$program" --benchmark_list_tests --benchmark_filter="$filter" | while read -r name; do
  "$program" --benchmark_filter="^${name}\$" "$@" | grep -F "$name" || true
done
