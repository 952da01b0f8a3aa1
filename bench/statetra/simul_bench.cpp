// The simulator engine without waiting, steps driven directly: 10 to 10,000 processes, each with
// an exponential generator (mean 10, a seed of its own) and a self-loop 'e' that runs 'n += 1;'.
// Every step after the first takes one event and fires one transition, so the rate of steps is
// the rate of events, and the sizes show how the cost of an event grows with the processes.
// simul_vs_simpy.sh runs the same model in SimPy beside it. Then "Go" with the
// process's and the queue's listing windows open, for a second of the real clock: its firings a
// second against the pauses of 1 ms alone that a second holds, the limit that the pause sets.
// Last, a run that grows old: a producer raising an event D ahead at every firing, in a run from
// its start, the cost of a step early on and once 20,000 steps have gone by.
#include <benchmark/benchmark.h>

#include <time.h>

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

// The example's producer and consumer: the producer counts on its generator 'tick' (exponential,
// mean 2) and raises 'go' D ahead at each firing; the consumer fires on every 'go' taken. With D
// 100,000 no 'go' is taken in the first 50,000 time units, and the producer's queued events grow
// by one a step: past 20,000 steps it holds 20,000 of them. With D 10 it holds about five. Each
// run starts afresh; the figures are the CPU time per step over the first 1,000 steps and over
// the 1,000 steps from the 20,000th.
void BM_RunGrowingOld(benchmark::State& state) {
  const std::string raise = "made += 1; raise(go, " + std::to_string(state.range(0)) + ");";
  constexpr int kSteps = 21000, kWindow = 1000;
  auto cpu = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
  };
  double early = 0, late = 0, pending = 0;
  for (auto _ : state) {
    auto* top = new CppTopLevel("age");
    auto* editor = new GraphEditor(top, &class_StateTransSem, String(""), 1, 0, 1, 0, String());
    auto* rules = static_cast<StateTransSem*>(editor->semantic());
    auto* producer =
        sttest::placeIcon<ProcessIcon>(editor, "Producer", 2, 2, "Event tick = Exp(2); Event go; Number made = 0;");
    auto* consumer = sttest::placeIcon<ProcessIcon>(editor, "Consumer", 2, 12, "Number level = 0;");
    sttest::joinIcons(editor, producer, producer, FloatPoint(3, 2), FloatPoint(5, 3), "tick", raise.c_str());
    sttest::joinIcons(editor, consumer, consumer, FloatPoint(3, 12), FloatPoint(5, 13), "Producer::go", "level += 1;");
    rules->startSimulation(0);
    double windowStart = cpu();
    for (int step = 1; step <= kSteps; ++step) {
      rules->simulationStep();
      if (step == kWindow) early = (cpu() - windowStart) / kWindow;
      if (step == kSteps - kWindow) {
        pending = rules->eventQueue().size();
        windowStart = cpu();
      }
    }
    late = (cpu() - windowStart) / kWindow;
    rules->stopSimulation();
    delete editor;
    delete top;
  }
  state.counters["us/step first 1000"] = early;
  state.counters["us/step from 20000"] = late;
  state.counters["queued at 20000"] = pending;
}
BENCHMARK(BM_RunGrowingOld)->Arg(10)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
