// IdentityIndex: the entries of an ordered collection by identity, kept in step with it.
#include "editor/identityindex.h"

#include "zun/orderedc.h"

IdentityIndex::IdentityIndex(OrderedCltn& entries) : entries_(entries) { readEntries(); }

bool IdentityIndex::holds(const Object* ob) const {
  if (!current()) readEntries();
  return occurrences_.count(ob) != 0;
}

void IdentityIndex::add(Object* ob) {
  const bool wasCurrent = current();
  entries_.add(ob);
  if (!wasCurrent) return;
  ++occurrences_[ob];
  readAtChange_ = entries_.changeCount();
}

void IdentityIndex::removeSame(const Object& ob) {
  const bool wasCurrent = current();
  entries_.removeSame(ob);
  auto entry = occurrences_.find(&ob);
  // An absent ob was refused by the collection, which said so; whatever it changed, its count
  // tells the next question.
  if (!wasCurrent || entry == occurrences_.end()) return;
  if (--entry->second == 0) occurrences_.erase(entry);
  readAtChange_ = entries_.changeCount();
}

bool IdentityIndex::current() const { return readAtChange_ == entries_.changeCount(); }

void IdentityIndex::readEntries() const {
  occurrences_.clear();
  for (unsigned i = 0; i < entries_.size(); ++i) ++occurrences_[entries_.atIndex(static_cast<int>(i))];
  readAtChange_ = entries_.changeCount();
}
