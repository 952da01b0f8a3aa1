// Benchmark of storing and reading object graphs of 200,000 and 2,000,000 objects in both forms
// (strings, numbers, nested collections and shared references, as the system's files hold them),
// and of a first text read on a cold heap at 1,000,000 and 2,000,000 objects.
// The time column is the time per graph; the counters give the stored size, the rate and the
// peak memory of the process (run each benchmark in a process of its own: bench/zun/run_each.sh).
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>

#include "zun/integer.h"
#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "childtext.h"
#include "memstreams.h"

namespace {

// groups of 10 objects: an OrderedCltn holding five Strings, four Integers and a reference to the
// previous group's first String (a shared object).
OrderedCltn* buildGraph(int groups) {
  auto* root = new OrderedCltn(groups);
  String* previous = nullptr;
  for (int g = 0; g < groups; ++g) {
    auto* group = new OrderedCltn(16);
    String* first = nullptr;
    for (int i = 0; i < 5; ++i) {
      auto* s = new String(("node " + std::to_string(g) + " label " + std::to_string(i)).c_str());
      if (!first) first = s;
      group->add(s);
    }
    for (int i = 0; i < 4; ++i) group->add(new Integer(g * 10 + i));
    if (previous) group->add(previous);
    previous = first;
    root->add(group);
  }
  return root;
}

// The objects of the graph of this many groups, the root and ten per group: counted, so that the
// process of a cold read never builds the graph (a second per run, and its pages in the peak).
int graphObjects(int groups) { return 1 + 10 * groups; }

int groupsOf(const benchmark::State& state) { return static_cast<int>(state.range(0) / 10); }

struct Graph {
  explicit Graph(int groups) : groups(groups), root(buildGraph(groups)) {}
  ~Graph() {
    // Shared strings are reached twice; destroyDeep deletes each object once.
    root->destroyDeep();
  }
  int groups;
  OrderedCltn* root;
};

// The graph of the benchmark's size (its argument: objects), built outside the timed loop.
Graph& graph(const benchmark::State& state) {
  static std::unique_ptr<Graph> g;
  const int groups = groupsOf(state);
  if (!g || g->groups != groups) {
    g.reset();
    g = std::make_unique<Graph>(groups);
  }
  return *g;
}

double peakMiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["objects/s"] = benchmark::Counter(static_cast<double>(graphObjects(groupsOf(state))),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  state.counters["stored_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = peakMiB();
}

void TextStore(benchmark::State& state) {
  const Graph& g = graph(state);
  size_t bytes = 0;
  ReusedStream out;
  storeObject(out, *g.root);  // untimed: the buffer grows to the text's size once
  for (auto _ : state) {
    out.restart();
    storeObject(out, *g.root);
    bytes = out.written();
  }
  report(state, bytes);
}

void TextRead(benchmark::State& state) {
  std::ostringstream out;
  storeObject(out, *graph(state).root);
  const std::string text = out.str();
  // Untimed: the heap takes the pages of one read's objects once, as the store's buffer grows
  // once. A single pass at 2,000,000 objects would otherwise time first-touch page faults that
  // the 200,000-object passes share among many iterations.
  {
    ViewStream in(text);
    readText(in, "OrderedCltn")->destroyDeep();
  }
  for (auto _ : state) {
    ViewStream in(text);
    Object* back = readText(in, "OrderedCltn");
    state.PauseTiming();
    back->destroyDeep();
    state.ResumeTiming();
  }
  report(state, text.size());
}

// First reads from an ordinary string stream, as a program reads a file it has just opened: the
// text comes from a child process, so the heap has held no object yet, nothing is read in place,
// and each read runs in a child process of its own (see coldReads).
void TextReadCold(benchmark::State& state) {
  const std::string text = textFromChild([&state] {
    std::ostringstream out;
    storeObject(out, *graph(state).root);
    return out.str();
  });
  for (auto _ : state) {
    reportColdReads(state, coldReads(kColdReadsPerText, [&text] {
                      std::istringstream in(text);
                      benchmark::DoNotOptimize(readText(in, "OrderedCltn"));
                    }));
  }
  report(state, text.size());
}

int storedFile(const Graph& g) {
  int fd = memfd_create("graph", 0);
  storeBinary(&fd, *g.root);
  return fd;
}

void BinaryStore(benchmark::State& state) {
  const Graph& g = graph(state);
  size_t bytes = 0;
  for (auto _ : state) {
    int fd = storedFile(g);
    bytes = static_cast<size_t>(lseek(fd, 0, SEEK_END));
    close(fd);
  }
  report(state, bytes);
}

void BinaryRead(benchmark::State& state) {
  int fd = storedFile(graph(state));
  const size_t bytes = static_cast<size_t>(lseek(fd, 0, SEEK_END));
  lseek(fd, 0, SEEK_SET);
  readBinary(&fd, "OrderedCltn")->destroyDeep();  // untimed: the heap takes its pages once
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

void graphSizes(benchmark::internal::Benchmark* b) {
  b->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(TextStore)->Apply(graphSizes);
BENCHMARK(TextRead)->Apply(graphSizes);
BENCHMARK(TextReadCold)->Arg(1000000)->Arg(2000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryStore)->Apply(graphSizes);
BENCHMARK(BinaryRead)->Apply(graphSizes);

}  // namespace
