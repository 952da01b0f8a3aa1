// Set and IdentSet: probing, adding, Knuth's deletion for linear probing, growth, the walk in
// slot order, the set operations and the reading of stored sets.
#include "zun/set.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zun/graphtables.h"
#include "zun/iterator.h"
#include "zun/keyedhash.h"
#include "zun/lookupkey.h"
#include "zun/myalloc.h"
#include "zun/nil.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"
#include "zun/substring.h"
#include "zun/symbol.h"
#include "zun/traversal.h"

QOR_DEFINE_CLASS(Set, Collection, 1, QOR_READERS(Set), nullptr)
QOR_DEFINE_CLASS(IdentSet, Set, 1, QOR_READERS(IdentSet), nullptr)

namespace {

// The largest capacity whose table of 2 x capacity slots an ArrayOb can count (an int): at 2^31
// the slot count wrapped to 0, leaving a set with no table under a probe mask of 2^32 slots.
constexpr uint64_t kLargestCapacity = uint64_t{1} << 29;
// A stored capacity is only a hint, as for the other collections: a damaged file must not
// allocate beyond this before its members arrive; the set grows as they do.
constexpr unsigned kLargestReadCapacity = 4096;

uint64_t powerOfTwoNotBelow(unsigned n) {
  uint64_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

unsigned* newHomes(unsigned slots) { return static_cast<unsigned*>(myCalloc(slots, sizeof(unsigned))); }

unsigned* copyHomes(const unsigned* homes, unsigned slots) {
  unsigned* copy = newHomes(slots);
  std::copy(homes, homes + slots, copy);
  return copy;
}

// A probe that walks a run of more members than this finds them crowding round one home, as texts
// made to share a hash value do: the structures that keep such members in step are built from
// then on. Names numbered as users number them make shorter runs, which cost less than building.
constexpr unsigned kLongRun = 256;

// The first empty slot at or below each slot of a table, cyclically: where a probe that matches
// no member ends. An occupied slot points to the one below it and every look-up halves the path it
// walked, so placing n members takes about n steps however their homes crowd together, where a
// walk down a run of members from each home takes n squared (texts that differ only in digits
// share their hash value).
class FreeSlots {
 public:
  FreeSlots(Object* const* slots, unsigned mask) : mask_(mask), next_(size_t{mask} + 1) {
    for (unsigned i = 0; i <= mask; ++i) next_[i] = slots[i] == nil ? i : (i - 1) & mask;
  }
  unsigned mask() const { return mask_; }
  unsigned from(unsigned home) {
    unsigned i = home;
    while (next_[i] != i) {
      next_[i] = next_[next_[i]];
      i = next_[i];
    }
    return i;
  }
  void take(unsigned slot) { next_[slot] = (slot - 1) & mask_; }

 private:
  unsigned mask_;
  std::vector<unsigned> next_;
};

// Places ob in the first free slot from its home, as growth re-places a member; false when that
// slot lies beyond a long run from the home. Most members find their home free (a table is at
// most half full) and walk no run: they cost no more than before the runs were measured.
bool placedNearHome(Object** table, unsigned* homes, unsigned mask, unsigned home, Object* ob) {
  unsigned slot = home;
  bool near = true;
  if (__builtin_expect(table[slot] != nil, 0)) {
    do slot = (slot - 1) & mask;
    while (table[slot] != nil);
    near = ((home - slot) & mask) <= kLongRun;
  }
  table[slot] = ob;
  homes[slot] = home;
  return near;
}

// The characters of a text, a part of one or a symbol, or of an entry keyed with one: where a
// member matches a text, it has the text's characters.
std::optional<std::string_view> charactersOf(const Object& ob, bool inEntry = false) {
  const Class* cls = ob.isA();
  if (cls == &class_String) return std::string_view(static_cast<const String&>(ob).chars(), static_cast<const String&>(ob).length());
  if (cls == &class_SubString)
    return std::string_view(static_cast<const SubString&>(ob).chars(), static_cast<const SubString&>(ob).length());
  if (cls == &class_Symbol) {
    const String* name = static_cast<const Symbol&>(ob).string();
    return std::string_view(name->chars(), name->length());
  }
  if (!inEntry && ob.isKindOf(class_LookupKey)) {
    const Object* key = static_cast<const LookupKey&>(ob).key();
    if (key != nullptr && key != nil) return charactersOf(*key, true);
  }
  return std::nullopt;
}

}  // namespace

Set::Set(unsigned capacity) : mask_(0), capacity_(0), count_(0), table_(nullptr), homes_(nullptr) {
  takeNewTable(setCapacity(capacity));
}

Set::Set(const Set& other)
    : Collection(other),
      mask_(other.mask_),
      capacity_(other.capacity_),
      count_(other.count_),
      table_(nullptr),
      homes_(nullptr) {
  takeCopyOfTable(other);
}

Set& Set::operator=(const Set& other) {
  if (&other == this) return *this;
  unsigned* homes = copyHomes(other.homes_, other.tableSize());
  try {
    *table_ = *other.table_;
  } catch (...) {
    myfree(homes);
    throw;
  }
  myfree(homes_);
  homes_ = homes;
  mask_ = other.mask_;
  capacity_ = other.capacity_;
  count_ = other.count_;
  return *this;
}

Set::~Set() {
  myfree(homes_);
  delete table_;
}

void Set::takeNewTable(unsigned slots) {
  auto* table = new ArrayOb(static_cast<int>(slots));
  try {
    homes_ = newHomes(slots);
  } catch (...) {
    delete table;
    throw;
  }
  table_ = table;
}

void Set::takeCopyOfTable(const Set& other) {
  auto* table = new ArrayOb(*other.table_);
  try {
    homes_ = copyHomes(other.homes_, other.tableSize());
  } catch (...) {
    delete table;
    throw;
  }
  table_ = table;
}

unsigned Set::setCapacity(unsigned n) {
  if (n == 0) ExceptionAction(ALLOCSIZE, ERROR_SEVERITY, className(), "setCapacity");
  const uint64_t capacity = powerOfTwoNotBelow(n);
  // No larger table can be counted, whatever memory there is.
  if (capacity > kLargestCapacity)
    ExceptionAction(ALLOCFAIL, ERROR_SEVERITY, static_cast<long>(2 * capacity * sizeof(Object*)));
  capacity_ = static_cast<unsigned>(capacity);
  mask_ = 2 * capacity_ - 1;
  count_ = 0;
  return 2 * capacity_;
}

int Set::hashIndex(const Object& ob) const { return static_cast<int>(ob.hashValue() % mask_); }

bool Set::matches(const Object& member, const Object& ob) const { return member.isEqual(ob); }

Set::Probe Set::probeFor(const Object& ob) const {
  return probeFrom(static_cast<unsigned>(hashIndex(ob)), [&](const Object& member) { return matches(member, ob); });
}

int Set::findIndex(const Object& ob) const { return probeFor(ob).slot; }

// Doubling; a set of capacity 1 holds 2 members when it grows, and reSize does nothing with a
// number not above the count, so it is asked for one more than that.
void Set::placeAt(Probe probe, Object* ob) {
  slots()[probe.slot] = ob;
  homes_[probe.slot] = probe.home;
  if (++count_ > capacity_) reSize(std::max(2 * capacity_, count_ + 1));
}

Object* Set::add(Object* ob) {
  if (ob == nil) return nil;
  const Probe probe = probeFor(*ob);
  if (Object* member = slots()[probe.slot]; member != nil) return member;
  placeAt(probe, ob);
  return ob;
}

Object* Set::remove(const Object& ob) {
  const int i = findIndex(ob);
  if (slots()[i] == nil) removeError("remove", ob);
  return removeAt(i);
}

// Knuth's Algorithm R turned downwards: members below the hole move up into it unless their
// home slot lies cyclically between them and the hole, so no probe chain ever breaks.
Object* Set::removeAt(int index) {
  Object** s = slots();
  unsigned i = static_cast<unsigned>(index);
  Object* removed = s[i];
  unsigned hole = i;
  s[hole] = nil;
  for (;;) {
    i = (i - 1) & mask_;
    if (s[i] == nil) break;
    const unsigned home = homes_[i];
    const bool stays = hole > i ? (i <= home && home < hole) : (home < hole || home >= i);
    if (stays) continue;
    s[hole] = s[i];
    homes_[hole] = home;
    s[i] = nil;
    hole = i;
  }
  --count_;
  return removed;
}

Object* Set::removeSame(const Object&) {
  illegalMethod("removeSame");
  return nullptr;
}
Object* Set::replace(const Object&, Object*) {
  illegalMethod("replace");
  return nullptr;
}
Object* Set::replaceSame(const Object&, Object*) {
  illegalMethod("replaceSame");
  return nullptr;
}

Object* Set::find(const Object& ob) const { return slots()[findIndex(ob)]; }

unsigned Set::occurrencesOf(const Object& ob) const { return find(ob) != nil ? 1 : 0; }

void Set::empty() {
  table_->empty();
  count_ = 0;
}

// Emptied first, so that a destructor that throws leaves no pointer to a deleted member behind.
void Set::deleteContents() {
  if (count_ == 0) return;
  ArrayOb members(*table_);
  empty();
  for (int i = members.size() - 1; i >= 0; --i)
    if (Object* ob = members[i]; ob != nil) delete ob;
}

void Set::destroyContents() {
  ArrayOb members(*table_);
  empty();
  for (int i = members.size() - 1; i >= 0; --i)
    if (Object* ob = members[i]; ob != nil) ob->destroyDeep();
  Object::destroyContents();
}

void Set::reSize(unsigned n) {
  if (static_cast<int>(count_) >= static_cast<int>(n)) return;
  ArrayOb* old = table_;
  unsigned* oldHomes = homes_;
  const unsigned oldCount = count_;
  const unsigned oldCapacity = capacity_;
  try {
    takeNewTable(setCapacity(n));
  } catch (...) {
    setCapacity(oldCapacity);
    count_ = oldCount;
    throw;
  }
  // Members are re-placed from the old last slot down, so equal inputs give equal tables. No
  // two members match, so each goes to the first free slot from its home without a comparison;
  // once one walks a long run, the rest go through the free slots.
  Object* const* s = old->data();
  for (int i = old->size() - 1; i >= 0; --i)
    if (s[i] != nil && !placedNearHome(slots(), homes_, mask_, static_cast<unsigned>(hashIndex(*s[i])), s[i])) {
      placeThroughFreeSlots(s, i);
      break;
    }
  count_ = oldCount;
  myfree(oldHomes);
  delete old;
}

void Set::placeThroughFreeSlots(Object* const* members, int below) {
  FreeSlots free(slots(), mask_);
  for (int i = below - 1; i >= 0; --i)
    if (members[i] != nil) {
      const unsigned home = static_cast<unsigned>(hashIndex(*members[i]));
      const unsigned slot = free.from(home);
      free.take(slot);
      slots()[slot] = members[i];
      homes_[slot] = home;
    }
}

Object* Set::doNext(Iterator& it) const {
  Object* const* s = slots();
  int i = it.index();
  if (it.current() != nullptr && i >= 0 && s[i] == nil) iterRemoveError();
  const int last = static_cast<int>(mask_);
  while (++i <= last)
    if (s[i] != nil) {
      it.setIndex(i);
      it.incCount();
      return s[i];
    }
  it.setIndex(last);
  return nullptr;
}

void Set::validate(const char* where) const {
  checkObject(table_, where, 1);
  Object::validate(where);
}

int Set::isEqual(const Object& ob) const {
  if (&ob == this) return 1;
  if (!validObject(&ob) || ob.species() != species() || ob.size() != size()) return 0;
  TraversalGuard guard(Traversal::Equality, this, &ob);
  if (guard.reentered()) return 0;
  const Collection& other = static_cast<const Collection&>(ob);
  Object* const* s = slots();
  for (unsigned i = 0; i <= mask_; ++i)
    if (s[i] != nil && !other.includes(*s[i])) return 0;
  return 1;
}

// The byte copy still points at the original's table and homes: it takes copies of its own.
void Set::resetCopy() {
  Object::resetCopy();
  takeCopyOfTable(*this);
}

// Each copy stays in the slot of the member it replaces.
void Set::deepenCopy() {
  Object::deepenCopy();
  Object** s = slots();
  for (unsigned i = 0; i <= mask_; ++i)
    if (s[i] != nil) s[i] = s[i]->deepCopy();
}

Set Set::intersectionWith(const Collection& c) const {
  Set result(*this);
  Object* const* s = slots();
  for (unsigned i = 0; i <= mask_; ++i)
    if (s[i] != nil && !c.includes(*s[i])) result.remove(*s[i]);
  return result;
}

Set Set::unionWith(const Collection& c) const {
  Set result(*this);
  result.addAll(c);
  return result;
}

Set Set::differenceWith(const Collection& c) const {
  Set result(*this);
  Object* const* s = slots();
  for (unsigned i = 0; i <= mask_; ++i)
    if (s[i] != nil && c.includes(*s[i])) result.remove(*s[i]);
  return result;
}

Set Set::symmetricDifferenceWith(const Collection& c) const {
  return unionWith(c).differenceWith(intersectionWith(c));
}

// Stored sets: the table for capacity 1 first, then the contents.
Set::Set(std::istream& in, Set& where, ContentsLater)
    : Collection(in, where), mask_(0), capacity_(0), count_(0), table_(nullptr), homes_(nullptr) {
  takeNewTable(setCapacity(1));
}

Set::Set(int* fd, Set& where, ContentsLater)
    : Collection(fd, where), mask_(0), capacity_(0), count_(0), table_(nullptr), homes_(nullptr) {
  takeNewTable(setCapacity(1));
}

Set::Set(std::istream& in, Set& where) : Set(in, where, ContentsLater{}) { readContents(in); }
Set::Set(int* fd, Set& where) : Set(fd, where, ContentsLater{}) { readContents(fd); }

void Set::checkReadMember(const Object&) const {}

bool Set::placesByEquality() const { return isA() == &class_Set; }

const String* Set::matchedText(const Object& member) const {
  return isA() == &class_Set && member.isA() == &class_String ? static_cast<const String*>(&member) : nullptr;
}

unsigned Set::boundedCapacityHint(unsigned stored) { return stored > kLargestReadCapacity ? kLargestReadCapacity : stored; }

// Many members at once (a stored set or dictionary, which anybody may have written, or another
// collection's members) are placed where Set's add would place them, one after the other, and
// each one that matches a member placed before stands for the member that add would find. Once a
// probe walks a long run, members are indexed instead: those matched by a text (an edit lock's
// names, a diagram's icons by their names) by its characters, the others by their home slots and,
// where equality alone decides, by their strong hashes, and the free slots by FreeSlots, so that
// members crowding round one home (members a stored file made share a hash value, numbers a
// multiple of the table's size apart) no longer walk the runs they make. Both the texts' table and
// the chains hash under this process's key: however the members were chosen, only equal ones
// meet, and each is compared with the one it matches alone. A probe stops at the
// first member of its home that matches, whatever its class (a symbol matches a text of its
// characters): a member is looked for among every member of its home that may match it, and the
// nearer to the home wins.
class Set::Placement {
 public:
  // expected: how many members are to come, a hint (a stored count may be anything).
  Placement(Set& set, unsigned expected)
      : set_(set), expected_(std::min(expected, kLargestReadCapacity)), byEquality_(set.placesByEquality()) {}

  // The member already placed that matches ob, or ob after placing it. Most members find their
  // home free or walk a short run, as add would place them: they cost what add costs. Probes that
  // walk long runs, or many short ones in all (small sets of members crowding one home, each
  // compared with all those before it), start the index.
  Object* add(Object* ob) {
    if (ob == nil) return nil;
    if (__builtin_expect(indexed_, 0)) return addIndexed(ob);
    const Probe probe = set_.probeFor(*ob);
    const unsigned slot = static_cast<unsigned>(probe.slot);
    if (__builtin_expect(slot != probe.home, 0)) {
      walked_ += distance(probe.home, slot);
      if (distance(probe.home, slot) > kLongRun || walked_ > 2 * probes_ + kLongRun / 4) {
        startIndex();
        return addIndexed(ob);
      }
    }
    ++probes_;
    if (Object* member = set_.slots()[probe.slot]; member != nil) return member;
    set_.placeAt(probe, ob);
    return ob;
  }

 private:
  static std::string_view viewOf(const String& text) { return std::string_view(text.chars(), text.length()); }

  // Characters with their keyed hash, which is also their text's strong hash: hashed once for the
  // look-up, the placing and the chains.
  struct HashedText {
    std::string_view characters;
    uint64_t hash;
    bool operator==(const HashedText& other) const { return characters == other.characters; }
  };
  struct HashOfText {
    size_t operator()(const HashedText& text) const { return static_cast<size_t>(text.hash); }
  };
  static HashedText hashed(std::string_view characters) {
    return {characters, keyedHash(characters.data(), characters.size())};
  }
  // The characters ob is matched by, hashed: a text's own, or those of the text it may match.
  static std::optional<HashedText> hashedCharacters(const Object& ob, const String* text) {
    const std::optional<std::string_view> characters = text != nullptr ? viewOf(*text) : charactersOf(ob);
    return characters ? std::optional<HashedText>(hashed(*characters)) : std::nullopt;
  }
  unsigned distance(unsigned home, unsigned slot) const { return (home - slot) & set_.mask_; }

  // The members are indexed from now on: a probe walked a long run.
  void startIndex();
  // add, once the members are indexed.
  Object* addIndexed(Object* ob);

  // What a member other than a text is indexed by: the strong hash equal members share, or none
  // where this class's own rule matches members (by identity: nothing a file chooses).
  std::optional<uint64_t> valueOf(const Object& ob) const {
    return byEquality_ ? std::optional<uint64_t>(ob.strongHash()) : std::nullopt;
  }

  // The member of the home that a probe for ob would stop at, or null; found through the index
  // when it tells every member ob may match (ob a text, or any member where equality alone
  // decides). Answers false when it does not, for the probe to walk the run.
  bool nearestMatch(unsigned home, const Object& ob, const String* text, const std::optional<HashedText>& characters,
                    Object*& nearest) const {
    const std::optional<uint64_t> value = text != nullptr ? std::nullopt : valueOf(ob);
    if (text == nullptr && !value) return false;
    nearest = nullptr;
    unsigned nearestSlot = 0;
    const auto consider = [&](unsigned slot, bool known) {
      Object* member = set_.slots()[slot];
      if ((nearest == nullptr || distance(home, slot) < distance(home, nearestSlot)) &&
          (known || set_.matches(*member, ob))) {
        nearest = member;
        nearestSlot = slot;
      }
    };
    // A text of the same characters, found by them: equal to a text, and the one text that
    // another member may match.
    if (characters) {
      const auto found = texts_.find(*characters);
      if (found != texts_.end()) {
        nearest = found->second.member;
        // The texts' slots are kept while other members are held.
        nearestSlot = found->second.slot;
        if (text == nullptr && !set_.matches(*nearest, ob)) nearest = nullptr;
      }
    }
    if (textSlotsKept_) {
      const uint64_t shared = text != nullptr ? characters->hash : *value;
      for (unsigned slot = valuedFirst_[bucketOf(shared)]; slot != kNoSlot; slot = nextOfKind_[slot]) {
        ComparisonBudget::charge();
        if (set_.homes_[slot] == home && strongHashes_[slot] == shared) consider(slot, false);
      }
      for (unsigned slot = unvaluedFirst_[home]; slot != kNoSlot; slot = nextOfKind_[slot]) {
        ComparisonBudget::charge();
        consider(slot, false);
      }
    }
    return true;
  }

  void index(Object& member, unsigned slot, unsigned home, const std::optional<HashedText>& text) {
    if (text) {
      texts_[*text] = Placed{&member, slot};
      return;
    }
    if (!textSlotsKept_) indexTable();
    indexOther(member, slot, home);
    textSlotsKept_ = true;
  }

  // Chained through the slots, from the first of each home and value or of each home.
  void indexOther(const Object& member, unsigned slot, unsigned home) {
    if (!hasOthers_) startChains();
    unsigned* first = &unvaluedFirst_[home];
    if (const std::optional<uint64_t> value = valueOf(member)) {
      strongHashes_[slot] = *value;
      first = &valuedFirst_[bucketOf(*value)];
    }
    nextOfKind_[slot] = *first;
    *first = slot;
    hasOthers_ = true;
  }

  // Empty chains for the table, made only once a member other than a text is held: a set of texts
  // alone needs none.
  void startChains() {
    const size_t slots = size_t{set_.mask_} + 1;
    valuedFirst_.assign(slots, kNoSlot);
    unvaluedFirst_.assign(slots, kNoSlot);
    nextOfKind_.assign(slots, kNoSlot);
    strongHashes_.assign(slots, 0);
  }

  // Where the members of one strong hash are chained: keyed, it spreads them whatever their home.
  unsigned bucketOf(uint64_t strongHash) const {
    return static_cast<unsigned>(strongHash ^ (strongHash >> 32)) & set_.mask_;
  }

  // The free slots of a new table (the first, or one after growth). The texts' slots are looked
  // at only beside other members: without such members they are not indexed again.
  void indexMembers() {
    const bool first = !free_;
    free_.emplace(set_.slots(), set_.mask_);
    const bool others = textSlotsKept_;
    textSlotsKept_ = false;
    if (first || others) indexTable();
  }

  void indexTable() {
    hasOthers_ = false;
    Object* const* s = set_.slots();
    for (unsigned i = 0; i <= set_.mask_; ++i)
      if (s[i] != nil) {
        if (const String* text = set_.matchedText(*s[i])) texts_[hashed(viewOf(*text))] = Placed{s[i], i};
        else indexOther(*s[i], i, set_.homes_[i]);
      }
    textSlotsKept_ = hasOthers_;
  }

  Set& set_;
  unsigned expected_;
  bool byEquality_;
  bool indexed_ = false;
  // Before the index: the probes made and the slots they walked in all.
  size_t probes_ = 0;
  size_t walked_ = 0;
  // Whether members other than texts are held and indexed, and with them the texts' slots.
  bool textSlotsKept_ = false;
  // The members, while indexed: texts by their characters, with their slots (kept current from
  // the first other member on), the others' slots by their strong hashes, or by their homes alone.
  struct Placed {
    Object* member;
    unsigned slot;
  };
  std::unordered_map<HashedText, Placed, HashOfText> texts_;
  static constexpr unsigned kNoSlot = ~0u;
  std::vector<unsigned> valuedFirst_, unvaluedFirst_, nextOfKind_;
  std::vector<uint64_t> strongHashes_;
  bool hasOthers_ = false;
  std::optional<FreeSlots> free_;
};

// Out of line, as addIndexed is, so that add stays small enough to be placed in its callers.
void Set::Placement::startIndex() {
  texts_.reserve(set_.count_ + expected_);
  indexed_ = true;
}

Object* Set::Placement::addIndexed(Object* ob) {
  // The table is new after each growth.
  if (!free_ || free_->mask() != set_.mask_) indexMembers();
  const unsigned home = static_cast<unsigned>(set_.hashIndex(*ob));
  const String* text = set_.matchedText(*ob);
  const std::optional<HashedText> characters = hashedCharacters(*ob, text);
  Object* member = nullptr;
  if (!nearestMatch(home, *ob, text, characters, member)) {
    // A member matched by the class's own rule (by identity) walks its run.
    const Probe probe = set_.probeFor(*ob);
    member = set_.slots()[probe.slot] != nil ? set_.slots()[probe.slot] : nullptr;
  }
  if (member != nullptr) return member;
  const unsigned slot = free_->from(home);
  free_->take(slot);
  index(*ob, slot, home, text != nullptr ? characters : std::nullopt);
  set_.placeAt(Probe{static_cast<int>(slot), home}, ob);
  return ob;
}

void Set::addAll(const Collection& c) {
  if (&c == this || isA() != &class_Set) {
    Collection::addAll(c);
    return;
  }
  Placement placement(*this, c.size());
  Iterator it(c);
  while (Object* p = it.next()) placement.add(QOR_CAST(Object, p));
}

void Set::addReadMember(Object* ob, size_t first, Placement& placement) {
  checkReadMember(*ob);
  Object* kept = placement.add(ob);
  if (kept != ob) dropReadObject(ob, first, kept);
}

// The members are placed as Set's own add places them: a member matching one read before is
// dropped, where a subclass's add might raise.
void Set::readContents(std::istream& in) {
  reSize(boundedCapacityHint(readStoredSize(in)));
  const unsigned count = readStoredSize(in);
  Placement placement(*this, count);
  for (unsigned n = 0; n < count; ++n) {
    const size_t first = nextReadEntry();
    addReadMember(readText(in, ""), first, placement);
  }
}

void Set::readContents(int* fd) {
  reSize(boundedCapacityHint(readStoredSize(fd)));
  const unsigned count = readStoredSize(fd);
  Placement placement(*this, count);
  for (unsigned n = 0; n < count; ++n) {
    const size_t first = nextReadEntry();
    addReadMember(readBinary(fd, ""), first, placement);
  }
}

IdentSet::IdentSet(std::istream& in, IdentSet& where) : Set(in, where, ContentsLater{}) { readContents(in); }
IdentSet::IdentSet(int* fd, IdentSet& where) : Set(fd, where, ContentsLater{}) { readContents(fd); }

int IdentSet::hashIndex(const Object& ob) const {
  return static_cast<int>(static_cast<unsigned>(reinterpret_cast<uintptr_t>(&ob)) % capacityMask());
}
