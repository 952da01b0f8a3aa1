// DynamicIcon: the owner link over the member list, copying and the stored forms with their
// ownership checks.
#include "gui/dynicon.h"

#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zun/graphtables.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(DynamicIcon, CompositeIcon, 1, QOR_READERS(DynamicIcon), nullptr)

namespace {

bool isPlainGroup(const Object* ob) { return ob->isKindOf(class_CompositeIcon) && !ob->isKindOf(class_DynamicIcon); }

// The drawing objects an icon owns, each once, holders before what they hold: its members and,
// through the plain groups among them, theirs. A panel icon among them owns its own.
std::vector<DrawIcon*> ownedDrawings(const CompositeIcon& icon) {
  std::vector<DrawIcon*> owned;
  std::unordered_set<const Object*> seen{&icon};
  std::vector<const CompositeIcon*> groups{&icon};
  while (!groups.empty()) {
    const CompositeIcon& group = *groups.back();
    groups.pop_back();
    for (unsigned i = 0; i < group.size(); ++i) {
      DrawIcon* drawing = group.atIndex(static_cast<int>(i));
      if (!seen.insert(drawing).second) continue;
      owned.push_back(drawing);
      if (isPlainGroup(drawing)) groups.push_back(static_cast<CompositeIcon*>(drawing));
    }
  }
  return owned;
}

// Copies a member once however often the icon holds it: plain groups keep the sharing among
// their members instead of copying a shared member once per path to it.
class MemberCopies {
 public:
  DrawIcon* copyOf(DrawIcon* original) {
    auto found = copies_.find(original);
    if (found != copies_.end()) return found->second;
    if (!isPlainGroup(original)) {
      auto* copy = static_cast<DrawIcon*>(original->deepCopy());
      copies_.emplace(original, copy);
      return copy;
    }
    // The group's copy holds the original's members until each is replaced by its copy.
    auto* copy = static_cast<CompositeIcon*>(original->copyShallow());
    copies_.emplace(original, copy);
    replaceMembers(*copy);
    return copy;
  }
  void replaceMembers(CompositeIcon& group) {
    std::vector<DrawIcon*> members;
    for (unsigned i = 0; i < group.size(); ++i) members.push_back(group.atIndex(static_cast<int>(i)));
    group.CompositeIcon::empty();
    for (DrawIcon* member : members) group.CompositeIcon::add(copyOf(member));
  }

 private:
  std::unordered_map<const DrawIcon*, DrawIcon*> copies_;
};

}  // namespace

DynamicIcon::DynamicIcon(double x, double y) : CompositeIcon(x, y) {}

DynamicIcon::DynamicIcon(std::istream& in, DynamicIcon& where) : CompositeIcon(in, where) {
  const size_t ownerEntry = nextReadEntry();
  Object* stored = readText(in, "");
  if (isBuiltFrom(stored, ownerEntry)) {
    // A holder is read before what it holds, so a record built here holds nothing of ours: the
    // read deletes it at its end, and refuses a later reference to it.
    dropReadObject(stored, ownerEntry);
  } else if (stored != nil) {
    storedOwner_ = stored;
  }
  takeReadMembers(false);
}

// The binary form names no owners: the member lists give them.
DynamicIcon::DynamicIcon(int* fd, DynamicIcon& where) : CompositeIcon(fd, where) { takeReadMembers(true); }

void DynamicIcon::takeReadMembers(bool ownAllMembers) {
  const std::vector<DrawIcon*> owned = ownedDrawings(*this);
  const std::unordered_set<const Object*> toFind(owned.begin(), owned.end());
  ReadTables& tables = *ReadTables::current();
  size_t first = tables.objects.size();
  while (first > 0 && tables.objects[first - 1] != this) --first;
  QOR_ASSERT_TEXT(first > 0, "the icon being read is in the read's table");
  std::vector<size_t> entries;
  entries.reserve(owned.size());
  for (size_t e = first; e < tables.objects.size() && entries.size() < owned.size(); ++e)
    if (tables.origins[e] == ReadTables::kBuilt && toFind.count(tables.objects[e])) entries.push_back(e);
  if (entries.size() != owned.size())
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a panel icon holding a drawing read before it or held elsewhere");
  // Nothing may fail after this: a failure here would leave the drawings taken over by an icon
  // that never finished, which the read then no longer deletes.
  for (size_t e : entries) tables.origins[e] = ReadTables::kAdopted;
  for (unsigned i = 0; i < size(); ++i) {
    DrawIcon* m = atIndex(static_cast<int>(i));
    if (!m->isKindOf(class_DynamicIcon)) continue;
    DynamicIcon& member = *static_cast<DynamicIcon*>(m);
    member.owner_ = ownAllMembers || member.storedOwner_ == this ? this : nullptr;
    member.storedOwner_ = nullptr;
  }
}

DynamicIcon::~DynamicIcon() {
  for (unsigned i = 0; i < size(); ++i) release(atIndex(static_cast<int>(i)));
  deleteOwnedDrawings();
  owner_ = nullptr;
}

void DynamicIcon::deleteOwnedDrawings() {
  const std::vector<DrawIcon*> owned = ownedDrawings(*this);
  CompositeIcon::empty();
  for (DrawIcon* drawing : owned) delete drawing;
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
  deleteOwnedDrawings();
}

void DynamicIcon::setSize(double width, double height) { setBoundingBox(x(), y(), width, height); }

void DynamicIcon::resetCopy() {
  CompositeIcon::resetCopy();
  owner_ = nullptr;
  storedOwner_ = nullptr;
  MemberCopies().replaceMembers(*this);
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

bool DynamicIcon::keepsWholeShape() const { return isA() == &class_DynamicIcon && membersKeepWholeShape(); }
