// The simulator engine without waiting, steps driven directly: 10 to 10,000 processes, each with
// an exponential generator (mean 10, a seed of its own) and a self-loop 'e' that runs 'n += 1;'.
// Every step after the first takes one event and fires one transition, so the rate of steps is
// the rate of events, and the sizes show how the cost of an event grows with the processes.
// simul_vs_simpy.sh runs the same model in SimPy beside it. Then "Go" for a second of the real
// clock, driven through the run's loop: on one cheap process with its and the queue's listing
// windows open, the simulated time reached against the pauses of 1 ms alone that a second holds,
// the limit that the pace sets; on processes whose firings cost more than the pace, the longest
// stretch the loop went unserved and how late a Stop asked for at one second acted.
// Last, a run that grows old: a producer raising an event D ahead at every firing, in a run from
// its start, the cost of a step early on and once 20,000 steps have gone by.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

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

// A Go of one second as the user drives it, on the real clock: Run Simulation, Go, Stop asked
// for a second after Go, then Quit. A probe timer of the shortest period timers take (10 ms),
// served whenever the loop serves its timers, gives the longest stretch the loop went unserved
// while Go ran.
struct GoSecond {
  double longestGapMs = 0;
  double stopLateMs = 0;
  double simulTime = 0;
};

using SteadyClock = std::chrono::steady_clock;

double millisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct LoopProbe {
  SteadyClock::time_point last;
  double longestGapMs = 0;
};
LoopProbe loopProbe;

void CALLBACK loopServed(HWND, UINT, UINT_PTR, DWORD) {
  const SteadyClock::time_point now = SteadyClock::now();
  loopProbe.longestGapMs = std::max(loopProbe.longestGapMs, millisecondsBetween(loopProbe.last, now));
  loopProbe.last = now;
}

// The listings of the process given, and the queue's, are open during Go.
GoSecond goForASecond(StateTransSem* rules, ProcessIcon* listed) {
  GoSecond seen;
  Cback cb;
  DWORD stopAsked = 0;
  std::unique_ptr<sttest::Timed> stop;
  UINT_PTR probe = 0;
  sttest::Timed go(1, [&] {
    if (listed != nullptr) {
      rules->openIcon(listed);
      rules->openIcon(rules->title());
    }
    stopAsked = GetTickCount() + 1000;
    stop = std::make_unique<sttest::Timed>(1000, [&] {
      seen.stopLateMs = static_cast<double>(GetTickCount() - stopAsked);
      loopServed(nullptr, 0, 0, 0);
      seen.longestGapMs = loopProbe.longestGapMs;
      KillTimer(nullptr, probe);
      rules->stepPressed(cb);
      seen.simulTime = rules->simulTime();
      rules->quitPressed(cb);
    });
    loopProbe = LoopProbe{SteadyClock::now(), 0};
    probe = SetTimer(nullptr, 0, 1, loopServed);
    rules->goPressed(cb);
  });
  rules->runSimulation();
  return seen;
}

// The figures of a Go of one second of the real clock, the first one in the process.
void benchGo(benchmark::State& state, StateTransSem* rules, ProcessIcon* listed) {
  platform::Clock::useMonotonic();
  GoSecond seen;
  for (auto _ : state) seen = goForASecond(rules, listed);
  platform::Clock::useVirtual(platform::kVirtualClockStart);
  state.counters["longest gap ms"] = seen.longestGapMs;
  state.counters["stop late ms"] = seen.stopLateMs;
  state.counters["simulated time"] = seen.simulTime;
}

// One process 'Event tick = 1;' counting on a self-loop, its listing and the queue's open: each
// firing costs far less than the pace, which alone sets the simulated time a second reaches.
void BM_GoCheapFirings(benchmark::State& state) {
  Model model(0);
  auto* process = sttest::placeIcon<ProcessIcon>(model.editor, "P", 10, 10, "Event tick = 1; Number n = 0;");
  sttest::joinIcons(model.editor, process, process, FloatPoint(11, 10), FloatPoint(13, 11), "tick", "n += 1;");
  benchGo(state, model.rules, process);
}
BENCHMARK(BM_GoCheapFirings)->Iterations(1)->Unit(benchmark::kMillisecond);

// N processes 'Event tick = 1; Number k = 0;', each counting on a self-loop whose rule is more
// than its event, so that every event taken has every process's rule evaluated: at 1,500
// processes a firing costs more than the pace's millisecond. Each process leaves for a state of
// its own after three firings, after which the queue runs empty: a Go that served the loop only
// then still ends.
void BM_GoCostlyFirings(benchmark::State& state) {
  Model model(0);
  for (int i = 0; i < state.range(0); ++i) {
    const int col = 2 + 14 * (i % 10), row = 2 + 10 * (i / 10);
    auto* process = sttest::placeIcon<ProcessIcon>(model.editor, ("P" + std::to_string(i)).c_str(), col, row,
                                                   "Event tick = 1; Number k = 0;");
    auto* done = sttest::placeIcon<StateIcon>(model.editor, ("D" + std::to_string(i)).c_str(), col + 8, row);
    sttest::joinIcons(model.editor, process, process, FloatPoint(col + 1, row), FloatPoint(col + 3, row + 1),
                      "tick & k >= 0 & k < 3 & k + 1 > 0", "k += 1;");
    sttest::joinIcons(model.editor, process, done, FloatPoint(col + 4, row + 0.5f), FloatPoint(col + 8, row + 0.5f),
                      "k >= 3");
  }
  benchGo(state, model.rules, nullptr);
}
BENCHMARK(BM_GoCostlyFirings)->Arg(300)->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond);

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
