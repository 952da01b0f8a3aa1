// The language interpreter alone, on a process declared 'Number n = 0; Event e = 5; Event go;':
// evaluations of a firing rule and executions of actions, each read from its text every time, and
// texts of growing length, whose cost per character must stay the same.
#include <benchmark/benchmark.h>

#include <string>

#include "statetra/stateicon.h"
#include "statetra/stprepared.h"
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

// Texts of n repeated pieces.
std::string repeated(const char* first, const char* piece, int64_t n) {
  std::string text = first;
  for (int64_t i = 1; i < n; ++i) text += piece;
  return text;
}

void BM_LongFiringRule(benchmark::State& state) {
  Interpreter interpreter;
  const String rule(repeated("n", " + n", state.range(0)).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(interpreter.rules.evaluateFiringRule(&interpreter.process, rule));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongFiringRule)->RangeMultiplier(4)->Range(64, 16384)->Complexity();

void BM_LongActions(benchmark::State& state) {
  Interpreter interpreter;
  const String actions(repeated("n += e;", " n += e;", state.range(0)).c_str());
  for (auto _ : state) interpreter.rules.executeActions(&interpreter.process, actions);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongActions)->RangeMultiplier(4)->Range(64, 16384)->Complexity();

// Preparing the actions once and running them, as a simulation's first firing of a link does.
void BM_LongPreparedActions(benchmark::State& state) {
  Interpreter interpreter;
  const String actions(repeated("n += 1;", " n += 1;", state.range(0)).c_str());
  for (auto _ : state) {
    PreparedActions prepared;
    prepared.prepare(actions);
    benchmark::DoNotOptimize(prepared.run(&interpreter.process));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongPreparedActions)->RangeMultiplier(4)->Range(64, 16384)->Complexity();

}  // namespace
