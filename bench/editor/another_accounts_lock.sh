#!/bin/sh
# The CPU time the user pays for another account's edit lock of about 0.93 MB: the whole program,
# from its start up to the box that refuses a diagram of a sticky folder whose lock that account
# wrote, full of ended editors' numbered names with their records and stamps. The program runs as
# nobody on a private Xvfb; each round is a fresh process, and its time (user and system, all its
# threads, from /proc/PID/stat) is read once it waits at the box, whose title the first round
# shows; a round that waits at any other box (a Warning) ends the script. Needs root and Xvfb.
# Usage: [XVFB_DISPLAY=:N] bench/editor/another_accounts_lock.sh BUILD/bin/qor [ROUNDS]
set -eu
program=$(readlink -f "$1")
rounds=${2:-5}
work=$(mktemp -d)
server=
trap 'rm -rf "$work"; [ -z "$server" ] || kill "$server"' EXIT
# The server picks a display that no other one has, or takes the one XVFB_DISPLAY names (:N).
if [ -n "${XVFB_DISPLAY:-}" ]; then
  Xvfb "$XVFB_DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  display=$XVFB_DISPLAY
  until xdpyinfo -display "$display" >/dev/null 2>&1; do sleep 0.1; done
else
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  server=$!
  while [ ! -s "$work/display" ]; do sleep 0.1; done
  display=:$(cat "$work/display")
fi
folder=$work/shared
mkdir "$folder"
chmod 1777 "$folder" "$work"
# The diagram is the user's own, so that the only box on the way is the one that refuses it.
cp "$(dirname "$0")/../../examples/example.str" "$folder/plan.str"
chown 65534:65534 "$folder/plan.str"
chmod 644 "$folder/plan.str"
# The stored set as the program writes it: 7,500 names, each with the record of an editor that
# has ended (a process number no process has) and its stamp.
awk -v host="$(hostname)" 'BEGIN {
  n = 7500
  printf ":Set.273{16384 %d", 3 * n
  for (i = 0; i < n; ++i) {
    name = "diagram" i ".sta"; record = name "/" host "/999999999"
    text(name); text(record); text("/" record "/" 1000000 + i "/4242")
  }
  printf "}\n"
}
function text(s) {
  if (!written++) printf ":String.17{%d %d \"%s\"}\n", length(s), length(s) + 1, s
  else printf "#2{%d %d \"%s\"}\n", length(s), length(s) + 1, s
}' >"$folder/editfile.qor"
chown 4242:4242 "$folder/editfile.qor"
chmod 644 "$folder/editfile.qor"
echo "lock: $(stat -c %s "$folder/editfile.qor") bytes"
round=0
while [ "$round" -lt "$rounds" ]; do
  (cd "$folder" && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$work" DISPLAY="$display" "$program" -statetra plan.str >/dev/null 2>&1) &
  editor=$!
  # It waits at the box once its time stops growing.
  last=-1
  now=0
  while [ "$now" != "$last" ]; do
    last=$now
    sleep 1
    now=$(sed 's/.*) //' "/proc/$editor/stat" | cut -d' ' -f12,13 | tr ' ' '+' | bc)
  done
  windows=$(xwininfo -root -tree -display "$display" | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p')
  [ "$round" -gt 0 ] || printf '%s\n' "$windows" | sed 's/^/window: /'
  # The time counts up to the refusal only when the refusal's box is the one it waits at.
  if ! printf '%s\n' "$windows" | grep -qx 'Error' || printf '%s\n' "$windows" | grep -qx 'Warning'; then
    echo "round $round: the editor does not wait at the box that refuses the diagram" >&2
    exit 1
  fi
  kill "$editor"
  wait "$editor" 2>/dev/null || true
  echo "$now $(getconf CLK_TCK)" | awk '{printf "round: %.2f s of CPU\n", $1 / $2}'
  round=$((round + 1))
done
