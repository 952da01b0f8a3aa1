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
    for (size_t next = following(hole); slots_[next].key(); next = following(next)) {
      const size_t home = homeOf(slots_[next].key());
      if (distance(home, next) >= distance(hole, next)) {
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
  static constexpr size_t kInitialSlots = 1024;

  // Blocks are 16-byte aligned: the alignment bits are dropped, and the rest is scattered over
  // the whole table. An identity-like hash would keep neighbouring blocks in neighbouring slots,
  // but once the heap spans more addresses than the table has slots, the runs of several heap
  // regions land on top of each other and linear probing walks ever longer clusters. The top 32
  // bits of the scattered address are scaled to the table's size, which need not be a power of 2.
  size_t homeOf(uintptr_t hidden) const {
    const uint64_t x = ~hidden;
    const uint64_t scattered = (x >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(((scattered >> 32) * slots_.size()) >> 32);
  }
  size_t following(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
  // How many steps a probe takes from slot `from` to slot `to`, wrapping at the end.
  size_t distance(size_t from, size_t to) const { return to >= from ? to - from : to + slots_.size() - from; }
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
    size_t i = homeOf(key);
    while (slots_[i].key() && slots_[i].key() != key) i = following(i);
    return i;
  }

  // By half as much again, not double: the registry of a large heap is large itself, and a step
  // of 1.5 keeps both its size past the needed and the moment of old and new together smaller.
  void grow() {
    std::vector<Slot> old(slots_.size() + slots_.size() / 2);
    old.swap(slots_);
    count_ = 0;
    for (const Slot& s : old)
      if (s.key()) setHidden(s.key(), s.value);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};
