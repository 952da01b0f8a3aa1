// Set and IdentSet: capacities and growth, probe chains that wrap past slot 0 under random adds
// and removes, the refusals, walks, set operations, deletion and the stored forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "roundtrip.h"
#include "zun/date.h"
#include "zun/float.h"
#include "zun/floatpoint.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/point.h"
#include "zun/set.h"
#include "zun/str.h"
#include "zun/symbol.h"

namespace {

// A part whose release fails, as a destructor that raises would.
struct FailingPart : Object {
  QOR_CLASS_MEMBERS(FailingPart)
  void destroyContents() override { ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "FAILED", "", "", ""); }
};

}  // namespace

QOR_DEFINE_CLASS(FailingPart, Object, 1, QOR_NO_READERS, nullptr)

namespace {

// Integers 0 .. n - 1 at stable addresses.
std::vector<std::unique_ptr<Integer>> integers(int n) {
  std::vector<std::unique_ptr<Integer>> numbers;
  for (int i = 0; i < n; ++i) numbers.push_back(std::make_unique<Integer>(i));
  return numbers;
}

TEST(Set, CapacityIsThePowerOfTwoNotBelowTheRequest) {
  const struct {
    unsigned requested, capacity, slots;
  } rows[] = {{1, 1, 2}, {5, 8, 16}, {16, 16, 32}, {17, 32, 64}};
  for (const auto& row : rows) {
    Set s(row.requested);
    EXPECT_EQ(s.capacity(), row.capacity) << row.requested;
    EXPECT_EQ(s.tableSize(), row.slots) << row.requested;
  }
  EXPECT_EQ(raisedBy([] { Set s(0); }).message,
            "[ALLOCSIZE] Negative or zero object allocation size requested: Set::setCapacity()");
  // Beyond 2^29 no table size is counted; up to it, the allocator refuses what it cannot describe.
  for (unsigned requested : {0x80000001u, 0x80000000u, 0x20000001u, 0x20000000u})
    EXPECT_EQ(raisedBy([=] { Set s(requested); }).code, ALLOCFAIL) << requested;
}

TEST(Set, GrowsOnTheMemberBeyondItsCapacity) {
  Set s(16);
  auto numbers = integers(17);
  for (int i = 0; i < 16; ++i) s.add(numbers[i].get());
  EXPECT_EQ(s.capacity(), 16u);
  s.add(numbers[16].get());
  EXPECT_EQ(s.capacity(), 32u);
  EXPECT_EQ(s.tableSize(), 64u);
  for (auto& n : numbers) EXPECT_EQ(s.find(*n), n.get());
  s.reSize(5);
  EXPECT_EQ(s.capacity(), 32u);
  EXPECT_EQ(s.size(), 17u);
}

// A member changed after it was added may come to equal another; growing re-placed each member
// by probing for an equal one, so one of the two overwrote the other's slot and was lost.
TEST(Set, GrowingKeepsMembersThatBecameEqualRegression) {
  Set s(2);
  Integer one(1), two(2), three(3);
  s.add(&one);
  s.add(&two);
  two.value(1);
  s.add(&three);
  ASSERT_EQ(s.capacity(), 4u);
  EXPECT_EQ(s.size(), 3u);
  std::vector<Object*> held;
  for (int i = 0; i < static_cast<int>(s.tableSize()); ++i)
    if (s.slotAt(i) != nil) held.push_back(s.slotAt(i));
  EXPECT_EQ(held.size(), 3u);
  for (Object* member : {static_cast<Object*>(&one), static_cast<Object*>(&two), static_cast<Object*>(&three)})
    EXPECT_NE(std::find(held.begin(), held.end(), member), held.end());
}

// Counted hashes to rank * 31 + tag, so in a table of 32 slots (divisor 31) the tag alone picks
// the home slot: tags 0, 1 and 30 crowd the slots around 0 and push probe chains past it.
TEST(Set, RandomAddsAndRemovesKeepEveryProbeChainIntact) {
  const int homes[] = {0, 1, 30, 0, 1};
  std::vector<std::unique_ptr<Counted>> pool;
  for (int rank = 0; rank < 14; ++rank) pool.push_back(std::make_unique<Counted>(rank, homes[rank % 5]));
  std::mt19937 random(20240601);
  Set s(16);
  std::map<Counted*, bool> in;
  bool wrapped = false;
  for (int step = 0; step < 4000; ++step) {
    Counted* ob = pool[random() % pool.size()].get();
    if (in[ob]) {
      ASSERT_EQ(s.remove(Counted(ob->rank, ob->tag)), ob);
    } else {
      ASSERT_EQ(s.add(ob), ob);
    }
    in[ob] = !in[ob];
    wrapped = wrapped || s.slotAt(static_cast<int>(s.tableSize()) - 1) != nil;
    unsigned members = 0;
    for (const auto& [candidate, present] : in) {
      ASSERT_EQ(s.find(*candidate), present ? candidate : nil) << "step " << step;
      ASSERT_EQ(s.includes(*candidate), present);
      members += present;
    }
    ASSERT_EQ(s.size(), members);
    ASSERT_EQ(s.capacity(), 16u);
  }
  // The last slot is reached only by a chain that wrapped from slot 0.
  EXPECT_TRUE(wrapped);
}

// Each way of copying a set gives the copy its own record of where its members were placed:
// members taken out of the copy one by one leave every other one found, and the original whole.
TEST(Set, CopiesRemoveThroughTheirOwnProbeChains) {
  const int homes[] = {30, 0, 1};
  std::vector<std::unique_ptr<Counted>> pool;
  for (int rank = 0; rank < 12; ++rank) pool.push_back(std::make_unique<Counted>(rank, homes[rank % 3]));
  Set original(16);
  for (auto& c : pool) original.add(c.get());
  Set constructed(original);
  Set assigned(2);
  assigned = original;
  std::unique_ptr<Set> shallow(static_cast<Set*>(original.copyShallow()));
  const std::pair<const char*, Set*> copies[] = {
      {"constructed", &constructed}, {"assigned", &assigned}, {"copyShallow", shallow.get()}};
  for (const auto& [how, copy] : copies) {
    std::vector<bool> held(pool.size(), true);
    for (size_t n = 0; n < pool.size(); ++n) {
      const size_t gone = n * 5 % pool.size();
      ASSERT_EQ(copy->remove(Counted(pool[gone]->rank, pool[gone]->tag)), pool[gone].get()) << how;
      held[gone] = false;
      for (size_t i = 0; i < pool.size(); ++i)
        ASSERT_EQ(copy->find(*pool[i]), held[i] ? pool[i].get() : nil) << how << " after " << n;
    }
  }
  EXPECT_EQ(original.size(), pool.size());
  for (auto& c : pool) EXPECT_EQ(original.find(*c), c.get());
}

TEST(Set, NilAndEqualObjectsAddNothing) {
  Set s;
  EXPECT_EQ(s.add(nil), nil);
  EXPECT_EQ(s.size(), 0u);
  String a("a"), otherA("a");
  EXPECT_EQ(s.add(&a), &a);
  EXPECT_EQ(s.add(&otherA), &a);
  EXPECT_EQ(s.size(), 1u);
  EXPECT_EQ(s.occurrencesOf(otherA), 1u);
  EXPECT_EQ(s.occurrencesOf(String("b")), 0u);
  // The member removed is the one held, found through an equal object.
  EXPECT_EQ(s.remove(otherA), &a);

  IdentSet ident;
  ident.add(&a);
  EXPECT_EQ(ident.add(&otherA), &otherA);
  EXPECT_EQ(ident.size(), 2u);
  EXPECT_EQ(ident.find(String("a")), nil);
}

TEST(Set, RefusalsAndRemovingANonMember) {
  Set s;
  Integer five(5);
  const struct {
    std::function<void()> call;
    const char* message;
  } rows[] = {
      {[&] { s.remove(five); }, "[REMOVEERR] Tried to remove object not in collection: Set::remove(5)"},
      {[&] { s.removeSame(five); }, "[ILLEGALMETHOD] Should not implement method Set::removeSame()"},
      {[&] { s.replace(five, &five); }, "[ILLEGALMETHOD] Should not implement method Set::replace()"},
      {[&] { s.replaceSame(five, &five); }, "[ILLEGALMETHOD] Should not implement method Set::replaceSame()"},
  };
  for (const auto& row : rows) EXPECT_EQ(raisedBy(row.call).message, row.message);
}

TEST(Set, RemovingTheCurrentMemberDuringAWalkIsAnError) {
  Set s;
  auto numbers = integers(3);
  for (auto& n : numbers) s.add(n.get());
  Iterator it(s);
  Object* current = it.next();
  s.remove(*current);
  const Raised r = raisedBy([&] { it.next(); });
  EXPECT_EQ(r.code, ITEREMOVE);
  // Walks visit the slots in order.
  std::vector<Object*> inSlotOrder;
  for (int i = 0; i < static_cast<int>(s.tableSize()); ++i)
    if (s.slotAt(i) != nil) inSlotOrder.push_back(s.slotAt(i));
  EXPECT_EQ(walk(s), inSlotOrder);
}

TEST(Set, EqualityAndTheSetOperations) {
  auto numbers = integers(5);
  Set a, b;
  for (int i : {0, 1, 2, 3}) a.add(numbers[i].get());
  for (int i : {4, 3, 2}) b.add(numbers[i].get());
  const auto members = [&](const Set& s) {
    std::vector<int> values;
    for (auto& n : numbers)
      if (s.find(*n) == n.get()) values.push_back(n->value());
    return values;
  };
  EXPECT_EQ(members(a.intersectionWith(b)), (std::vector<int>{2, 3}));
  EXPECT_EQ(members(a.unionWith(b)), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(members(a.differenceWith(b)), (std::vector<int>{0, 1}));
  EXPECT_EQ(members(a.symmetricDifferenceWith(b)), (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(a.size(), 4u);

  // Order of arrival and slot positions do not matter; the species does.
  Set reversed(64);
  for (int i : {3, 2, 1, 0}) reversed.add(new Integer(i));
  EXPECT_TRUE(a.isEqual(reversed));
  EXPECT_EQ(a.hashValue(), reversed.hashValue());
  IdentSet ident;
  for (int i : {0, 1, 2, 3}) ident.add(numbers[i].get());
  EXPECT_FALSE(a.isEqual(ident));
  reversed.deleteContents();
}

TEST(Set, DeletionReachesEachMemberOnce) {
  const CountedScope scope;
  Set* s = new Set(4);
  for (int i = 0; i < 9; ++i) s->add(new Counted(i));
  Set* copy = static_cast<Set*>(s->deepCopy());
  EXPECT_EQ(scope.liveSince(), 18);
  s->deleteContents();
  EXPECT_EQ(s->size(), 0u);
  delete s;
  copy->destroyDeep();
  EXPECT_EQ(scope.liveSince(), 0);
  EXPECT_TRUE(scope.noDoubleDeletion());
}

// Deep destruction collects into one identity set; a destruction that fails midway must not leave
// that set behind for the next one.
TEST(Set, DeepDestructionAfterAFailedOneStartsAfreshRegression) {
  const CountedScope scope;
  FailingPart failing;
  EXPECT_EQ(raisedBy([&] { failing.destroyDeep(); }).code, FREEFORMERR);
  Set* s = new Set;
  s->add(new Counted(1));
  s->destroyDeep();
  EXPECT_EQ(scope.liveSince(), 0);
  EXPECT_TRUE(validObject(&failing));
}

TEST(Set, StoredFormsReadBackWithTheClassPlacement) {
  String a("a"), otherA("a"), b("b");
  Set set;
  set.add(&a);
  set.add(&b);
  IdentSet ident;
  ident.add(&a);
  ident.add(&otherA);
  for (const Set* original : {static_cast<const Set*>(&set), static_cast<const Set*>(&ident)}) {
    const std::string text = storedText(*original);
    BinaryStore binary(*original);
    for (Object* read : {readBackText(text), binary.readBack()}) {
      ASSERT_TRUE(read->isMemberOf(*original->isA())) << text;
      Set* copy = static_cast<Set*>(read);
      EXPECT_EQ(copy->size(), original->size()) << text;
      EXPECT_EQ(copy->capacity(), original->capacity());
      // An identity set read back holds new objects, found only by themselves.
      EXPECT_EQ(copy->includes(a), original == &set);
      EXPECT_EQ(storedText(*copy), text);
      copy->deleteContents();
      delete copy;
    }
  }
}

// The members a walk meets: a member placed over another is lost to it, whatever the count says.
unsigned membersWalked(const Collection& c) {
  unsigned n = 0;
  Iterator it(c);
  while (it.next() != nullptr) ++n;
  return n;
}

// Texts that differ only in digits may share one hash value. A stored set of them (the edit lock
// of a folder of many diagrams) is read into the table that adding its members one by one makes,
// duplicates dropped, also when it grows while it is read and after a member of another kind.
TEST(Set, StoredTextsSharingAHashValueReadIntoTheTableThatAddingMakes) {
  struct Case {
    const char* what;
    bool duplicates;
    int number;  // 0 for none
  };
  // 7 is stored before the texts, 16000 after them.
  for (const Case& c : {Case{"texts", false, 0}, Case{"duplicated texts", true, 0},
                        Case{"a number, then duplicated texts", true, 7}, Case{"duplicated texts, then a number", true, 16000}}) {
    Set original;
    // A group of four characters twice folds to nothing: each text hashes as "x" does.
    for (int i = 0; i < 5000; ++i) {
      const std::string group = std::to_string(10000 + i).substr(1);
      original.add(new String((group + group + "x").c_str()));
    }
    if (c.number != 0) original.add(new Integer(c.number));
    std::string text = storedText(original);
    std::vector<Object*> written;
    Iterator it(original);
    while (Object* ob = it.next()) written.push_back(ob);
    ASSERT_EQ(written.front()->isMemberOf(class_Integer), c.number == 7) << c.what;
    // Now and then a text written again in place of the next one.
    std::vector<const Object*> stream(written.begin(), written.end());
    for (size_t k = 1; c.duplicates && k < written.size(); k += 97) {
      if (!written[k]->isMemberOf(class_String) || !written[k - 1]->isMemberOf(class_String)) continue;
      const std::string was = static_cast<String*>(written[k])->chars();
      text.replace(text.find('"' + was + '"'), was.size() + 2, '"' + std::string(static_cast<String*>(written[k - 1])->chars()) + '"');
      stream[k] = written[k - 1];
    }
    // A stored capacity is read as a hint of at most 4096: the set grows while it is read.
    Set expected(std::min(original.capacity(), 4096u));
    for (const Object* ob : stream) expected.add(const_cast<Object*>(ob));
    ASSERT_GT(expected.size(), 4096u) << c.what;
    const unsigned distinct = static_cast<unsigned>(std::set<const Object*>(stream.begin(), stream.end()).size());
    ASSERT_EQ(membersWalked(expected), distinct) << c.what;
    std::vector<Object*> read{readBackText(text)};
    if (!c.duplicates) read.push_back(BinaryStore(original).readBack());
    for (Object* copy : read) {
      Set* set = QOR_CAST(Set, copy);
      EXPECT_EQ(set->size(), distinct) << c.what;
      EXPECT_EQ(membersWalked(*set), distinct) << c.what;
      EXPECT_EQ(storedText(*set), storedText(expected)) << c.what;
      set->deleteContents();
      delete set;
    }
    original.deleteContents();
  }
}

// Another collection's members are placed as adding each one does: texts that share a hash value
// among texts already held, equal texts that are other objects, a number held before them, and an
// entry keyed by a text that comes later, which the entry then stands for.
TEST(Set, AddAllPlacesTextsSharingAHashValueAsAddingEachDoes) {
  std::vector<std::unique_ptr<Object>> objects;
  std::vector<Object*> texts;
  for (int i = 0; i < 3000; ++i) {
    const std::string group = std::to_string(10000 + i % 2500).substr(1);
    objects.push_back(std::make_unique<String>((group + group + "x").c_str()));
    texts.push_back(objects.back().get());
  }
  Assoc entry(objects[2000].get(), nil);
  for (const bool others : {false, true}) {
    OrderedCltn members;
    for (size_t i = 0; i < texts.size(); ++i) {
      members.add(texts[i]);
      if (others && i == 100) members.add(&entry);
    }
    Set byAll(16), byEach(16);
    for (Set* set : {&byAll, &byEach}) {
      set->add(texts[7]);
      if (others) set->add(objects.emplace_back(std::make_unique<Integer>(7)).get());
    }
    byAll.addAll(members);
    for (unsigned i = 0; i < members.size(); ++i) byEach.add(members.atIndex(static_cast<int>(i)));
    EXPECT_EQ(byAll.size(), others ? 2501u : 2500u);
    EXPECT_EQ(membersWalked(byAll), byAll.size());
    EXPECT_EQ(storedText(byAll), storedText(byEach)) << others;
  }
}

// A name whose symbol and text share a home in a table of that many homes; empty when none is found.
std::string nameSharingAHomeWithItsSymbol(unsigned homes) {
  for (int k = 0; k < 100000; ++k) {
    const std::string candidate = "pair" + std::to_string(k);
    if (Symbol(candidate.c_str()).hashValue() % homes == String(candidate.c_str()).hashValue() % homes) return candidate;
  }
  return std::string();
}

// A symbol matches a text of its characters, not the other way round: where the two share a home,
// adding one by one keeps the symbol alone when it comes first, and both when the text does.
// Many members at once land as adding each does, also once texts sharing a hash value have made
// the placement find its texts by their characters: a stored set, read in either form, and
// another collection added kept both.
TEST(Set, ASymbolAndATextOfItsCharactersLandAsAddingEachDoes) {
  constexpr unsigned kCapacity = 512;
  const unsigned homes = 2 * kCapacity - 1;
  const std::string name = nameSharingAHomeWithItsSymbol(homes);
  ASSERT_FALSE(name.empty());
  const struct {
    const char* what;
    bool symbolFirst;
    unsigned pairKept;
  } rows[] = {{"a symbol, then a text of its characters", true, 1}, {"a text, then a symbol of its characters", false, 2}};
  for (const auto& row : rows) {
    std::vector<std::unique_ptr<Object>> objects;
    // A group of four characters twice folds to nothing: each text hashes as "x" does, and the
    // last of them walk a long run.
    for (int i = 0; i < 258; ++i) {
      const std::string group = std::to_string(10000 + i).substr(1);
      objects.push_back(std::make_unique<String>((group + group + "x").c_str()));
    }
    std::unique_ptr<Object> symbol = std::make_unique<Symbol>(name.c_str());
    std::unique_ptr<Object> text = std::make_unique<String>(name.c_str());
    objects.push_back(std::move(row.symbolFirst ? symbol : text));
    objects.push_back(std::move(row.symbolFirst ? text : symbol));
    OrderedCltn sequence(kCapacity);
    Set byEach(kCapacity), byAll(kCapacity);
    for (const auto& ob : objects) {
      sequence.add(ob.get());
      byEach.add(ob.get());
    }
    ASSERT_EQ(byEach.size(), 258 + row.pairKept) << row.what;
    byAll.addAll(sequence);
    EXPECT_EQ(storedText(byAll), storedText(byEach)) << row.what;
    for (Object* read : {readBackText(storedTextAsSet(sequence)), BinaryStore(storedBytesAsSet(sequence)).readBack()}) {
      EXPECT_EQ(read->size(), byEach.size()) << row.what;
      EXPECT_EQ(storedText(*read), storedText(byEach)) << row.what;
      read->destroyDeep();
    }
  }
}

// Members of any kind crowding round one home (numbers a multiple of the table's size apart, as a
// hostile lock holds them) are placed in step with their number once one walks a long run, and
// land as adding each does: equal numbers that are other objects, an entry keyed with a number
// held before it and one held after it, a symbol and a text of its characters either way round,
// and a set, whose equality reaches into its members, with an equal one after it.
TEST(Set, MembersOfAnyKindCrowdingOneHomeLandAsAddingEachDoes) {
  constexpr unsigned kCapacity = 512;
  const unsigned homes = 2 * kCapacity - 1;
  const std::string name = nameSharingAHomeWithItsSymbol(homes);
  ASSERT_FALSE(name.empty());
  const int home = static_cast<int>(String(name.c_str()).hashValue() % homes);
  // A set of one number hashes as 1 ^ the number.
  const int inSet = home ^ 1;
  for (const bool symbolFirst : {true, false}) {
    SCOPED_TRACE(symbolFirst ? "the symbol first" : "the text first");
    std::vector<std::unique_ptr<Object>> objects;
    const auto made = [&objects](Object* ob) { return objects.emplace_back(ob).get(); };
    const auto crowded = [&](int k) { return made(new Integer(home + k * static_cast<int>(homes))); };
    const auto setOf = [&](int number) {
      auto* set = new Set;
      set->add(made(new Integer(number)));
      return made(set);
    };
    OrderedCltn sequence(kCapacity);
    for (int k = 0; k < 300; ++k) sequence.add(crowded(k));
    for (Object* ob : {crowded(5), made(new Assoc(crowded(7), nil)), made(new Assoc(crowded(400), nil)), crowded(400),
                       setOf(inSet), setOf(inSet)})
      sequence.add(ob);
    Object* symbol = made(new Symbol(name.c_str()));
    Object* text = made(new String(name.c_str()));
    sequence.add(symbolFirst ? symbol : text);
    sequence.add(symbolFirst ? text : symbol);
    Set byEach(kCapacity), byAll(kCapacity);
    for (unsigned i = 0; i < sequence.size(); ++i) byEach.add(sequence.atIndex(static_cast<int>(i)));
    ASSERT_EQ(byEach.size(), 300u + 3 + (symbolFirst ? 1 : 2));
    ASSERT_EQ(byEach.capacity(), kCapacity);
    byAll.addAll(sequence);
    EXPECT_EQ(storedText(byAll), storedText(byEach));
    for (Object* read : {readBackText(storedTextAsSet(sequence)), BinaryStore(storedBytesAsSet(sequence)).readBack()}) {
      EXPECT_EQ(read->size(), byEach.size());
      EXPECT_EQ(storedText(*read), storedText(byEach));
      read->destroyDeep();
    }
  }
}

// Of a symbol and a text of its characters in one home, the nearer to the home is the member a
// text of those characters finds, as adding's probe meets it first. The text comes nearer when it
// was added first, the symbol when a growth turned them round: growth places the members again
// from the old table's last slot down, so that the one that lay higher in the smaller table lies
// nearer in the larger. A stored set holding the text once more, read once texts sharing a hash
// value have the placement find texts by their characters, drops it for that member, which the
// graph's other use of the text (here an entry's value) then is.
TEST(Set, OfTwoMembersMatchingATextTheOneNearerItsHomeStandsForIt) {
  constexpr unsigned kSmall = 256;  // the stored capacity: the members make it grow to 512
  const unsigned smallHomes = 2 * kSmall - 1, largeHomes = 4 * kSmall - 1;
  // Names whose symbol and text share a home in the larger table, the symbol's home in the smaller
  // one lying above the text's, and below it.
  std::string symbolAbove, symbolBelow;
  for (int k = 0; k < 100000 && (symbolAbove.empty() || symbolBelow.empty()); ++k) {
    const std::string candidate = "near" + std::to_string(k);
    const unsigned symbol = Symbol(candidate.c_str()).hashValue(), text = String(candidate.c_str()).hashValue();
    if (symbol % largeHomes != text % largeHomes || symbol % smallHomes == text % smallHomes) continue;
    std::string& name = symbol % smallHomes > text % smallHomes ? symbolAbove : symbolBelow;
    if (name.empty()) name = candidate;
  }
  ASSERT_FALSE(symbolAbove.empty() || symbolBelow.empty());
  const struct {
    const char* what;
    const std::string& name;
    const Class& nearer;
  } rows[] = {{"the symbol below the text before the growth", symbolBelow, class_String},
              {"the symbol above the text before the growth", symbolAbove, class_Symbol}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::unique_ptr<Object>> objects;
    objects.push_back(std::make_unique<String>(row.name.c_str()));
    objects.push_back(std::make_unique<Symbol>(row.name.c_str()));
    // Texts that each hash as "x" does (a group of four characters twice folds to nothing): the
    // last of them walk a long run once the set has grown.
    for (int i = 0; i < 258; ++i) {
      const std::string group = std::to_string(10000 + i).substr(1);
      objects.push_back(std::make_unique<String>((group + group + "x").c_str()));
    }
    objects.push_back(std::make_unique<String>(row.name.c_str()));
    Object* again = objects.back().get();
    OrderedCltn sequence;
    Set byEach(kSmall);
    Object* found = nullptr;
    for (const auto& ob : objects) {
      sequence.add(ob.get());
      found = byEach.add(ob.get());
    }
    ASSERT_EQ(byEach.size(), objects.size() - 1);
    ASSERT_EQ(found->isA(), &row.nearer) << "adding finds the nearer";
    Assoc entry(&sequence, again);
    for (Object* read :
         {readBackText(storedTextAsSet(entry, kSmall)), BinaryStore(storedBytesAsSet(entry, kSmall)).readBack()}) {
      ASSERT_NE(read, nullptr);
      const Assoc& readEntry = *static_cast<Assoc*>(read);
      EXPECT_EQ(storedText(*readEntry.key()), storedText(byEach));
      EXPECT_EQ(readEntry.value()->isA(), &row.nearer);
      read->destroyDeep();
    }
  }
}

// An entry that counts the comparisons made with it, each as costly as its key's equality.
int entryComparisons = 0;
struct CountedEntry : Assoc {
  CountedEntry(Object* key, int value) : Assoc(key, new Integer(value)) {}
  int isEqual(const Object& ob) const override {
    ++entryComparisons;
    return Assoc::isEqual(ob);
  }
};

// A float whose halves XOR to `shared`, as the class library's hash folds them.
Float* floatOfHalves(uint32_t high, uint32_t shared) {
  const uint64_t bits = uint64_t{high} << 32 | (high ^ shared);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return new Float(value);
}

// Keys of every kind whose class library hash values a stored file makes equal (a point hashes as
// x ^ y, a date as day ^ year, a float by its halves, a text by its 4-byte groups, a set as its
// members, an entry as its key) meet no other key when many entries are placed at once: their
// homes are one, but the placement tells them apart by their strong hashes, so that each entry is
// compared with few others, where the members of one chain were each compared with all those
// before it (over a million comparisons for 1,500 members; the first few still are, until the
// probes have walked long runs). The set still lands as adding each does, an equal key found.
TEST(Set, MembersMadeToShareAHashValueAreNotComparedOneByOne) {
  constexpr int kMembers = 1500;
  constexpr unsigned kCapacity = 2048;
  constexpr int kShared = 0x5a5a;
  const auto pointOf = [](int i) { return new Point(i, i ^ kShared); };
  const struct {
    const char* kind;
    std::function<Object*(int)> key;
  } rows[] = {
      {"points", pointOf},
      {"dates", [](int i) { return new Date(1 + i % 365, (1 + i % 365) ^ ((i / 365 + 1) * (2 * kCapacity - 1))); }},
      {"floats", [](int i) { return floatOfHalves(0x40000000u + static_cast<uint32_t>(i), kShared); }},
      {"texts",
       [](int i) {
         const std::string group = std::to_string(10000 + i).substr(1);
         return new String((group + group + "x").c_str());
       }},
      {"entries", [&](int i) { return new Assoc(pointOf(i), nil); }},
      {"sets",
       [&](int i) {
         auto* set = new Set(1);
         set->add(pointOf(i));
         return set;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    OrderedCltn entries(kCapacity);
    for (int i = 0; i < kMembers; ++i) entries.add(new CountedEntry(row.key(i), i));
    // An equal key that is another object.
    entries.add(new CountedEntry(row.key(kMembers / 2), kMembers));
    Set byAll(kCapacity);
    entryComparisons = 0;
    byAll.addAll(entries);
    EXPECT_LT(entryComparisons, 100 * kMembers);
    EXPECT_EQ(byAll.size(), static_cast<unsigned>(kMembers));
    Set byEach(kCapacity);
    for (unsigned i = 0; i < entries.size(); ++i) byEach.add(entries.atIndex(static_cast<int>(i)));
    EXPECT_EQ(storedText(byAll), storedText(byEach));
    for (unsigned i = 0; i < entries.size(); ++i) {
      auto* entry = static_cast<Assoc*>(entries.atIndex(static_cast<int>(i)));
      entry->key()->destroyDeep();
      delete entry->value();
      delete entry;
    }
  }
}

// The two zeros of a number with a fraction are equal, so they hash alike: a set holding one
// finds the other, and a stored set of both reads as one member.
TEST(Set, TheTwoZerosOfANumberWithAFractionAreOneMember) {
  const struct {
    const char* kind;
    std::function<Object*(double)> number;
  } rows[] = {{"float", [](double zero) { return new Float(zero); }},
              {"point", [](double zero) { return new FloatPoint(zero, zero); }}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    std::unique_ptr<Object> plus(row.number(0.0)), minus(row.number(-0.0));
    EXPECT_EQ(plus->strongHash(), minus->strongHash());
    Set set;
    set.add(plus.get());
    EXPECT_EQ(set.find(*minus), plus.get());
    OrderedCltn both;
    both.add(plus.get());
    both.add(minus.get());
    Object* read = readBackText(storedTextAsSet(both));
    EXPECT_EQ(read->size(), 1u);
    read->destroyDeep();
  }
}

// A capacity from a damaged file is a hint: the set grows as its members arrive instead. 2^31 - 1
// would ask for a table of 2^32 slots; a number beyond 2^31 - 1 is refused like any stored size.
TEST(Set, StoredCapacityIsBoundedAsAHintRegression) {
  const std::string record = ":Set." + std::to_string(class_Set.signature()) + "{";
  Object* read = readBackText(record + "2147483647 1 :Integer.17{7}\n}\n");
  Set* s = QOR_CAST(Set, read);
  EXPECT_LE(s->capacity(), 4096u);
  EXPECT_TRUE(s->includes(Integer(7)));
  s->deleteContents();
  delete s;
  String error;
  EXPECT_EQ(tryReadText(error, (record + "4294967295 0 }\n").c_str(), ""), nil);
  EXPECT_EQ(std::string(error.chars()).rfind("[RDSYNERR]", 0), 0u) << error.chars();
}

}  // namespace
