// The storage benchmark's graph in plain C++ classes, stored and read back with
// Boost.Serialization's text and binary archives: the reference figures for time per graph and
// peak memory (run each benchmark in a process of its own: bench/zun/run_each.sh).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "childtext.h"
#include "memstreams.h"

namespace reference {

struct Node {
  virtual ~Node() = default;
  template <class Archive>
  void serialize(Archive&, unsigned) {}
};

struct Text : Node {
  std::string value;
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& boost::serialization::base_object<Node>(*this);
    archive& value;
  }
};

struct Number : Node {
  long value = 0;
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& boost::serialization::base_object<Node>(*this);
    archive& value;
  }
};

// Owns its members but the last one, which is the previous group's first Text (shared).
struct Group : Node {
  std::vector<Node*> members;
  bool lastShared = false;
  ~Group() override {
    const size_t owned = members.size() - (lastShared ? 1 : 0);
    for (size_t i = 0; i < owned; ++i) delete members[i];
  }
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& boost::serialization::base_object<Node>(*this);
    archive& members;
    archive& lastShared;
  }
};

}  // namespace reference

BOOST_CLASS_EXPORT(reference::Text)
BOOST_CLASS_EXPORT(reference::Number)
BOOST_CLASS_EXPORT(reference::Group)

namespace {

using reference::Group;
using reference::Number;
using reference::Text;

// The same shape as the library's graph: groups of five Texts, four Numbers and a reference to
// the previous group's first Text, under one root group.
std::unique_ptr<Group> buildGraph(int groups) {
  auto root = std::make_unique<Group>();
  root->members.reserve(groups);
  Text* previous = nullptr;
  for (int g = 0; g < groups; ++g) {
    auto* group = new Group();
    Text* first = nullptr;
    for (int i = 0; i < 5; ++i) {
      auto* t = new Text();
      t->value = "node " + std::to_string(g) + " label " + std::to_string(i);
      if (!first) first = t;
      group->members.push_back(t);
    }
    for (int i = 0; i < 4; ++i) {
      auto* n = new Number();
      n->value = g * 10 + i;
      group->members.push_back(n);
    }
    if (previous) {
      group->members.push_back(previous);
      group->lastShared = true;
    }
    previous = first;
    root->members.push_back(group);
  }
  return root;
}

const Group& graph(const benchmark::State& state) {
  static std::unique_ptr<Group> g;
  static int groups = 0;
  const int wanted = static_cast<int>(state.range(0) / 10);
  if (!g || groups != wanted) {
    g.reset();
    g = buildGraph(wanted);
    groups = wanted;
  }
  return *g;
}

template <class OutArchive>
void store(std::ostream& out, const Group& root) {
  OutArchive archive(out);
  const Group* p = &root;
  archive << p;
}

template <class OutArchive>
std::string stored(const Group& root) {
  std::ostringstream out;
  store<OutArchive>(out, root);
  return out.str();
}

void report(benchmark::State& state, size_t bytes) {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["stored_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

template <class OutArchive>
void Store(benchmark::State& state) {
  const Group& root = graph(state);
  size_t bytes = 0;
  ReusedStream out;
  store<OutArchive>(out, root);  // untimed: the buffer grows to the archive's size once
  for (auto _ : state) {
    out.restart();
    store<OutArchive>(out, root);
    bytes = out.written();
  }
  report(state, bytes);
}

template <class OutArchive, class InArchive>
void Read(benchmark::State& state) {
  const std::string bytes = stored<OutArchive>(graph(state));
  const auto readBack = [&bytes] {
    ViewStream view(bytes);
    std::istream& in = view;  // the archives also take a stream buffer: name the stream
    Group* back = nullptr;
    InArchive archive(in);
    archive >> back;
    return back;
  };
  delete readBack();  // untimed: the heap takes its pages once, as in the library's benchmark
  for (auto _ : state) {
    Group* back = readBack();
    state.PauseTiming();
    delete back;
    state.ResumeTiming();
  }
  report(state, bytes.size());
}

// The library's cold first reads: the text made by a child process, an ordinary string stream,
// each read in a child process of its own.
void TextReadCold(benchmark::State& state) {
  const std::string bytes = textFromChild([&state] { return stored<boost::archive::text_oarchive>(graph(state)); });
  for (auto _ : state) {
    reportColdReads(state, coldReads(kColdReadsPerText, [&bytes] {
                      std::istringstream in(bytes);
                      Group* back = nullptr;
                      boost::archive::text_iarchive archive(in);
                      archive >> back;
                      benchmark::DoNotOptimize(back);
                    }));
  }
  report(state, bytes.size());
}

void graphSizes(benchmark::internal::Benchmark* b) {
  b->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(Store, boost::archive::text_oarchive)->Name("BoostTextStore")->Apply(graphSizes);
BENCHMARK_TEMPLATE(Read, boost::archive::text_oarchive, boost::archive::text_iarchive)
    ->Name("BoostTextRead")
    ->Apply(graphSizes);
BENCHMARK(TextReadCold)
    ->Name("BoostTextReadCold")
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Store, boost::archive::binary_oarchive)->Name("BoostBinaryStore")->Apply(graphSizes);
BENCHMARK_TEMPLATE(Read, boost::archive::binary_oarchive, boost::archive::binary_iarchive)
    ->Name("BoostBinaryRead")
    ->Apply(graphSizes);

}  // namespace
