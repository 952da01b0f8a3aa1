#!/usr/bin/env bash
# Start-up time of the program on a private Xvfb: from starting "qor" until its window shows on
# the display, for the command panel and for one diagram ("-statetra"). Each is started RUNS
# times; the times printed are the median and the slowest.
# Usage: bench/statetra/startup.sh [PROGRAM] [RUNS]   (PROGRAM defaults to build/release/bin/qor)
set -euo pipefail
program=$(realpath "${1:-build/release/bin/qor}")
runs=${2:-9}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xwininfo -display "$display" -root >/dev/null 2>&1 && break; sleep 0.1; done
cp "$(dirname "$0")/../../examples/example.str" "$(dirname "$0")/../../examples/example.tvx" "$work"
cd "$work"

# Milliseconds from the start until a window of that title is viewable.
time_to_window() {
  local title=$1; shift
  local start end pid
  start=$(date +%s%N)
  DISPLAY=$display "$program" "$@" >/dev/null 2>&1 &
  pid=$!
  until [[ "$(xwininfo -display "$display" -name "$title" 2>/dev/null || true)" == *IsViewable* ]]; do sleep 0.002; done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

report() {
  local label=$1; shift
  local times=()
  for _ in $(seq "$runs"); do times+=("$(time_to_window "$@")"); done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  echo "$label: median $(echo "$sorted" | sed -n "$(((runs + 1) / 2))p") ms, slowest $(echo "$sorted" | tail -1) ms ($runs runs)"
}

report "command panel" "Qor Command Panel"
report "example diagram" "$work/  example.str" -statetra example.str
