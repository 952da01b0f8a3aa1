// OrderedCltn and SortedCltn beside std::vector and std::multiset doing the same work on the
// same elements, so that the ratio is visible at each size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "zun/library.h"
#include "zun/orderedc.h"
#include "zun/sortedcl.h"
#include "warmheap.h"

extern Class class_Key;

namespace {

// An element ranked by an int, compared through the virtual compare as every element is.
struct Key : Object {
  QOR_CLASS_MEMBERS(Key)
  int value = 0;
  int compare(const Object& ob) const override {
    const int other = static_cast<const Key&>(ob).value;
    return value < other ? -1 : value > other ? 1 : 0;
  }
  int isEqual(const Object& ob) const override { return compare(ob) == 0; }
};

struct KeyLess {
  bool operator()(const Object* a, const Object* b) const { return a->compare(*b) < 0; }
};

constexpr int kProbes = 1024;

// Random keys built once and shared by every benchmark; their construction is not timed.
Object* const* keys(int n) {
  static std::unique_ptr<Key[]> pool;
  static std::vector<Object*> pointers;
  if (static_cast<int>(pointers.size()) < n + kProbes) {
    pool.reset(new Key[n + kProbes]);
    pointers.clear();
    std::mt19937 random(12345);
    for (int i = 0; i < n + kProbes; ++i) {
      pool[i].value = static_cast<int>(random() % 1000000000u);
      pointers.push_back(&pool[i]);
    }
  }
  return pointers.data();
}

// The n keys after the probes.
Object* const* elements(int n) { return keys(n) + kProbes; }

// The n elements added in rank order: a sorted collection then appends every one.
template <typename C>
void fill(C& c, int n) {
  std::vector<Object*> ranked(elements(n), elements(n) + n);
  std::stable_sort(ranked.begin(), ranked.end(), KeyLess());
  for (Object* ob : ranked) c.add(ob);
}

void OrderedCltn_Add(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  warmHeap();
  Object* const* e = elements(n);
  for (auto _ : state) {
    OrderedCltn c;
    for (int i = 0; i < n; ++i) c.add(e[i]);
    benchmark::DoNotOptimize(c.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void Vector_PushBack(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  warmHeap();
  Object* const* e = elements(n);
  for (auto _ : state) {
    std::vector<Object*> v;
    for (int i = 0; i < n; ++i) v.push_back(e[i]);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

template <typename C>
void readEveryPosition(benchmark::State& state, const C& c, int n) {
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(c[i]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void OrderedCltn_At(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OrderedCltn c;
  fill(c, n);
  readEveryPosition(state, c, n);
}

void SortedCltn_At(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SortedCltn c;
  fill(c, n);
  readEveryPosition(state, c, n);
}

void Vector_At(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Object*> v(elements(n), elements(n) + n);
  readEveryPosition(state, v, n);
}

// Each step takes the first element off and puts it back at the end: the size stays n.
void OrderedCltn_RemoveFirst(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OrderedCltn c;
  fill(c, n);
  for (auto _ : state) c.addLast(c.removeFirst());
  state.SetItemsProcessed(state.iterations());
}

void Vector_EraseFront(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Object*> v(elements(n), elements(n) + n);
  for (auto _ : state) {
    Object* first = v.front();
    v.erase(v.begin());
    v.push_back(first);
  }
  state.SetItemsProcessed(state.iterations());
}

// Each step takes the smallest element off and inserts it again by rank.
void SortedCltn_RemoveFirst(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SortedCltn c;
  fill(c, n);
  for (auto _ : state) c.add(c.removeFirst());
  state.SetItemsProcessed(state.iterations());
}

void Multiset_EraseFirst(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::multiset<Object*, KeyLess> s(elements(n), elements(n) + n);
  for (auto _ : state) {
    Object* first = *s.begin();
    s.erase(s.begin());
    s.insert(first);
  }
  state.SetItemsProcessed(state.iterations());
}

// Each step inserts a random key by rank and then finds and removes it again.
void SortedCltn_Add(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Object* const* probes = keys(n);
  SortedCltn c;
  fill(c, n);
  int p = 0;
  for (auto _ : state) {
    Object* probe = probes[p];
    p = (p + 1) % kProbes;
    c.add(probe);
    c.remove(*probe);
  }
  state.SetItemsProcessed(state.iterations());
}

void Multiset_Insert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Object* const* probes = keys(n);
  std::multiset<Object*, KeyLess> s(elements(n), elements(n) + n);
  int p = 0;
  for (auto _ : state) {
    Object* probe = probes[p];
    p = (p + 1) % kProbes;
    s.insert(probe);
    s.erase(s.find(probe));
  }
  state.SetItemsProcessed(state.iterations());
}

// The same algorithm as SortedCltn on a plain sorted vector.
void SortedVector_Insert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Object* const* probes = keys(n);
  std::vector<Object*> v(elements(n), elements(n) + n);
  std::stable_sort(v.begin(), v.end(), KeyLess());
  int p = 0;
  for (auto _ : state) {
    Object* probe = probes[p];
    p = (p + 1) % kProbes;
    v.insert(std::upper_bound(v.begin(), v.end(), probe, KeyLess()), probe);
    v.erase(std::lower_bound(v.begin(), v.end(), probe, KeyLess()));
  }
  state.SetItemsProcessed(state.iterations());
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000, 1000000}) b->Arg(n);
}

BENCHMARK(OrderedCltn_Add)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Vector_PushBack)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(OrderedCltn_At)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortedCltn_At)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Vector_At)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(OrderedCltn_RemoveFirst)->Apply(sizes);
BENCHMARK(Vector_EraseFront)->Apply(sizes);
BENCHMARK(SortedCltn_RemoveFirst)->Apply(sizes);
BENCHMARK(Multiset_EraseFirst)->Apply(sizes);
BENCHMARK(SortedCltn_Add)->Apply(sizes);
BENCHMARK(Multiset_Insert)->Apply(sizes);
BENCHMARK(SortedVector_Insert)->Apply(sizes);

}  // namespace

QOR_DEFINE_CLASS(Key, Object, 1, QOR_NO_READERS, nullptr)

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The library is started as the program's main does, so the collections' errors exist.
  libraryStart(argc, argv, 0);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return libraryExit(0);
}
