#!/usr/bin/env bash
# What a user pays for a first window, on a private Xvfb: each start is a fresh process, through
# `build/release/bench/statetra/startup_probe`, which gives the time from starting the program until
# its window is viewable and until it shows painted content, and the CPU the whole program used
# until it went idle after that paint. Each figure is printed beside its peer from the same run,
# the commands taking turns, as the least and the median of RUNS starts:
#   - the first window: the command panel beside a bare Xlib window (bare_window), and the command
#     panel as the user's very first start pays it, where no list of font files was kept yet (it
#     cannot be kept at all here: each start asks fontconfig);
#   - a 10 MB text file of 171,376 lines in the text-file editor ("-text") beside xedit (Debian
#     package x11-apps), and a one-line file beside xedit;
#   - diagrams: the shipped two-process example ("-statetra") beside diagrams of 200 and 2,000
#     processes that make_diagram writes.
# A peer that is not installed is left out with a note.
# Usage: bench/statetra/startup.sh [PROGRAM] [RUNS] [PROBE]
#   PROGRAM defaults to build/release/bin/qor, PROBE to build/release/bench/statetra/startup_probe
#   (built with the benchmarks, see the README; bare_window and make_diagram are beside it).
#   STARTUP_DISPLAY=:N chooses the Xvfb's display, a random one from :90 to :189 by default.
set -euo pipefail
program=$(realpath "${1:-build/release/bin/qor}")
runs=${2:-7}
probe=$(realpath "${3:-build/release/bench/statetra/startup_probe}")
tools=$(dirname "$probe")
for tool in "$probe" "$tools/bare_window" "$tools/make_diagram"; do
  if [ ! -x "$tool" ]; then
    echo "No $(basename "$tool") at $tool: build the benchmarks first." >&2
    exit 1
  fi
done
display=${STARTUP_DISPLAY:-:$((90 + RANDOM % 100))}
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xwininfo -display "$display" -root >/dev/null 2>&1 && break; sleep 0.1; done
cp "$(dirname "$0")/../../examples/example.str" "$(dirname "$0")/../../examples/example.tvx" "$work"
cd "$work"

# The text file of the text-file editor's benchmark: numbered lines up to 10 MB and a last one.
awk 'BEGIN { for (i = 0; n < 10000000; ++i) { l = "line " i " of a long file, as a log or a listing has them";
             print l; n += length(l) + 1 } print "needle at the end" }' >ten.txt
echo "one line" >one.txt
"$tools/make_diagram" 200 processes200.str
"$tools/make_diagram" 2000 processes2000.str

# Starts each command of the group RUNS times, the commands taking turns, and prints for each the
# least and the median of each figure. A command is "LABEL|COLOURS|TITLE|PROGRAM ARGUMENTS...",
# COLOURS being what the probe counts as painted (2 for a black-and-white peer).
compare() {
  local times=$work/times
  : >"$times"
  for _ in $(seq "$runs"); do
    local i=0
    for spec in "$@"; do
      local colours title command
      IFS='|' read -r _ colours title command <<<"$spec"
      # shellcheck disable=SC2086  # the command's words are split on purpose
      if line=$("$probe" -colours "$colours" "$display" "$title" $command); then echo "$i $line" >>"$times"; fi
      i=$((i + 1))
    done
  done
  local i=0
  for spec in "$@"; do
    awk -v i="$i" -v label="${spec%%|*}" '
      function show(name, column,   n, k, v, t, j) {
        n = 0
        for (k = 1; k <= count; ++k) v[++n] = value[k, column]
        for (k = 1; k <= n; ++k) for (j = k + 1; j <= n; ++j) if (v[j] < v[k]) { t = v[k]; v[k] = v[j]; v[j] = t }
        printf "  %s %.1f / %.1f ms", name, v[1], v[int((n + 1) / 2)]
      }
      $1 == i { ++count; value[count, 1] = $2; value[count, 2] = $3; value[count, 3] = $4 }
      END {
        if (count == 0) { printf "%-34s no run showed a painted window\n", label; exit }
        printf "%-34s", label
        show("viewable", 1); show("painted", 2); show("CPU to idle", 3)
        printf "  (least / median of %d)\n", count
      }' "$times"
    i=$((i + 1))
  done
}

echo "Load: $(uptime | sed 's/.*load average/load average/'); least / median of $runs starts each"
echo "First window"
compare "command panel|4|Qor Command Panel|$program" \
        "bare Xlib window|4|Bare Xlib Window|$tools/bare_window" \
        "command panel, no font list kept|4|Qor Command Panel|$(command -v env) XDG_CACHE_HOME=/dev/null/none $program"
if command -v xedit >/dev/null; then
  echo "Text file of 10 MB, 171,376 lines"
  compare "text editor|4|$work/  ten.txt|$program -text ten.txt" "xedit|2|xedit|$(command -v xedit) ten.txt"
  echo "Text file of one line"
  compare "text editor|4|$work/  one.txt|$program -text one.txt" "xedit|2|xedit|$(command -v xedit) one.txt"
else
  echo "Text files: xedit (Debian package x11-apps) is not installed; the text editor alone"
  compare "text editor, 10 MB|4|$work/  ten.txt|$program -text ten.txt" \
          "text editor, one line|4|$work/  one.txt|$program -text one.txt"
fi
echo "Diagrams"
compare "example diagram (2 processes)|4|$work/  example.str|$program -statetra example.str" \
        "diagram of 200 processes|4|$work/  processes200.str|$program -statetra processes200.str" \
        "diagram of 2,000 processes|4|$work/  processes2000.str|$program -statetra processes2000.str"
