#!/bin/sh
# The simulator engine's cost of an event (statetra_bench's BM_EngineEvents: N processes, each an
# exponential generator of mean 10 and a self-loop that counts) beside the same model in SimPy: N
# processes, each holding for an exponential interval of mean 10 and counting, about a million
# events a run. N is 10, 100, 1,000 and 10,000; each side runs RUNS times (3 unless set) and the
# table gives the minimum and the median of the CPU time per event, then how many times SimPy's
# median ours is. SimPy comes from Debian's python3-simpy (SimPy 2.3, its Simulation API), which
# the build does not need: apt-get install python3-simpy before running this.
# Usage: simul_vs_simpy.sh BENCH_DIR   (BENCH_DIR: the build's bench/statetra directory)
set -eu
dir=$1
python=${PYTHON:-/usr/bin/python3}
runs=${RUNS:-3}
sizes="10 100 1000 10000"

# min and median of the numbers on standard input, one a line.
stats() { sort -g | awk '{v[NR] = $1} END {printf "%s %s\n", v[1], v[int((NR + 1) / 2)]}'; }

simpy() {
  "$python" - "$1" <<'PYTHON'
import random
import sys
import time
from SimPy.Simulation import Process, activate, hold, initialize, simulate

class Counter(Process):
    def __init__(self, seed):
        Process.__init__(self)
        self.random = random.Random(seed)
        self.n = 0

    def run(self):
        while True:
            yield hold, self, self.random.expovariate(0.1)
            self.n += 1

processes = int(sys.argv[1])
initialize()
counters = [Counter(i + 1) for i in range(processes)]
for c in counters:
    activate(c, c.run())
start = time.process_time()
simulate(until=10000000 / processes)
print((time.process_time() - start) * 1e9 / sum(c.n for c in counters))
PYTHON
}

echo "load: $(uptime)"
printf '%10s %12s %12s %12s %12s %8s\n' processes "ours min" "ours median" "SimPy min" "SimPy median" ratio
for n in $sizes; do
  ours=$("$dir/statetra_bench" --benchmark_filter="^BM_EngineEvents/$n\$" --benchmark_min_time=1 \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=false --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR == 1 {for (i = 1; i <= NF; ++i) if ($i == "cpu_time") col = i}
             /^"BM_EngineEvents\/[0-9]+"/ {print $col}' | stats)
  theirs=$(i=0; while [ "$i" -lt "$runs" ]; do simpy "$n"; i=$((i + 1)); done | stats)
  echo "$n $ours $theirs" | awk '{printf "%10d %9.0f ns %9.0f ns %9.0f ns %9.0f ns %8.2f\n", $1, $2, $3, $4, $5, $5 / $3}'
done
echo "load: $(uptime)"
