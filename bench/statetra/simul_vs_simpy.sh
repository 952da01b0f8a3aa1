#!/bin/sh
# The simulator engine's events a second (statetra_bench's BM_EngineEvents: 100 processes, each an
# exponential generator of mean 10 and a self-loop that counts) beside the same model in SimPy: 100
# processes, each holding for an exponential interval of mean 10 and counting, run to time 100,000.
# SimPy comes from Debian's python3-simpy (SimPy 2.3, its Simulation API), which the build does not
# need: apt-get install python3-simpy before running this. Both figures are CPU time.
# Usage: simul_vs_simpy.sh BENCH_DIR   (BENCH_DIR: the build's bench/statetra directory)
set -eu
dir=$1
python=${PYTHON:-/usr/bin/python3}
ours=$("$dir/statetra_bench" --benchmark_filter='^BM_EngineEvents$' --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null |
  awk -F, 'NR == 1 {for (i = 1; i <= NF; ++i) if ($i == "\"events/s\"") col = i} /BM_EngineEvents/ {print $col}')
simpy=$("$python" - <<'PYTHON'
import random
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

initialize()
counters = [Counter(i + 1) for i in range(100)]
for c in counters:
    activate(c, c.run())
start = time.process_time()
simulate(until=100000)
print(sum(c.n for c in counters) / (time.process_time() - start))
PYTHON
)
awk -v a="$ours" -v b="$simpy" 'BEGIN {
  printf "engine %12.0f events/s\nSimPy  %12.0f events/s\nratio  %12.3f\n", a, b, a / b }'
