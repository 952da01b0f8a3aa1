// ObjectNumbers: the numbers of the objects written so far by one store, by address. A number
// slot per 16 bytes of each memory page that holds an entered object, found through a directory
// of pages. A store enters the objects of a graph in about the order they were made, which is
// about the order of their addresses, so consecutive look-ups mostly land on the page met last:
// no table scattered over the whole graph, with a cache miss at every object and every
// reference, and nothing moved again when the table grows.
// Objects are at least 24 bytes long, so no two of them start within the same 16 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zun/pagedirectory.h"

class Object;

class ObjectNumbers {
 public:
  ObjectNumbers() = default;
  ~ObjectNumbers();
  ObjectNumbers(const ObjectNumbers&) = delete;
  ObjectNumbers& operator=(const ObjectNumbers&) = delete;

  // The number entered for ob, or -1.
  int find(const Object* ob) const {
    const PageSlots* page = pages_.find(pageOf(ob));
    return page ? static_cast<int>(page->slots[stepOf(ob)]) - 1 : -1;
  }
  // Enters ob with this number (at least 0); an object entered already keeps its number.
  void enter(const Object* ob, int number);
  // Drops ob's address and keeps its number taken: for a temporary written once, whose address a
  // later object of the same store may have.
  void forget(const Object* ob);
  size_t size() const { return count_; }

 private:
  static constexpr unsigned kPageShift = 12;
  static constexpr unsigned kStepShift = 4;
  static constexpr size_t kStepsPerPage = size_t{1} << (kPageShift - kStepShift);

  // Slot values are the number plus one; 0 marks no object.
  struct PageSlots {
    uint32_t slots[kStepsPerPage];
  };

  static uintptr_t pageOf(const Object* ob) { return reinterpret_cast<uintptr_t>(ob) >> kPageShift; }
  static size_t stepOf(const Object* ob) {
    return (reinterpret_cast<uintptr_t>(ob) >> kStepShift) & (kStepsPerPage - 1);
  }

  PageDirectory<PageSlots> pages_;
  size_t count_ = 0;
};
