// notifyCallbacks with 1, 10 and 100 plain callbacks registered under the fired reason.
#include <benchmark/benchmark.h>

#include "zun/cback.h"

namespace {

// Never reset between runs: the total is not checked, it only gives each callback a visible
// effect.
int calls = 0;
int count(Cback&) { return ++calls; }

void NotifyCallbacks(benchmark::State& state) {
  const Symbol reason("Bench");
  Object owner;
  for (int i = 0; i < state.range(0); ++i) owner.addCallback(reason, count, nullptr);
  for (auto _ : state) owner.notifyCallbacks(reason, nullptr);
  benchmark::DoNotOptimize(calls);
  // Items are callbacks, not notifications: at Arg(100) one iteration counts as 100, so the rates
  // compare across sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(NotifyCallbacks)->Arg(1)->Arg(10)->Arg(100);
