// Benchmark of storing and reading an object graph of 200,000 objects in both forms: strings,
// numbers, nested collections and shared references, as the system's files hold them.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "zun/integer.h"
#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

namespace {

constexpr int kGroups = 20000;

// 20,000 groups of 10 objects: an OrderedCltn holding five Strings, three Integers and a
// reference to the previous group's first String (a shared object).
OrderedCltn* buildGraph(int& objects) {
  auto* root = new OrderedCltn(kGroups);
  objects = 1;
  String* previous = nullptr;
  for (int g = 0; g < kGroups; ++g) {
    auto* group = new OrderedCltn(16);
    ++objects;
    String* first = nullptr;
    for (int i = 0; i < 5; ++i) {
      auto* s = new String(("node " + std::to_string(g) + " label " + std::to_string(i)).c_str());
      if (!first) first = s;
      group->add(s);
      ++objects;
    }
    for (int i = 0; i < 4; ++i) {
      group->add(new Integer(g * 10 + i));
      ++objects;
    }
    if (previous) group->add(previous);
    previous = first;
    root->add(group);
  }
  return root;
}

struct Graph {
  int objects = 0;
  OrderedCltn* root = buildGraph(objects);
  ~Graph() {
    // Shared strings are reached twice; destroyDeep deletes each object once.
    root->destroyDeep();
  }
};

Graph& graph() {
  static Graph* g = new Graph();
  return *g;
}

void report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["objects/s"] =
      benchmark::Counter(static_cast<double>(graph().objects), benchmark::Counter::kIsIterationInvariantRate);
}

void TextStore(benchmark::State& state) {
  graph();  // built once, outside the timed loop
  size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    storeObject(out, *graph().root);
    bytes = out.str().size();
  }
  report(state, bytes);
}

void TextRead(benchmark::State& state) {
  std::ostringstream out;
  storeObject(out, *graph().root);
  const std::string text = out.str();
  for (auto _ : state) {
    std::istringstream in(text);
    Object* back = readText(in, "OrderedCltn");
    state.PauseTiming();
    back->destroyDeep();
    state.ResumeTiming();
  }
  report(state, text.size());
}

int storedFile() {
  int fd = memfd_create("graph", 0);
  storeBinary(&fd, *graph().root);
  return fd;
}

void BinaryStore(benchmark::State& state) {
  graph();
  size_t bytes = 0;
  for (auto _ : state) {
    int fd = storedFile();
    bytes = static_cast<size_t>(lseek(fd, 0, SEEK_END));
    close(fd);
  }
  report(state, bytes);
}

void BinaryRead(benchmark::State& state) {
  int fd = storedFile();
  const size_t bytes = static_cast<size_t>(lseek(fd, 0, SEEK_END));
  for (auto _ : state) {
    lseek(fd, 0, SEEK_SET);
    Object* back = readBinary(&fd, "OrderedCltn");
    state.PauseTiming();
    back->destroyDeep();
    state.ResumeTiming();
  }
  close(fd);
  report(state, bytes);
}

BENCHMARK(TextStore)->Unit(benchmark::kMillisecond);
BENCHMARK(TextRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryRead)->Unit(benchmark::kMillisecond);

}  // namespace
