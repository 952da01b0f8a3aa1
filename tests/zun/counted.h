// Helpers of the collection tests: an element type that counts constructions and deletions and
// notices a second deletion of the same object, and the walk of a collection as a vector.
#pragma once

#include <ostream>
#include <vector>

#include "zun/class.h"

extern Class class_Counted;
class Collection;

// Ranks by `rank`; equal when rank and tag agree.
struct Counted : Object {
  QOR_CLASS_MEMBERS(Counted)
  static int live;
  static int deletions;
  static int doubleDeletions;

  explicit Counted(int r = 0, int t = 0);
  Counted(const Counted& other);
  ~Counted() override;

  int isEqual(const Object& ob) const override;
  int compare(const Object& ob) const override;
  unsigned hashValue() const override { return static_cast<unsigned>(rank * 31 + tag); }
  // The rank, and ".tag" when there is one.
  void printTo(std::ostream& out) const override;
  // A byte copy made by copyShallow counts as a construction.
  void resetCopy() override;

  int rank;
  int tag;
};

// Remembers the counts at its construction and tells whether every Counted made since was
// deleted exactly once.
class CountedScope {
 public:
  CountedScope() : live_(Counted::live), deletions_(Counted::deletions) {}
  int liveSince() const { return Counted::live - live_; }
  int deletionsSince() const { return Counted::deletions - deletions_; }
  bool noDoubleDeletion() const { return Counted::doubleDeletions == 0; }

 private:
  int live_;
  int deletions_;
};

// The elements a walk over c answers, in order.
std::vector<Object*> walk(const Collection& c);
