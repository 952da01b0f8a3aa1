// AddressTable: an open-addressing hash table keyed by addresses, with no allocation per entry.
// The registries of live blocks and live objects are consulted on every allocation, construction
// and checked cast, so they must cost a probe or two, not a node allocation.
// Keys are kept complemented: a registry must not make the blocks it lists look referenced, or
// the leak checker would never report a leaked block or object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Value>
class AddressTable {
 public:
  AddressTable() : slots_(kInitialSlots) {}

  // The value stored for key, or null.
  Value* find(const void* key) {
    const size_t i = slotOf(hide(key));
    return slots_[i].key() ? &slots_[i].value : nullptr;
  }
  const Value* find(const void* key) const { return const_cast<AddressTable*>(this)->find(key); }
  bool contains(const void* key) const { return find(key) != nullptr; }

  void set(const void* key, Value value) { setHidden(hide(key), value); }

  bool erase(const void* key) {
    size_t hole = slotOf(hide(key));
    if (!slots_[hole].key()) return false;
    // Backward-shift deletion: later members of the probe run move into the hole, so that no
    // marker is left and every run stays unbroken.
    const size_t mask = slots_.size() - 1;
    for (size_t next = (hole + 1) & mask; slots_[next].key(); next = (next + 1) & mask) {
      const size_t home = homeOf(slots_[next].key());
      if (((next - home) & mask) >= ((next - hole) & mask)) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = Slot{};
    --count_;
    return true;
  }

  size_t size() const { return count_; }

 private:
  // 0 marks an empty slot; a present key is the complement of an address, never 0. The key is
  // kept in two halves so that a 32-bit value makes a 12-byte slot rather than a padded 16-byte
  // one: the live-block registry holds a slot per block, and its size is most of its memory.
  struct Slot {
    uint32_t keyLow = 0;
    uint32_t keyHigh = 0;
    Value value{};

    Slot() = default;
    Slot(uintptr_t key, Value v)
        : keyLow(static_cast<uint32_t>(key)), keyHigh(static_cast<uint32_t>(uint64_t{key} >> 32)), value(v) {}
    uintptr_t key() const { return static_cast<uintptr_t>((uint64_t{keyHigh} << 32) | keyLow); }
  };
  static constexpr unsigned kInitialBits = 10;
  static constexpr size_t kInitialSlots = size_t{1} << kInitialBits;

  // Blocks are 16-byte aligned: the alignment bits are dropped, and the rest is scattered over
  // the whole table. An identity-like hash would keep neighbouring blocks in neighbouring slots,
  // but once the heap spans more addresses than the table has slots, the runs of several heap
  // regions land on top of each other and linear probing walks ever longer clusters.
  size_t homeOf(uintptr_t hidden) const {
    const uint64_t x = ~hidden;
    return static_cast<size_t>(((x >> 4) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  static uintptr_t hide(const void* key) { return ~reinterpret_cast<uintptr_t>(key); }

  void setHidden(uintptr_t key, Value value) {
    // Up to three quarters full: with keys scattered over the table, a probe run stays within a
    // cache line or two, and the table (a slot per live block) takes a third less memory than at
    // half.
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    const size_t i = slotOf(key);
    if (!slots_[i].key()) ++count_;
    slots_[i] = Slot(key, value);
  }

  // The slot holding key, or the empty slot where it would go.
  size_t slotOf(uintptr_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t i = homeOf(key);
    while (slots_[i].key() && slots_[i].key() != key) i = (i + 1) & mask;
    return i;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    count_ = 0;
    for (const Slot& s : old)
      if (s.key()) setHidden(s.key(), s.value);
  }

  std::vector<Slot> slots_;
  // 64 minus the bits of a slot index: the table holds 2^(64 - shift_) slots.
  unsigned shift_ = 64 - kInitialBits;
  size_t count_ = 0;
};
