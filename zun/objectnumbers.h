// ObjectNumbers: the numbers of the objects written so far by one store, by address. Open
// addressing in two flat arrays: no allocation per object and 12 bytes a slot, because a store
// enters every object of the graph and looks each one up again at every reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class Object;

class ObjectNumbers {
 public:
  ObjectNumbers() { rebuild(kInitialSlots); }

  // The number entered for ob, or -1.
  int find(const Object* ob) const {
    const size_t i = slotOf(ob);
    return keys_[i] ? numbers_[i] : -1;
  }
  // Enters ob with this number; an object entered already keeps its number.
  void enter(const Object* ob, int number) {
    if ((count_ + 1) * 4 > capacity_ * 3) rebuild(capacity_ * 2);
    const size_t i = slotOf(ob);
    if (keys_[i]) return;
    keys_[i] = ob;
    numbers_[i] = number;
    ++count_;
  }
  size_t size() const { return count_; }

 private:
  static constexpr size_t kInitialSlots = 1024;

  size_t slotOf(const Object* ob) const {
    const size_t mask = capacity_ - 1;
    size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(ob) * 0x9E3779B97F4A7C15ull) >> shift_);
    while (keys_[i] && keys_[i] != ob) i = (i + 1) & mask;
    return i;
  }
  void rebuild(size_t capacity);

  std::unique_ptr<const Object*[]> keys_;
  std::unique_ptr<int[]> numbers_;
  size_t capacity_ = 0;
  unsigned shift_ = 64;
  size_t count_ = 0;
};
