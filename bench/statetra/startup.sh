#!/usr/bin/env bash
# Start-up time of the program on a private Xvfb, for the command panel and for the shipped example
# diagram ("-statetra"): from starting "qor" until its window is viewable and until the window shows
# painted content, as the probe reads them from the X server (startup_probe.cpp). Each is started
# RUNS times; the times printed are the median and the slowest.
# Usage: bench/statetra/startup.sh [PROGRAM] [RUNS] [PROBE]
#   PROGRAM defaults to build/release/bin/qor, PROBE to build/bench/bench/statetra/startup_probe
#   (built with the benchmarks, see the README).
set -euo pipefail
program=$(realpath "${1:-build/release/bin/qor}")
runs=${2:-9}
probe=$(realpath "${3:-build/bench/bench/statetra/startup_probe}")
if [ ! -x "$probe" ]; then
  echo "No probe at $probe: build the benchmarks first." >&2
  exit 1
fi
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xwininfo -display "$display" -root >/dev/null 2>&1 && break; sleep 0.1; done
cp "$(dirname "$0")/../../examples/example.str" "$(dirname "$0")/../../examples/example.tvx" "$work"
cd "$work"

# The median and the largest of the numbers on standard input.
summary() {
  sort -n | awk '{ v[NR] = $1 } END { printf "median %.0f ms, slowest %.0f ms", v[int((NR + 1) / 2)], v[NR] }'
}

report() {
  local label=$1 title=$2; shift 2
  local times
  times=$(for _ in $(seq "$runs"); do "$probe" "$display" "$title" "$program" "$@"; done)
  echo "$label ($runs runs): viewable $(cut -d' ' -f1 <<<"$times" | summary);" \
       "painted $(cut -d' ' -f2 <<<"$times" | summary)"
}

report "command panel" "Qor Command Panel"
report "example diagram" "$work/  example.str" -statetra example.str
