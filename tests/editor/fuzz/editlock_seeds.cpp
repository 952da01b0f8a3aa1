// The edit lock fuzz target's seeds and what it does with a lock.
#include "tests/editor/fuzz/editlock_seeds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "editor/editlock.h"
#include "tests/zun/roundtrip.h"
#include "zun/comparisonbudget.h"
#include "zun/date.h"
#include "zun/dictionary.h"
#include "zun/float.h"
#include "zun/heap.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/point.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/str.h"
#include "zun/symbol.h"

namespace {

constexpr uid_t kUser = 65534;      // the account that asks for another account's lock
constexpr uid_t kLockOwner = 4242;  // the account whose lock it then is

std::string hostName() {
  char host[256] = "";
  return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// A lock whose members come in the order given; deletes them.
std::string lockOf(const std::vector<Object*>& members) {
  OrderedCltn sequence;
  for (Object* ob : members) sequence.add(ob);
  const std::string text = storedTextAsSet(sequence);
  sequence.destroyContents();
  return text;
}

// The name, record and stamp this program enters for a.sta, naming process 1, which is no editor.
std::vector<Object*> entered() {
  const std::string record = "a.sta/" + hostName() + "/1";
  return {new String("a.sta"), new String(record.c_str()), new String(("/" + record + "/100/0").c_str())};
}

std::vector<Object*> with(std::vector<Object*> members, const std::vector<Object*>& more, bool before) {
  members.insert(before ? members.begin() : members.end(), more.begin(), more.end());
  return members;
}

// Names that share a hash value (four characters twice fold to nothing), each with its record.
std::vector<Object*> colliding(int count) {
  std::vector<Object*> members;
  for (int i = 0; i < count; ++i) {
    const std::string group = std::to_string(10000 + i).substr(1), name = group + group + "x";
    members.push_back(new String(name.c_str()));
    members.push_back(new String((name + "/" + hostName() + "/1").c_str()));
  }
  return members;
}

// Members of one kind that share the class library's hash value: points (x ^ y), dates
// (day ^ year), floats (the XOR of their halves), symbols (their name's 4-byte groups), and
// entries, entries keyed with entries and sets of one member, which hash as the point they hold.
constexpr int kShared = 0x5a5a;

Object* collidingPoint(int i) { return new Point(i, i ^ kShared); }

Object* collidingFloat(int i) {
  const uint64_t high = 0x40000000u + static_cast<unsigned>(i), bits = high << 32 | (high ^ kShared);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return new Float(value);
}

Object* collidingSymbol(int i) {
  const std::string group = std::to_string(10000 + i).substr(1);
  return new Symbol((group + group + "x").c_str());
}

Object* setOfCollidingPoint(int i) {
  auto* set = new Set(1);
  set->add(collidingPoint(i));
  return set;
}

// Heaps kept in arrival order of the numbers 0 to 4, in the i-th of their orders: equal as a bag,
// unequal as heaps.
Object* heapOfOrder(int i) {
  auto* heap = new Heap(0);
  int numbers[] = {0, 1, 2, 3, 4};
  for (int n = 0; n < i % 120; ++n) std::next_permutation(std::begin(numbers), std::end(numbers));
  for (int n : numbers) heap->add(new Integer(n));
  return heap;
}

// Sets of six members of the values 7 to 12, each of one of five classes that are never equal (a
// number, a point, a date, an exception code, the bits of a float): the i-th of their choices.
Object* setOfClassesOfOneValue(int i) {
  auto* set = new Set(8);
  for (int n = 0, choice = i; n < 6; ++n, choice /= 5) {
    const uint64_t bits = 7 + static_cast<uint64_t>(n);
    double ofBits;
    std::memcpy(&ofBits, &bits, sizeof ofBits);
    Object* const members[] = {new Integer(7 + n), new Point(7 + n, 0), new Date(7 + n, 0),
                               new QorException(7 + n, "", 0), new Float(ofBits)};
    for (int k = 0; k < 5; ++k)
      if (k != choice % 5 || set->add(members[k]) != members[k]) delete members[k];
  }
  return set;
}

Object* setHoldingItself(int i) {
  auto* set = new Set(4);
  set->add(set);
  set->add(new Integer(i % 2));
  return set;
}

const struct {
  const char* name;
  Object* (*member)(int);
} kCollidingKinds[] = {
    {"points", collidingPoint},
    {"dates", [](int i) -> Object* { return new Date(1 + i, (1 + i) ^ kShared); }},
    {"floats", collidingFloat},
    {"symbols", collidingSymbol},
    {"entries", [](int i) -> Object* { return new Assoc(collidingPoint(i), new Integer(i)); }},
    {"entries-of-entries", [](int i) -> Object* { return new Assoc(new Assoc(collidingPoint(i), nil), new Integer(i)); }},
    {"sets", setOfCollidingPoint},
    {"fifo-heaps", heapOfOrder},
    {"sets-of-classes-never-equal", setOfClassesOfOneValue},
    {"sets-holding-themselves", setHoldingItself},
};

std::vector<Object*> collidingOfKind(Object* (*member)(int), int count) {
  std::vector<Object*> members;
  for (int i = 0; i < count; ++i) members.push_back(member(i));
  return members;
}

// Stamps whose records the lock does not hold, as a program that writes no stamps leaves them:
// more than are taken out one by one.
std::vector<Object*> strayStamps(int count) {
  std::vector<Object*> stamps;
  for (int i = 0; i < count; ++i)
    stamps.push_back(new String(("/gone" + std::to_string(i) + ".sta/" + hostName() + "/1/100/0").c_str()));
  return stamps;
}

bool becomes(uid_t account) { return setresgid(account, account, 0) == 0 && setresuid(account, account, 0) == 0; }

}  // namespace

std::vector<FuzzSeed> editLockSeeds() {
  std::vector<Object*> numbers;
  for (int i = 0; i < 200; ++i) numbers.push_back(new Integer(i));
  auto* inner = new Set;
  inner->add(new String("a.sta"));
  Dictionary entries;
  entries.addAssoc(new String("a.sta"), new String(("a.sta/" + hostName() + "/1").c_str()));
  std::vector<FuzzSeed> seeds = {
      {"entered", lockOf(entered())},
      {"number-first", lockOf(with(entered(), {new Integer(7)}, true))},
      {"numbers-after", lockOf(with(entered(), {new Integer(7), new Integer(8)}, false))},
      {"many-numbers", lockOf(with(entered(), numbers, true))},
      {"symbol-entry-set",
       lockOf(with(entered(), {new Symbol("a.sta"), new Assoc(new String("x"), new String("a.sta")), inner}, false))},
      {"dictionary", storedText(entries)},
      {"colliding", lockOf(with(entered(), colliding(70), false))},
      {"stray-stamps-number", lockOf(with(with(entered(), strayStamps(6), false), {new Integer(7)}, false))},
      {"symbol-stray-stamps", lockOf(with(with(entered(), strayStamps(6), false), {new Symbol("a.sta")}, true))},
  };
  for (const auto& kind : kCollidingKinds)
    seeds.push_back({std::string("colliding-") + kind.name, lockOf(with(entered(), collidingOfKind(kind.member, 40), false))});
  entries.destroyContents();
  return seeds;
}

namespace {

// The lock judged as judgeLock says, the bound aside.
void judgeLockOnce(const std::string& lock, const std::string& folder) {
  const std::string lockFile = folder + "/editfile.qor";
  std::ofstream(lockFile, std::ios::binary) << lock;
  String notice;
  const String own((folder + "/a.sta").c_str());
  registerEditedFile(own, notice);
  unregisterEditedFile(own, notice);
  if (geteuid() == 0) {
    std::ofstream(lockFile, std::ios::binary) << lock;
    if (chown(lockFile.c_str(), kLockOwner, kLockOwner) == 0 && chmod(lockFile.c_str(), 0644) == 0 && becomes(kUser)) {
      registerEditedFile(String((folder + "/b.sta").c_str()), notice);
      if (!becomes(0)) _exit(3);
    }
  }
  unlink(lockFile.c_str());
}

}  // namespace

// Each read of a lock is bounded by the objects read, and every object takes a byte at least;
// beside the reads, a judge looks a few names up.
constexpr size_t kStepsPerByte = 64;
constexpr size_t kStepsBeside = 64 * 1024;

void judgeLock(const std::string& lock, const std::string& folder) {
  const ComparisonBudget judged(0, SIZE_MAX / 2);
  judgeLockOnce(lock, folder);
  if (judged.spent() > kStepsPerByte * lock.size() + kStepsBeside) {
    std::fprintf(stderr, "editlock_fuzz: %zu comparisons for a lock of %zu bytes\n", judged.spent(), lock.size());
    std::abort();
  }
}
