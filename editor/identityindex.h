// IdentityIndex: whether an ordered collection holds an object itself, answered in constant time
// instead of by a search of the collection, which made selecting many icons cost the square of
// their number.
#pragma once

#include <unordered_map>

class Object;
class OrderedCltn;

// The index follows what is added or taken out through it. Any other change of the collection
// raises the collection's change count, and the next question reads the whole collection again,
// so a change made past the index costs one reading, never a wrong answer.
class IdentityIndex {
 public:
  // The collection is not owned and outlives the index.
  explicit IdentityIndex(OrderedCltn& entries);
  IdentityIndex(const IdentityIndex&) = delete;
  IdentityIndex& operator=(const IdentityIndex&) = delete;

  // Whether ob itself is one of the entries.
  bool holds(const Object* ob) const;
  // Appends ob to the collection.
  void add(Object* ob);
  // Takes the first entry that is ob itself out of the collection; ob must be there.
  void removeSame(const Object& ob);

 private:
  bool current() const;
  void readEntries() const;

  OrderedCltn& entries_;
  // The number of times each entry stands in the collection, so that one of two equal entries
  // leaving keeps the other. A cache of the collection, refreshed from const questions.
  mutable std::unordered_map<const Object*, unsigned> occurrences_;
  mutable unsigned long readAtChange_ = 0;
};
