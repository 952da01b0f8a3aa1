// Set and Dictionary beside std::unordered_set and std::unordered_map doing the same work on the
// same elements, hashed and compared through the same virtual operations; and stored sets and
// dictionaries of texts read back.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zun/dictionary.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/set.h"
#include "zun/storetext.h"
#include "zun/str.h"
#include "warmheap.h"

extern Class class_HashedKey;

namespace {

// An element hashed by an int, as Integer is.
struct HashedKey : Object {
  QOR_CLASS_MEMBERS(HashedKey)
  int value = 0;
  unsigned hashValue() const override { return static_cast<unsigned>(value); }
  int isEqual(const Object& ob) const override {
    return ob.isA() == &class_HashedKey && static_cast<const HashedKey&>(ob).value == value;
  }
};

struct ObjectHash {
  size_t operator()(const Object* ob) const { return ob->hashValue(); }
};
struct ObjectEqual {
  bool operator()(const Object* a, const Object* b) const { return a->isEqual(*b); }
};
using StdSet = std::unordered_set<Object*, ObjectHash, ObjectEqual>;
using StdMap = std::unordered_map<Object*, Object*, ObjectHash, ObjectEqual>;

// n distinct random keys and one entry for each, built once; their construction is not timed.
struct Pool {
  std::unique_ptr<HashedKey[]> keys;
  std::vector<std::unique_ptr<Assoc>> entries;
  int n = 0;
};

const Pool& pool(int n) {
  static Pool p;
  if (p.n >= n) return p;
  p.keys.reset(new HashedKey[n]);
  p.entries.clear();
  std::mt19937 random(4711);
  std::unordered_set<int> used;
  for (int i = 0; i < n; ++i) {
    int v;
    do v = static_cast<int>(random() & 0x7FFFFFFF);
    while (!used.insert(v).second);
    p.keys[i].value = v;
    p.entries.push_back(std::make_unique<Assoc>(&p.keys[i], &p.keys[i]));
  }
  p.n = n;
  return p;
}

Object* keyAt(int i) { return &pool(0).keys[i]; }

void Set_Add(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  warmHeap();
  pool(n);
  for (auto _ : state) {
    Set s;
    for (int i = 0; i < n; ++i) s.add(keyAt(i));
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void UnorderedSet_Insert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  warmHeap();
  pool(n);
  for (auto _ : state) {
    StdSet s;
    for (int i = 0; i < n; ++i) s.insert(keyAt(i));
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Probe p of n: the probes walk every member once, in an order spread over the whole set, so that
// a large set is not measured on a few keys that stay in the cache (7919 is a prime dividing no
// size measured).
int probe(int p, int n) { return static_cast<int>((static_cast<long long>(p) * 7919) % n); }

void Set_Find(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  pool(n);
  Set s;
  for (int i = 0; i < n; ++i) s.add(keyAt(i));
  int p = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.find(*keyAt(probe(p, n))));
    p = (p + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
}

void UnorderedSet_Find(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  pool(n);
  StdSet s;
  for (int i = 0; i < n; ++i) s.insert(keyAt(i));
  int p = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.find(keyAt(probe(p, n))));
    p = (p + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
}

// Each step removes a member and adds it back: the size stays n.
void Set_RemoveAdd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  pool(n);
  Set s;
  for (int i = 0; i < n; ++i) s.add(keyAt(i));
  int p = 0;
  for (auto _ : state) {
    Object* ob = keyAt(probe(p, n));
    s.add(s.remove(*ob));
    p = (p + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
}

void UnorderedSet_EraseInsert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  pool(n);
  StdSet s;
  for (int i = 0; i < n; ++i) s.insert(keyAt(i));
  int p = 0;
  for (auto _ : state) {
    Object* ob = keyAt(probe(p, n));
    s.erase(ob);
    s.insert(ob);
    p = (p + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
}

void Dictionary_Add(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  warmHeap();
  const Pool& entries = pool(n);
  for (auto _ : state) {
    Dictionary d;
    for (int i = 0; i < n; ++i) d.add(entries.entries[i].get());
    benchmark::DoNotOptimize(d.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void UnorderedMap_Emplace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  warmHeap();
  pool(n);
  for (auto _ : state) {
    StdMap m;
    for (int i = 0; i < n; ++i) m.emplace(keyAt(i), keyAt(i));
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

Dictionary* filledDictionary(int n) {
  const Pool& entries = pool(n);
  auto* d = new Dictionary;
  for (int i = 0; i < n; ++i) d->add(entries.entries[i].get());
  return d;
}

void Dictionary_AtKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<Dictionary> d(filledDictionary(n));
  int p = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d->atKey(*keyAt(probe(p, n))));
    p = (p + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
}

void UnorderedMap_At(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  pool(n);
  StdMap m;
  for (int i = 0; i < n; ++i) m.emplace(keyAt(i), keyAt(i));
  int p = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.at(keyAt(probe(p, n))));
    p = (p + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
}

// Each step takes an entry out by its key and adds it back.
void Dictionary_RemoveKeyAdd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<Dictionary> d(filledDictionary(n));
  int p = 0;
  for (auto _ : state) {
    d->add(d->removeKey(*keyAt(probe(p, n))));
    p = (p + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
}

void UnorderedMap_EraseEmplace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  pool(n);
  StdMap m;
  for (int i = 0; i < n; ++i) m.emplace(keyAt(i), keyAt(i));
  int p = 0;
  for (auto _ : state) {
    Object* key = keyAt(probe(p, n));
    m.erase(key);
    m.emplace(key, key);
    p = (p + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
}

// A stored set of n texts, or dictionary of n entries keyed by them, read back: texts numbered as
// a user names things ("name0" ...), or made to share one hash value (four characters twice fold
// to nothing), as a hostile file makes them.
std::string storedTexts(int n, bool dictionary, bool sharingAHash) {
  Dictionary entries;
  Set texts;
  for (int i = 0; i < n; ++i) {
    const std::string group = std::to_string(100000 + i).substr(2);
    auto* text = new String((sharingAHash ? group + group + "x" : "name" + std::to_string(i)).c_str());
    if (dictionary) entries.addAssoc(text, new Integer(i));
    else texts.add(text);
  }
  std::ostringstream out;
  if (dictionary) storeObject(out, entries);
  else storeObject(out, texts);
  entries.destroyContents();
  texts.deleteContents();
  return out.str();
}

void StoredTexts_Read(benchmark::State& state) {
  const std::string stored = storedTexts(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state) {
    std::istringstream in(stored);
    Object* read = readText(in, "");
    benchmark::DoNotOptimize(read);
    read->destroyDeep();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000, 1000000}) b->Arg(n);
}

BENCHMARK(Set_Add)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnorderedSet_Insert)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Set_Find)->Apply(sizes);
BENCHMARK(UnorderedSet_Find)->Apply(sizes);
BENCHMARK(Set_RemoveAdd)->Apply(sizes);
BENCHMARK(UnorderedSet_EraseInsert)->Apply(sizes);
BENCHMARK(Dictionary_Add)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnorderedMap_Emplace)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Dictionary_AtKey)->Apply(sizes);
BENCHMARK(UnorderedMap_At)->Apply(sizes);
BENCHMARK(Dictionary_RemoveKeyAdd)->Apply(sizes);
BENCHMARK(UnorderedMap_EraseEmplace)->Apply(sizes);
BENCHMARK(StoredTexts_Read)
    ->ArgsProduct({{1000, 10000}, {0, 1}, {0, 1}})
    ->ArgNames({"texts", "dictionary", "sharing_a_hash"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

QOR_DEFINE_CLASS(HashedKey, Object, 1, QOR_NO_READERS, nullptr)
