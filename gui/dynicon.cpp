// DynamicIcon: the owner link over the member list, copying and the stored forms with their
// ownership checks.
#include "gui/dynicon.h"

#include <ostream>
#include <unordered_map>
#include <vector>

#include "zun/graphtables.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(DynamicIcon, CompositeIcon, 1, QOR_READERS(DynamicIcon), nullptr)

DynamicIcon::DynamicIcon(double x, double y) : CompositeIcon(x, y) {}

DynamicIcon::DynamicIcon(std::istream& in, DynamicIcon& where) : CompositeIcon(in, where) {
  const size_t ownerEntry = nextReadEntry();
  Object* stored = readText(in, "");
  if (isBuiltFrom(stored, ownerEntry)) {
    // A holder is read before what it holds, so a record built here holds nothing of ours: the
    // read deletes it at its end unless a later record refers to it.
    dropReadObject(stored, ownerEntry);
  } else if (stored != nil) {
    storedOwner_ = stored;
  }
  takeReadMembers(false);
}

// The binary form names no owners: the member lists give them.
DynamicIcon::DynamicIcon(int* fd, DynamicIcon& where) : CompositeIcon(fd, where) { takeReadMembers(true); }

void DynamicIcon::takeReadMembers(bool ownAllMembers) {
  const OrderedCltn& members = icons();
  std::unordered_map<const Object*, size_t> indexOf;
  for (unsigned i = 0; i < members.size(); ++i)
    if (!indexOf.emplace(members[static_cast<int>(i)], i).second)
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a panel icon holding one member twice");
  ReadTables& tables = *ReadTables::current();
  size_t first = tables.objects.size();
  while (first > 0 && tables.objects[first - 1] != this) --first;
  QOR_ASSERT_TEXT(first > 0, "the icon being read is in the read's table");
  std::vector<size_t> entries;
  entries.reserve(members.size());
  for (size_t e = first; e < tables.objects.size() && entries.size() < members.size(); ++e)
    if (tables.origins[e] == ReadTables::kBuilt && indexOf.count(tables.objects[e])) entries.push_back(e);
  if (entries.size() != members.size())
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a panel icon holding a member read before it or held elsewhere");
  // Nothing may fail after this: a failure here would leave the members taken over by an icon
  // that never finished, which the read then no longer deletes.
  for (size_t e : entries) tables.origins[e] = ReadTables::kAdopted;
  for (unsigned i = 0; i < members.size(); ++i) {
    Object* m = members[static_cast<int>(i)];
    if (!m->isKindOf(class_DynamicIcon)) continue;
    DynamicIcon& member = *static_cast<DynamicIcon*>(m);
    member.owner_ = ownAllMembers || member.storedOwner_ == this ? this : nullptr;
    member.storedOwner_ = nullptr;
  }
}

DynamicIcon::~DynamicIcon() {
  for (unsigned i = 0; i < size(); ++i) release(atIndex(static_cast<int>(i)));
  CompositeIcon::deleteContents();
  owner_ = nullptr;
}

void DynamicIcon::setActive(int on) { active_ = on; }

void DynamicIcon::setFocus(int) {}

void DynamicIcon::adopt(DrawIcon* icon) {
  if (icon->isKindOf(class_DynamicIcon)) static_cast<DynamicIcon*>(icon)->owner_ = this;
}

void DynamicIcon::release(DrawIcon* icon) {
  if (icon->isKindOf(class_DynamicIcon)) static_cast<DynamicIcon*>(icon)->owner_ = nullptr;
}

DrawIcon* DynamicIcon::add(DrawIcon* icon) {
  adopt(icon);
  return CompositeIcon::add(icon);
}

DrawIcon* DynamicIcon::addFirst(DrawIcon* icon) {
  adopt(icon);
  return CompositeIcon::addFirst(icon);
}

DrawIcon* DynamicIcon::addLast(DrawIcon* icon) {
  adopt(icon);
  return CompositeIcon::addLast(icon);
}

void DynamicIcon::addAll(const CompositeIcon& other) {
  const unsigned before = size();
  CompositeIcon::addAll(other);
  for (unsigned i = before; i < size(); ++i) adopt(atIndex(static_cast<int>(i)));
}

void DynamicIcon::addAll(const Collection& c) {
  const unsigned before = size();
  CompositeIcon::addAll(c);
  for (unsigned i = before; i < size(); ++i) adopt(atIndex(static_cast<int>(i)));
}

DrawIcon* DynamicIcon::remove(DrawIcon* icon) {
  DrawIcon* removed = CompositeIcon::remove(icon);
  release(removed);
  return removed;
}

DrawIcon* DynamicIcon::removeFirst() {
  DrawIcon* removed = CompositeIcon::removeFirst();
  release(removed);
  return removed;
}

DrawIcon* DynamicIcon::removeLast() {
  DrawIcon* removed = CompositeIcon::removeLast();
  release(removed);
  return removed;
}

void DynamicIcon::empty() {
  for (unsigned i = 0; i < size(); ++i) release(atIndex(static_cast<int>(i)));
  CompositeIcon::empty();
}

void DynamicIcon::deleteContents() {
  for (unsigned i = 0; i < size(); ++i) release(atIndex(static_cast<int>(i)));
  CompositeIcon::deleteContents();
}

void DynamicIcon::setSize(double width, double height) { setBoundingBox(x(), y(), width, height); }

void DynamicIcon::resetCopy() {
  CompositeIcon::resetCopy();
  CompositeIcon::deepenCopy();
  owner_ = nullptr;
  storedOwner_ = nullptr;
  for (unsigned i = 0; i < size(); ++i) adopt(atIndex(static_cast<int>(i)));
}

void DynamicIcon::deepenCopy() {}

void DynamicIcon::destroyContents() {}

void DynamicIcon::storer(std::ostream& out) const {
  CompositeIcon::storer(out);
  const bool ownerStored = owner_ != nullptr && StoreTables::current()->numberOf(owner_) >= 0;
  (ownerStored ? static_cast<const Object*>(owner_) : nil)->storeText(out);
}

void DynamicIcon::storer(int* fd) const { CompositeIcon::storer(fd); }
