// LazyKeyedSet: the two placements, the watch on the runs and the switch between them.
#include "zun/lazykeyedset.h"

#include <algorithm>
#include <cstdint>

#include "zun/nil.h"

int LazyKeyedSet::hashIndex(const Object& ob) const {
  if (keyed_) return KeyedSet::hashIndex(ob);
  // Own hash values often differ only in their low bits (line widths, the last letter of a name):
  // the multiplication spreads those over the whole table.
  const uint32_t spread = static_cast<uint32_t>(ob.hashValue()) * 0x9E3779B1u;
  return static_cast<int>(spread % capacityMask());
}

Object* LazyKeyedSet::add(Object* ob) {
  if (ob == nil) return nil;
  const Probe probe = probeFor(*ob);
  if (Object* member = slots()[probe.slot]; member != nil) return member;
  const unsigned slotsBefore = tableSize();
  placeAt(probe, ob);
  // A growth has looked at every run already. Removal only ever shortens runs, so additions and
  // growth are all that need watching.
  if (!keyed_ && tableSize() == slotsBefore && runThrough(static_cast<unsigned>(probe.slot)) > kLongestRun)
    becomeKeyed();
  return ob;
}

void LazyKeyedSet::addAll(const Collection& c) { Collection::addAll(c); }

void LazyKeyedSet::reSize(unsigned n) {
  const unsigned slotsBefore = tableSize();
  Set::reSize(n);
  if (!keyed_ && tableSize() != slotsBefore && hasLongRun()) becomeKeyed();
}

unsigned LazyKeyedSet::runThrough(unsigned slot) const {
  Object* const* s = slots();
  const unsigned mask = capacityMask();
  unsigned length = 1;
  for (unsigned i = (slot + 1) & mask; s[i] != nil && length <= kLongestRun; i = (i + 1) & mask) ++length;
  for (unsigned i = (slot - 1) & mask; s[i] != nil && length <= kLongestRun; i = (i - 1) & mask) ++length;
  return length;
}

// Counted from an empty slot, which a table at most half full always has, so that a run
// wrapping past the last slot is counted whole.
bool LazyKeyedSet::hasLongRun() const {
  Object* const* s = slots();
  const unsigned mask = capacityMask();
  unsigned start = 0;
  while (s[start] != nil) ++start;
  unsigned length = 0;
  for (unsigned step = 1; step <= mask; ++step) {
    length = s[(start + step) & mask] != nil ? length + 1 : 0;
    if (length > kLongestRun) return true;
  }
  return false;
}

void LazyKeyedSet::becomeKeyed() {
  keyed_ = true;
  // The same number of slots, unless the set is full to its capacity: every member placed again.
  Set::reSize(std::max(capacity(), size() + 1));
}
