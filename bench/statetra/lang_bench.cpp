// The language interpreter alone, on a process declared 'Number n = 0; Event e = 5; Event go;':
// evaluations of a firing rule and executions of actions, each read from its text every time.
#include <benchmark/benchmark.h>

#include "statetra/stateicon.h"
#include "statetra/stsem.h"

namespace {

struct Interpreter {
  StateTransSem rules;
  ProcessIcon process;
  Interpreter() {
    OrderedCltn labels(16), values(16);
    process.pageParameters(0, labels, values);
    *static_cast<String*>(values.atIndex(0)) = "P";
    *static_cast<String*>(values.atIndex(2)) = "Number n = 0; Event e = 5; Event go;";
    String message;
    int next = 0;
    process.checkParameters(message, labels, values, next);
    process.pageParameters(1, labels, values);
    labels.deleteContents();
    values.deleteContents();
    rules.iconAdded(&process);
    rules.resetRandomSources();
    rules.parseDeclarations(&process);
    rules.setCurrentEvent(String("P::e"));
  }
  ~Interpreter() {
    process.resetVariables();
    rules.iconRemoved(&process);
  }
};

void BM_FiringRule(benchmark::State& state) {
  Interpreter interpreter;
  const String rule("e & n < 100 | n == 3");
  for (auto _ : state) benchmark::DoNotOptimize(interpreter.rules.evaluateFiringRule(&interpreter.process, rule));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiringRule);

void BM_Actions(benchmark::State& state) {
  Interpreter interpreter;
  const String actions("n += 1; raise(go, 2);");
  int sinceEmptied = 0;
  for (auto _ : state) {
    interpreter.rules.executeActions(&interpreter.process, actions);
    // The queue grows by one event a run; it is emptied now and then outside the timing.
    if (++sinceEmptied == 1000) {
      state.PauseTiming();
      interpreter.rules.eventQueue().deleteContents();
      sinceEmptied = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Actions);

}  // namespace
