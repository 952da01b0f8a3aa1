// The simulator engine without waiting, steps driven directly: 100 processes, each with an
// exponential generator (mean 10, a seed of its own) and a self-loop 'e' that runs 'n += 1;'.
// Every step after the first takes one event and fires one transition, so the rate of steps is
// the rate of events. simul_vs_simpy.sh runs the same model in SimPy beside it.
#include <benchmark/benchmark.h>

#include <string>

#include "kelvarin/toplevel.h"
#include "statetra/stsem.h"
#include "tests/statetra/statetra_support.h"

namespace {

constexpr int kProcesses = 100;

struct Model {
  CppTopLevel* top;
  GraphEditor* editor;
  StateTransSem* rules;

  Model() {
    top = new CppTopLevel("model");
    editor = new GraphEditor(top, &class_StateTransSem, String(""), 1, 0, 1, 0, String());
    rules = static_cast<StateTransSem*>(editor->semantic());
    for (int i = 0; i < kProcesses; ++i) {
      const std::string name = "P" + std::to_string(i);
      const std::string declarations = "Event e = Exp(10, " + std::to_string(i + 1) + "); Number n = 0;";
      auto* process = sttest::placeIcon<ProcessIcon>(editor, name.c_str(), 2 + 14 * (i % 10), 2 + 10 * (i / 10),
                                                     declarations.c_str());
      sttest::joinIcons(editor, process, process, FloatPoint(process->x() + 1, process->y()),
                        FloatPoint(process->x() + 3, process->y() + 1), "e", "n += 1;");
    }
  }
  ~Model() {
    delete editor;
    delete top;
  }
};

void BM_EngineEvents(benchmark::State& state) {
  Model model;
  model.rules->startSimulation(0);
  model.rules->simulationStep();
  for (auto _ : state) model.rules->simulationStep();
  state.counters["events/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["simulated time"] = model.rules->simulTime();
  model.rules->stopSimulation();
}
BENCHMARK(BM_EngineEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
