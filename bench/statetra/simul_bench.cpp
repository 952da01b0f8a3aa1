// The simulator engine without waiting, steps driven directly: 10 to 10,000 processes, each with
// an exponential generator (mean 10, a seed of its own) and a self-loop 'e' that runs 'n += 1;'.
// Every step after the first takes one event and fires one transition, so the rate of steps is
// the rate of events, and the sizes show how the cost of an event grows with the processes.
// simul_vs_simpy.sh runs the same model in SimPy beside it. Then "Go" with the
// process's and the queue's listing windows open, for a second of the real clock: its firings a
// second against the pauses of 1 ms alone that a second holds, the limit that the pause sets.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/statetra/counting_processes.h"
#include "kelvarin/toplevel.h"
#include "platform/runtime/clock.h"
#include "platform/win32.h"
#include "statetra/stsem.h"
#include "zun/cback.h"
#include "tests/statetra/statetra_support.h"

namespace {

struct Model {
  CppTopLevel* top;
  GraphEditor* editor;
  StateTransSem* rules;

  explicit Model(int processes) {
    top = new CppTopLevel("model");
    editor = new GraphEditor(top, &class_StateTransSem, String(""), 1, 0, 1, 0, String());
    rules = static_cast<StateTransSem*>(editor->semantic());
    benchmodel::placeCountingProcesses(editor, processes);
  }
  ~Model() {
    delete editor;
    delete top;
  }
};

void BM_EngineEvents(benchmark::State& state) {
  Model model(static_cast<int>(state.range(0)));
  model.rules->startSimulation(0);
  model.rules->simulationStep();
  for (auto _ : state) model.rules->simulationStep();
  state.counters["events/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["simulated time"] = model.rules->simulTime();
  model.rules->stopSimulation();
}
BENCHMARK(BM_EngineEvents)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

// One process 'Event tick = 1;' counting on a self-loop, its listing and the queue's open.
void BM_GoFirings(benchmark::State& state) {
  auto* top = new CppTopLevel("go");
  auto* editor = new GraphEditor(top, &class_StateTransSem, String(""), 1, 0, 1, 0, String());
  auto* rules = static_cast<StateTransSem*>(editor->semantic());
  auto* process = sttest::placeIcon<ProcessIcon>(editor, "P", 10, 10, "Event tick = 1; Number n = 0;");
  sttest::joinIcons(editor, process, process, FloatPoint(11, 10), FloatPoint(13, 11), "tick", "n += 1;");
  double firings = 0, seconds = 0;
  // The user's clock: the pause and the stopping timer wait for real.
  platform::Clock::useMonotonic();
  for (auto _ : state) {
    rules->startSimulation(0);
    rules->openIcon(process);
    rules->openIcon(rules->title());
    Cback cb;
    sttest::Timed stop(1000, [&] { rules->stepPressed(cb); });
    const auto start = std::chrono::steady_clock::now();
    rules->goPressed(cb);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    firings += rules->simulTime();
    rules->stopSimulation();
  }
  platform::Clock::useVirtual(platform::kVirtualClockStart);
  state.counters["firings/s"] = firings / seconds;
  delete editor;
  delete top;
}
BENCHMARK(BM_GoFirings)->Iterations(1)->Unit(benchmark::kMillisecond);

// The limit itself: the pauses of 1 ms alone that fit in a second of the real clock.
void BM_PauseLimit(benchmark::State& state) {
  platform::Clock::useMonotonic();
  double pauses = 0, seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
      Sleep(1);
      ++pauses;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  platform::Clock::useVirtual(platform::kVirtualClockStart);
  state.counters["pauses/s"] = pauses / seconds;
}
BENCHMARK(BM_PauseLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
