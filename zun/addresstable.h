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
    return slots_[i].key ? &slots_[i].value : nullptr;
  }
  const Value* find(const void* key) const { return const_cast<AddressTable*>(this)->find(key); }
  bool contains(const void* key) const { return find(key) != nullptr; }

  void set(const void* key, Value value) { setHidden(hide(key), value); }

  bool erase(const void* key) {
    size_t hole = slotOf(hide(key));
    if (!slots_[hole].key) return false;
    // Backward-shift deletion: later members of the probe run move into the hole, so that no
    // marker is left and every run stays unbroken.
    const size_t mask = slots_.size() - 1;
    for (size_t next = (hole + 1) & mask; slots_[next].key; next = (next + 1) & mask) {
      const size_t home = hashOf(slots_[next].key) & mask;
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
  // 0 marks an empty slot; a present key is the complement of an address, never 0.
  struct Slot {
    uintptr_t key = 0;
    Value value{};
  };
  static constexpr size_t kInitialSlots = 1024;

  // Blocks are 16-byte aligned and mostly handed out in address order: dropping the alignment
  // bits keeps neighbouring objects in neighbouring slots, so a walk over objects made together
  // stays in the cache; the high bits fold in to separate distant arenas.
  static size_t hashOf(uintptr_t hidden) {
    const uint64_t x = ~hidden;
    return static_cast<size_t>((x >> 4) ^ (x >> 26));
  }
  static uintptr_t hide(const void* key) { return ~reinterpret_cast<uintptr_t>(key); }

  void setHidden(uintptr_t key, Value value) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const size_t i = slotOf(key);
    if (!slots_[i].key) ++count_;
    slots_[i] = {key, value};
  }

  // The slot holding key, or the empty slot where it would go.
  size_t slotOf(uintptr_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t i = hashOf(key) & mask;
    while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    count_ = 0;
    for (const Slot& s : old)
      if (s.key) setHidden(s.key, s.value);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};
