// One case of sets, dictionaries and the edit lock per process, for bench/editor/member_costs.sh to
// count its instructions under callgrind: ordinary members (numbers, numbered names, symbols) added
// one by one and read from their stored forms, the user's own lock of ended editors' numbered names
// entered and left, texts sharing a hash value read and added at once, and locks of numbers that
// crowd one home slot or 8 adjacent ones beside consecutive ones, read and entered, and locks of
// members of each kind whose class library hash values a file made equal (or whose strong hashes
// once were: heaps in arrival order, sets of members of classes never equal, sets holding
// themselves) beside spread ones, entered. Only the work inside countedWork is counted; building the members and the stored forms,
// and freeing what was made, are not.
// Usage: member_costs CASE (member_costs alone lists the cases)
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editlock.h"
#include "kelvarin/loop.h"
#include "platform/win32.h"
#include "zun/date.h"
#include "zun/dictionary.h"
#include "zun/float.h"
#include "zun/heap.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/library.h"
#include "zun/orderedc.h"
#include "zun/point.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"
#include "zun/symbol.h"

// The toolkit's program entry calls the application's main; here the case replaces it.
int userMain(int, char**) { std::abort(); }

namespace {

constexpr int kMembers = 10000;

// The counted part of a case; the name is what the script's callgrind option selects.
__attribute__((noinline)) void countedWork(const std::function<void()>& work) { work(); }

std::string numberedName(int i) { return "name" + std::to_string(i); }

// A group of four characters twice folds to nothing: each text hashes as "x" does, as a hostile
// file makes them.
std::string collidingText(int i) {
  const std::string group = std::to_string(100000 + i).substr(2);
  return group + group + "x";
}

std::vector<Object*> numbers() {
  std::vector<Object*> made;
  for (int i = 0; i < kMembers; ++i) made.push_back(new Integer(i));
  return made;
}

std::vector<Object*> texts(std::string (*text)(int)) {
  std::vector<Object*> made;
  for (int i = 0; i < kMembers; ++i) made.push_back(new String(text(i).c_str()));
  return made;
}

std::vector<Object*> symbols() {
  std::vector<Object*> made;
  for (int i = 0; i < kMembers; ++i) made.push_back(new Symbol(numberedName(i).c_str()));
  return made;
}

void addedOneByOne(std::vector<Object*> members) {
  countedWork([&] {
    Set set;
    for (Object* ob : members) set.add(ob);
  });
  for (Object* ob : members) delete ob;
}

void addedAtOnce(std::vector<Object*> members) {
  OrderedCltn all;
  for (Object* ob : members) all.add(ob);
  countedWork([&] {
    Set set;
    set.addAll(all);
  });
  for (Object* ob : members) delete ob;
}

std::unique_ptr<Set> setOf(const std::vector<Object*>& members) {
  auto set = std::make_unique<Set>();
  for (Object* ob : members) set->add(ob);
  return set;
}

std::unique_ptr<Dictionary> dictionaryOf(const std::vector<Object*>& keys) {
  auto dictionary = std::make_unique<Dictionary>();
  for (size_t i = 0; i < keys.size(); ++i) dictionary->addAssoc(keys[i], new Integer(static_cast<int>(i)));
  return dictionary;
}

std::string storedText(std::unique_ptr<Set> set) {
  std::ostringstream out;
  storeObject(out, *set);
  set.release()->destroyDeep();
  return out.str();
}

// The stored form of a set or dictionary of the members in their order, written without placing
// them: texts that share a hash value, added one by one, would cost the square of their number
// before the case began. A sequence is stored as a set is, a capacity, a count and the members.
std::string storedTextInOrder(const Class& cls, const std::vector<Object*>& members) {
  OrderedCltn sequence;
  for (Object* ob : members) sequence.add(ob);
  std::ostringstream out;
  // Every digit of a number, as a file written by hand may have them.
  out.precision(17);
  storeObject(out, sequence);
  sequence.destroyContents();
  const std::string name = ":OrderedCltn." + std::to_string(class_OrderedCltn.signature()) + "{";
  return out.str().replace(0, name.size(), std::string(":") + cls.name() + "." + std::to_string(cls.signature()) + "{");
}

std::vector<Object*> entriesOf(const std::vector<Object*>& keys) {
  std::vector<Object*> entries;
  for (size_t i = 0; i < keys.size(); ++i) entries.push_back(new Assoc(keys[i], new Integer(static_cast<int>(i))));
  return entries;
}

void readAsText(const std::string& stored) {
  std::istringstream in(stored);
  Object* read = nil;
  countedWork([&] { read = readText(in, ""); });
  read->destroyDeep();
}

void readAsBinary(std::unique_ptr<Set> stored) {
  FILE* file = std::tmpfile();
  int fd = fileno(file);
  storeBinary(&fd, *stored);
  stored.release()->destroyDeep();
  lseek(fd, 0, SEEK_SET);
  Object* read = nil;
  countedWork([&] { read = readBinary(&fd, ""); });
  read->destroyDeep();
  std::fclose(file);
}

// The user's own lock of the stored form given: a diagram entered and given back, each of which
// reads the whole lock, judges the name's holder and writes the lock again.
void ownLockEnteredAndLeft(const std::string& stored) {
  char folder[] = "/tmp/member_costs_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  const std::string lockFile = std::string(folder) + "/editfile.qor";
  std::ofstream(lockFile) << stored;
  const String diagram((std::string(folder) + "/new.sta").c_str());
  bool entered = false;
  countedWork([&] {
    entered = registerEditedFile(diagram).length() == 0;
    unregisterEditedFile(diagram);
  });
  std::remove(lockFile.c_str());
  rmdir(folder);
  if (!entered) std::abort();
}

// The user's own lock of names numbered as a user names diagrams, each with the record and stamp of
// an editor that has ended. The records name a process number above any the system gives (at most
// 2^22), the same at every run: the texts' hash values, and with them the count, do not change
// from run to run.
void ownLockOfNamesEnteredAndLeft(int names) {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  const std::string process = std::string(host) + "/999999999";
  auto lock = std::make_unique<Set>();
  for (int i = 0; i < names; ++i) {
    const std::string name = "diagram" + std::to_string(i) + ".sta", record = name + "/" + process;
    lock->add(new String(name.c_str()));
    lock->add(new String(record.c_str()));
    lock->add(new String(("/" + record + "/" + std::to_string(1000000 + i) + "/" + std::to_string(geteuid())).c_str()));
  }
  ownLockEnteredAndLeft(storedText(std::move(lock)));
}

// Numbers as many as a crowded lock holds (0.73 MB stored), all of one home slot of the table
// they end in (65,536 slots), of 8 adjacent ones, or consecutive, as a lock another program
// filled with numbers holds them.
constexpr int kLockNumbers = 30000;
constexpr int kLockSlots = 65535;

std::vector<Object*> lockNumbers(int homes) {
  std::vector<Object*> made;
  for (int i = 0; i < kLockNumbers; ++i)
    made.push_back(new Integer(homes == 0 ? i : (i / homes + 1) * kLockSlots + i % homes));
  return made;
}

// Members of one kind as many as a crowded lock holds, made to share the class library's hash
// value (crafted) or as a user's members differ (spread). A point hashes as x ^ y, a date as
// day ^ year, a float as the XOR of its halves, a text by its 4-byte groups; a set of one member
// and an entry as their member or key.
enum class Shape { Crafted, Spread };

constexpr unsigned kSharedHash = 0x5a5a5a;

Object* pointOf(int i, Shape shape) {
  return shape == Shape::Crafted ? new Point(i, static_cast<int>(i ^ kSharedHash)) : new Point(i, 0);
}

// A stored date's day of the year is read as written: a file may give any number of days. The
// crafted dates are made as day 1 of years kPlaceholderYear + i, whose stored fields
// craftedDates then rewrites to day i of the year i ^ kSharedHash.
constexpr int kPlaceholderYear = 1000000;

Object* dateOf(int i, Shape shape) {
  return shape == Shape::Spread ? new Date(1 + i % 365, 1900 + i / 365) : new Date(1, kPlaceholderYear + i);
}

std::string craftedDates(std::string stored) {
  const std::string prefix = "1 " + std::to_string(kPlaceholderYear).substr(0, 2);
  for (size_t at = stored.find(prefix); at != std::string::npos; at = stored.find(prefix, at + 1)) {
    const size_t end = stored.find(' ', at + 2);
    const int i = std::stoi(stored.substr(at + 2, end - at - 2)) - kPlaceholderYear;
    const std::string fields = std::to_string(i) + " " + std::to_string(i ^ static_cast<int>(kSharedHash));
    stored.replace(at, end - at, fields);
    at += fields.size() - 1;
  }
  return stored;
}

Object* floatOf(int i, Shape shape) {
  if (shape == Shape::Spread) return new Float(0.5 * i);
  const uint64_t high = 0x40000000u + static_cast<unsigned>(i), bits = high << 32 | (high ^ kSharedHash);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return new Float(value);
}

std::string textOf(int i, Shape shape) { return shape == Shape::Crafted ? collidingText(i) : numberedName(i); }

Object* symbolOf(int i, Shape shape) { return new Symbol(textOf(i, shape).c_str()); }
Object* stringOf(int i, Shape shape) { return new String(textOf(i, shape).c_str()); }
Object* entryOfPoint(int i, Shape shape) { return new Assoc(pointOf(i, shape), new Integer(i)); }
Object* entryOfText(int i, Shape shape) { return new Assoc(stringOf(i, shape), new Integer(i)); }
Object* entryOfEntry(int i, Shape shape) { return new Assoc(new Assoc(pointOf(i, shape), nil), new Integer(i)); }
Object* setOfPoint(int i, Shape shape) {
  auto* set = new Set(1);
  set->add(pointOf(i, shape));
  return set;
}

// Heaps kept in arrival order: of the i-th order of the numbers 0 to 7, each equal to the others
// as a bag and unequal as a heap (crafted), or of i and 1 to 7 (spread).
constexpr int kHeapLength = 8;

Object* heapOf(int i, Shape shape) {
  auto* heap = new Heap(0);
  int numbers[kHeapLength];
  for (int n = 0; n < kHeapLength; ++n) numbers[n] = n;
  if (shape == Shape::Spread) numbers[0] = i;
  else
    for (int n = 0; n < i; ++n) std::next_permutation(std::begin(numbers), std::end(numbers));
  for (int n : numbers) heap->add(new Integer(n));
  return heap;
}

// Sets of six members of six values, each of one of the five classes that are never equal (a
// number, a point, a date, an exception code, the bits of a float), the i-th of their choices
// (crafted), or of six numbers of their own (spread).
Object* setOfClasses(int i, Shape shape) {
  auto* set = new Set(8);
  for (int n = 0, choice = i; n < 6; ++n, choice /= 5) {
    const int value = 7 + n;
    if (shape == Shape::Spread) {
      set->add(new Integer(6 * i + n));
      continue;
    }
    const uint64_t bits = static_cast<uint64_t>(value);
    double ofBits;
    std::memcpy(&ofBits, &bits, sizeof ofBits);
    switch (choice % 5) {
      case 0: set->add(new Integer(value)); break;
      case 1: set->add(new Point(value, 0)); break;
      case 2: set->add(new Date(value, 0)); break;
      case 3: set->add(new QorException(value, "", 0)); break;
      default: set->add(new Float(ofBits)); break;
    }
  }
  return set;
}

// A set that holds itself beside one number: 7 in every set (crafted), or a number of its own.
Object* setHoldingItself(int i, Shape shape) {
  auto* set = new Set(4);
  set->add(set);
  set->add(new Integer(shape == Shape::Crafted ? 7 : i));
  return set;
}

struct Kind {
  const char* name;
  Object* (*member)(int, Shape);
  // As many as a lock of at most 1 MiB holds.
  int count;
};

std::vector<Object*> lockMembers(const Kind& kind, Shape shape) {
  std::vector<Object*> made;
  for (int i = 0; i < kind.count; ++i) made.push_back(kind.member(i, shape));
  return made;
}

const Kind kKinds[] = {{"points", pointOf, kLockNumbers},
                       {"dates", dateOf, kLockNumbers},
                       {"floats", floatOf, kLockNumbers},
                       {"symbols", symbolOf, kLockNumbers},
                       {"entries-of-points", entryOfPoint, kLockNumbers},
                       {"entries-of-texts", entryOfText, 24000},
                       {"entries-of-entries", entryOfEntry, 18000},
                       {"sets-of-one", setOfPoint, kLockNumbers},
                       {"fifo-heaps", heapOf, 14500},
                       {"sets-of-classes", setOfClasses, 8800},
                       {"sets-holding-themselves", setHoldingItself, 8000}};

struct Case {
  std::string name;
  std::function<void()> run;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"numbers-added", [] { addedOneByOne(numbers()); }},
      {"names-added", [] { addedOneByOne(texts(numberedName)); }},
      {"symbols-added", [] { addedOneByOne(symbols()); }},
      {"numbers-read-text", [] { readAsText(storedText(setOf(numbers()))); }},
      {"numbers-read-binary", [] { readAsBinary(setOf(numbers())); }},
      {"names-read-text", [] { readAsText(storedText(setOf(texts(numberedName)))); }},
      {"names-read-binary", [] { readAsBinary(setOf(texts(numberedName))); }},
      {"names-dictionary-read-text", [] { readAsText(storedText(dictionaryOf(texts(numberedName)))); }},
      {"own-lock-2", [] { ownLockOfNamesEnteredAndLeft(2); }},
      {"own-lock-400", [] { ownLockOfNamesEnteredAndLeft(400); }},
      {"colliding-read-text", [] { readAsText(storedTextInOrder(class_Set, texts(collidingText))); }},
      {"colliding-dictionary-read-text",
       [] { readAsText(storedTextInOrder(class_Dictionary, entriesOf(texts(collidingText)))); }},
      {"colliding-added-at-once", [] { addedAtOnce(texts(collidingText)); }},
      {"lock-numbers-consecutive-read-text", [] { readAsText(storedTextInOrder(class_Set, lockNumbers(0))); }},
      {"lock-numbers-one-slot-read-text", [] { readAsText(storedTextInOrder(class_Set, lockNumbers(1))); }},
      {"lock-numbers-8-slots-read-text", [] { readAsText(storedTextInOrder(class_Set, lockNumbers(8))); }},
      {"lock-numbers-consecutive-entered", [] { ownLockEnteredAndLeft(storedTextInOrder(class_Set, lockNumbers(0))); }},
      {"lock-numbers-one-slot-entered", [] { ownLockEnteredAndLeft(storedTextInOrder(class_Set, lockNumbers(1))); }},
      {"lock-numbers-8-slots-entered", [] { ownLockEnteredAndLeft(storedTextInOrder(class_Set, lockNumbers(8))); }},
  };
  static const std::vector<Case> withKinds = [] {
    std::vector<Case> each = all;
    for (const Kind& kind : kKinds)
      for (const Shape shape : {Shape::Crafted, Shape::Spread}) {
        each.push_back({std::string("lock-") + kind.name + (shape == Shape::Crafted ? "-crafted" : "-spread"), [kind, shape] {
                          std::string stored = storedTextInOrder(class_Set, lockMembers(kind, shape));
                          if (kind.member == dateOf && shape == Shape::Crafted) stored = craftedDates(stored);
                          ownLockEnteredAndLeft(stored);
                        }});
      }
    return each;
  }();
  return withKinds;
}

int runCase(int argc, char** argv) {
  exitMainLoop(0);
  for (const Case& c : cases())
    if (argc == 2 && c.name == argv[1]) {
      try {
        c.run();
      } catch (QorException* e) {
        std::fprintf(stderr, "%s: %s\n", c.name.c_str(), e->text());
        delete e;
        return 1;
      }
      return 0;
    }
  for (const Case& c : cases()) std::printf("%s\n", c.name.c_str());
  return argc == 1 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = runCase;
  return runWinMain(argc, argv, WinMain);
}
