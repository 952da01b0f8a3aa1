// Graphics contexts: resolving colour names of each form, and making and sharing 100,000 contexts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "kelvarin/cppgc.h"
#include "kelvarin/loop.h"
#include "platform/win32.h"
#include "zun/library.h"

namespace {

constexpr int kContexts = 100000;

// A name found as written, one found after lower-casing, and the two forms read from the text.
const char* const kColourNames[] = {"red", "drawEditorColor3", "#0A141E", "rgb 10,20,30"};

void resolveColourName(benchmark::State& state) {
  const char* text = kColourNames[state.range(0)];
  const Symbol name(text);
  for (auto _ : state) benchmark::DoNotOptimize(CppGC::resolveColor(name));
  state.SetLabel(text);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(resolveColourName)->DenseRange(0, 3);

// Every change makes a new context: it is entered in the set and its two colours are resolved.
// Contexts live as long as the program, so each run starts from line widths not used before.
void createDistinctContexts(benchmark::State& state) {
  static int nextWidth = 1000;
  for (auto _ : state) {
    CppGC* base = CppGC::defaultContext();
    for (int i = 0; i < kContexts; ++i) benchmark::DoNotOptimize(base->setLineWidth(nextWidth++));
  }
  state.SetItemsProcessed(state.iterations() * kContexts);
}
BENCHMARK(createDistinctContexts)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 holders, each copying a shared context and changing one attribute, as drawing objects
// do: every change finds its answer among a few shared contexts.
void shareContexts(benchmark::State& state) {
  CppGC* base = CppGC::defaultContext()->setForeground(Symbol("blue"));
  for (auto _ : state)
    for (int i = 0; i < kContexts; ++i) benchmark::DoNotOptimize(base->addReference()->setLineWidth(i % 16 + 1));
  state.SetItemsProcessed(state.iterations() * kContexts);
}
BENCHMARK(shareContexts)->Unit(benchmark::kMillisecond);

// The same holders changing two attributes in a row: the context between the two changes is held
// by nobody, so it leaves the set and is made again by the next holder.
void shareThroughUnheldContexts(benchmark::State& state) {
  CppGC* base = CppGC::defaultContext()->setForeground(Symbol("red"));
  for (auto _ : state)
    for (int i = 0; i < kContexts; ++i)
      benchmark::DoNotOptimize(base->addReference()->setLineWidth(i % 16 + 1)->setFunction(6));
  state.SetItemsProcessed(state.iterations() * kContexts);
}
BENCHMARK(shareThroughUnheldContexts)->Unit(benchmark::kMillisecond);

}  // namespace
