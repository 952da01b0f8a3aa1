// Set: the hash set of the class library (open addressing, linear probing downwards, deletion
// without markers), and its variants: KeyedSet, placing members by their strong hashes, and
// IdentSet, the same table keyed by the members' addresses.
#pragma once

#include "zun/arrayob.h"
#include "zun/collection.h"
#include "zun/comparisonbudget.h"
#include "zun/nil.h"

class String;

extern Class class_Set;
extern Class class_IdentSet;

// Members are decided by hashValue and isEqual; nil is never a member. The table (2 x capacity
// slots, nil marking an empty one) is owned, the members are not.
class Set : public Collection {
  QOR_CLASS_MEMBERS(Set)
 public:
  explicit Set(unsigned capacity = 16);
  Set(const Set& other);
  Set& operator=(const Set& other);
  Set(std::istream& in, Set& where);
  Set(int* fd, Set& where);
  ~Set() override;

  // Capacity becomes the power of two not below n and the set forgets its members; answers the
  // number of table slots to allocate. ALLOCSIZE for 0.
  unsigned setCapacity(unsigned n);
  // The slot holding the member matching ob, or the empty slot where ob would go.
  int findIndex(const Object& ob) const;
  // Table slot i (nil when empty); INDEXRANGE outside the table.
  Object* slotAt(int i) const { return (*table_)[i]; }
  unsigned tableSize() const { return mask_ + 1; }

  // New sets; this one is unchanged.
  Set intersectionWith(const Collection& c) const;
  Set unionWith(const Collection& c) const;
  Set differenceWith(const Collection& c) const;
  Set symmetricDifferenceWith(const Collection& c) const;

  // The member already present that matches ob, or ob after adding it; nil is not added.
  Object* add(Object* ob) override;
  // As add of each member of c, in c's order.
  void addAll(const Collection& c) override;
  // The member matching ob (which may be another, equal object); REMOVEERR when none.
  Object* remove(const Object& ob) override;
  Object* removeSame(const Object& ob) override;
  Object* replace(const Object& old, Object* ob) override;
  Object* replaceSame(const Object& old, Object* ob) override;
  Object* find(const Object& ob) const override;
  void empty() override;
  void deleteContents() override;
  // Slot order; removing the current member makes the next step raise ITEREMOVE.
  Object* doNext(Iterator& it) const override;
  unsigned occurrencesOf(const Object& ob) const override;
  bool includes(const Object& ob) const override { return occurrencesOf(ob) != 0; }
  // Grows to the power of two not below n; never below the member count.
  void reSize(unsigned n) override;
  // The home slot of ob, and whether a member stands for ob: the placement rule of the class.
  virtual int hashIndex(const Object& ob) const;
  virtual bool matches(const Object& member, const Object& ob) const;

  void validate(const char* where) const override;
  int isEqual(const Object& ob) const override;
  uint64_t strongHash() const override { return unorderedStrongHash(); }
  unsigned capacity() const override { return capacity_; }
  unsigned size() const override { return count_; }
  void resetCopy() override;
  void deepenCopy() override;
  void destroyContents() override;

 protected:
  // Reader constructors of the subclasses: the table only. The members are read by the most
  // derived class's constructor (readContents), when hashIndex and matches are its own.
  struct ContentsLater {};
  Set(std::istream& in, Set& where, ContentsLater);
  Set(int* fd, Set& where, ContentsLater);
  // Collection's contents step, with the members placed as Set's add places them and checked by
  // checkReadMember; a member matching one read before is dropped.
  void readContents(std::istream& in);
  void readContents(int* fd);
  // A read member that this class cannot hold raises a read error.
  virtual void checkReadMember(const Object& member) const;
  // The text that member is matched by, where this class matches such members by that text's
  // characters alone (a set's texts); null for any other member. Many members placed at once
  // are then found by their texts.
  virtual const String* matchedText(const Object& member) const;
  // Whether members are placed and found by hashValue and isEqual alone, as Set's are: many members
  // placed at once are then also found by the values equal members share.
  virtual bool placesByEquality() const;
  unsigned capacityMask() const { return mask_; }
  // Where a probe ended (the matching member's slot, or the empty slot where it would go) and
  // the home slot it started from.
  struct Probe {
    int slot;
    unsigned home;
  };
  // The probe of findIndex from slot `home`, with the caller's test of a member. Equal objects
  // hash alike, so only a member placed from the same home can match: the others are passed
  // without the test, which in a run of keys with nearby hash values would cost a call chain
  // each. Every slot passed or compared is charged to an open ComparisonBudget.
  template <typename Matches>
  Probe probeFrom(unsigned home, Matches matchesMember) const {
    Object* const* s = slots();
    unsigned i = home;
    while (s[i] != nil && (homes_[i] != home || !matchesMember(*s[i]))) i = (i - 1) & mask_;
    ComparisonBudget::charge(((home - i) & mask_) + 1);
    return {static_cast<int>(i), home};
  }
  Probe probeFor(const Object& ob) const;

  Object** slots() { return table_->data(); }
  Object* const* slots() const { return static_cast<const ArrayOb*>(table_)->data(); }
  // Stores ob in the empty slot where the probe ended and grows when the set is then over capacity.
  void placeAt(Probe probe, Object* ob);
  // Takes the member out of the occupied slot i, keeping every probe chain whole; answers it.
  Object* removeAt(int i);

 private:
  static unsigned boundedCapacityHint(unsigned stored);
  // Fresh empty slots and their homes, or a copy of other's; the set's pointers change only
  // when both are had.
  void takeNewTable(unsigned slots);
  void takeCopyOfTable(const Set& other);
  // Re-places the members before `below` of a table, the last first, as growth does, through
  // the free slots: their homes crowd together.
  void placeThroughFreeSlots(Object* const* members, int below);
  // Places many members as add would, in step with their number.
  class Placement;
  // ob was read from read-table entry `first` on.
  void addReadMember(Object* ob, size_t first, Placement& placement);

  unsigned mask_;      // 2 x capacity - 1: the home-slot divisor and the probe's wrap mask
  unsigned capacity_;  // a power of two; members held before the set grows
  unsigned count_;
  ArrayOb* table_;
  // The home slot of the member in each occupied slot, as it was placed (owned, one per table
  // slot): removal moves members up without touching them, which would cost a cache miss or two
  // (the member and its key) for each member it passes.
  unsigned* homes_;
};

// Members are placed by their strong hashes: no stored file can crowd them round one home. For
// tables whose slot order is never stored or shown (the symbol table's texts).
class KeyedSet : public Set {
 public:
  explicit KeyedSet(unsigned capacity = 16) : Set(capacity) {}

  int hashIndex(const Object& ob) const override { return static_cast<int>(ob.strongHash() % capacityMask()); }
};

// Members are distinct objects: equal but distinct objects are different members.
class IdentSet : public Set {
  QOR_CLASS_MEMBERS(IdentSet)
 public:
  explicit IdentSet(unsigned capacity = 16) : Set(capacity) {}
  IdentSet(std::istream& in, IdentSet& where);
  IdentSet(int* fd, IdentSet& where);

  int hashIndex(const Object& ob) const override;
  bool matches(const Object& member, const Object& ob) const override { return &member == &ob; }
};
