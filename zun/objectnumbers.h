// ObjectNumbers: the numbers of the objects written so far by one store, by address. Open
// addressing in one flat array of 12-byte slots: no allocation per object, and an address with its
// number in one slot, because a store enters every object of the graph and looks each one up again
// at every reference (one cache miss a lookup, not one per array).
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
    const Slot& s = slots_[slotOf(addressOf(ob))];
    return s.empty() ? -1 : s.number;
  }
  // Enters ob with this number; an object entered already keeps its number.
  void enter(const Object* ob, int number) {
    if ((count_ + 1) * 4 > capacity_ * 3) rebuild(capacity_ * 2);
    const uint64_t address = addressOf(ob);
    Slot& s = slots_[slotOf(address)];
    if (!s.empty()) return;
    s = Slot(address, number);
    ++count_;
  }
  size_t size() const { return count_; }

 private:
  static constexpr size_t kInitialSlots = 1024;

  // The address in two halves: a 64-bit member would pad the slot to 16 bytes. Address 0 (never
  // an object's) marks an empty slot.
  struct Slot {
    uint32_t low = 0;
    uint32_t high = 0;
    int number = 0;

    Slot() = default;
    Slot(uint64_t address, int n)
        : low(static_cast<uint32_t>(address)), high(static_cast<uint32_t>(address >> 32)), number(n) {}
    uint64_t address() const { return (uint64_t{high} << 32) | low; }
    bool empty() const { return (low | high) == 0; }
  };

  static uint64_t addressOf(const Object* ob) { return reinterpret_cast<uintptr_t>(ob); }
  size_t slotOf(uint64_t address) const {
    const size_t mask = capacity_ - 1;
    size_t i = static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_);
    while (!slots_[i].empty() && slots_[i].address() != address) i = (i + 1) & mask;
    return i;
  }
  void rebuild(size_t capacity);

  std::unique_ptr<Slot[]> slots_;
  size_t capacity_ = 0;
  unsigned shift_ = 64;
  size_t count_ = 0;
};
