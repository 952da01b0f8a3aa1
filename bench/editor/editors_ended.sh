#!/usr/bin/env bash
# editors_ended.sh LOOPS EDITORS ROUNDS: runs editors_ended EDITORS ROUNDS beside LOOPS busy shell
# loops, which keep every core busy as a loaded machine's other programs do, and ends the loops
# afterwards. BUILD names the build folder (build/release by default).
set -euo pipefail
cd -P "$(dirname "$0")/../.."
if [ $# -ne 3 ]; then
  echo "usage: $0 LOOPS EDITORS ROUNDS" >&2
  exit 2
fi
loops=()
trap 'kill "${loops[@]}" 2>/dev/null || true' EXIT
for ((i = 0; i < $1; ++i)); do
  (while :; do :; done) &
  loops+=($!)
done
# The loops raise the load average before the rounds begin.
[ "$1" -eq 0 ] || sleep 20
"${BUILD:-build/release}/bench/editor/editors_ended" "$2" "$3"
