// CompositeIcon: membership, the union box and scaling, drawing with every member put back, and
// the stored forms with their checks.
#include "kelvarin/compicon.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "zun/collection.h"
#include "zun/iterator.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"

QOR_DEFINE_CLASS(CompositeIcon, DrawIcon, 1, QOR_READERS(CompositeIcon), nullptr)

namespace {

// Far beyond any real picture.
constexpr unsigned kReadNestingLimit = 1000;

// Whether a member is a group. A member lives as long as its group holds it, so its class is read
// without the check of a live object that isKindOf makes: asked of every mark, that check added a
// tenth to the scaling of a drawing with layers of marks.
bool isGroup(const DrawIcon& member) {
  for (const Class* c = member.isA(); c != nullptr; c = c->base())
    if (c == &class_CompositeIcon) return true;
  return false;
}

// Whether the object's box has a sign of its own across (along x) or down: an extent there, or
// for a group, a member with one. A group without one still spans its members' places, its side
// counted negative, and stays so when it is turned over: a group holding it must take its signs
// from other members, or its own box would not turn over with its drawing.
bool givesSign(const DrawIcon& icon, bool across) {
  if (isGroup(icon)) {
    const CompositeIcon& group = static_cast<const CompositeIcon&>(icon);
    for (unsigned i = 0; i < group.size(); ++i)
      if (givesSign(*group.atIndex(static_cast<int>(i)), across)) return true;
    return false;
  }
  double x, y, width, height;
  icon.getBoundingBox(x, y, width, height);
  return (across ? width : height) != 0;
}

// Whether the group holds, at any depth, a mark: a member of no size that is not a group.
bool holdsMarks(const CompositeIcon& group) {
  for (unsigned i = 0; i < group.size(); ++i) {
    const DrawIcon& m = *group.atIndex(static_cast<int>(i));
    if (isGroup(m)) {
      if (holdsMarks(static_cast<const CompositeIcon&>(m))) return true;
      continue;
    }
    double x, y, width, height;
    m.getBoundingBox(x, y, width, height);
    if (width == 0 && height == 0) return true;
  }
  return false;
}

// A flip gives a box of no width the width -0: the one sign such a frame can be given.
bool flippedWithoutSize(double size) { return size == 0 && std::signbit(size); }

}  // namespace

CompositeIcon::CompositeIcon(double x, double y) : DrawIcon(x, y), icons_(new OrderedCltn(16)) { countedEmpty(); }

CompositeIcon::CompositeIcon(const CompositeIcon& other)
    : DrawIcon(other), icons_(new OrderedCltn(static_cast<int>(std::max(16u, other.icons_->size())))) {
  for (unsigned i = 0; i < other.size(); ++i) icons_->add(other.member(static_cast<int>(i))->copyShallow());
  withParts_ = other.withParts_;
  plainBytes_ = other.plainBytes_;
  sizesOnlyWhenAsked_ = other.sizesOnlyWhenAsked_;
  carrySizes(other.sizesCurrent());
}

// The list is read into one of our own: the record is then a member of this group, never the
// target of a back reference that would give it a second owner.
CompositeIcon::CompositeIcon(std::istream& in, CompositeIcon& where) : DrawIcon(in, where), icons_(nullptr) {
  std::unique_ptr<OrderedCltn> members(new OrderedCltn(16));
  readText(in, *members);
  checkReadMembers(*members);
  icons_ = members.release();
  recountSizes();
}

CompositeIcon::CompositeIcon(int* fd, CompositeIcon& where) : DrawIcon(fd, where), icons_(nullptr) {
  std::unique_ptr<OrderedCltn> members(new OrderedCltn(16));
  readBinary(fd, *members);
  checkReadMembers(*members);
  icons_ = members.release();
  recountSizes();
}

CompositeIcon::~CompositeIcon() { delete icons_; }

// A change that throws leaves the sizes as they were, to be counted again if the list changed. A
// group that does not count its changes pays for one test.
template <typename Change>
DrawIcon* CompositeIcon::changeOne(bool in, Change change) {
  reportChange();
  if (!countsChanges()) return static_cast<DrawIcon*>(change(*icons_));
  return counted(static_cast<DrawIcon*>(change(*icons_)), in);
}

DrawIcon* CompositeIcon::counted(DrawIcon* m, bool in) {
  if (m != nil) {
    countMember(*m, in);
    sizesAt_ = icons_->changeCount();
  }
  return m;
}

DrawIcon* CompositeIcon::add(DrawIcon* icon) {
  return changeOne(true, [icon](OrderedCltn& list) { return list.add(icon); });
}

DrawIcon* CompositeIcon::remove(DrawIcon* icon) {
  return changeOne(false, [icon](OrderedCltn& list) { return list.remove(*icon); });
}

DrawIcon* CompositeIcon::first() const { return static_cast<DrawIcon*>(icons_->first()); }

DrawIcon* CompositeIcon::last() const { return static_cast<DrawIcon*>(icons_->last()); }

DrawIcon* CompositeIcon::addFirst(DrawIcon* icon) {
  return changeOne(true, [icon](OrderedCltn& list) { return list.addFirst(icon); });
}

DrawIcon* CompositeIcon::addLast(DrawIcon* icon) {
  return changeOne(true, [icon](OrderedCltn& list) { return list.addLast(icon); });
}

DrawIcon* CompositeIcon::removeFirst() {
  return changeOne(false, [](OrderedCltn& list) { return list.removeFirst(); });
}

DrawIcon* CompositeIcon::removeLast() {
  return changeOne(false, [](OrderedCltn& list) { return list.removeLast(); });
}

DrawIcon* CompositeIcon::atIndex(int i) const { return static_cast<DrawIcon*>(icons_->atIndex(i)); }

int CompositeIcon::indexOf(const DrawIcon* icon) const { return icons_->indexOf(*icon); }

void CompositeIcon::addAll(const CompositeIcon& other) {
  // A snapshot, so that a group can add its own members once more.
  std::vector<Object*> members;
  for (unsigned i = 0; i < other.size(); ++i) members.push_back(other.member(static_cast<int>(i)));
  addMembers(members);
}

void CompositeIcon::addAll(const Collection& c) {
  std::vector<Object*> elements;
  Iterator it(c);
  while (Object* ob = it.next()) elements.push_back(QOR_CAST(DrawIcon, ob));
  addMembers(elements);
}

void CompositeIcon::addMembers(const std::vector<Object*>& members) {
  const bool counted = countsChanges();
  for (Object* ob : members) {
    icons_->add(ob);
    if (counted) countMember(*static_cast<DrawIcon*>(ob), true);
  }
  if (counted) sizesAt_ = icons_->changeCount();
  reportChange();
}

// A class's object size is its descriptor's, read without a virtual call.
void CompositeIcon::countMember(const DrawIcon& m, bool in) const {
  if (m.holdsParts()) {
    withParts_ = in ? withParts_ + 1 : withParts_ - 1;
    return;
  }
  const size_t bytes = m.isA()->Class::size();
  plainBytes_ = in ? plainBytes_ + bytes : plainBytes_ - bytes;
}

CompositeIcon::MemberSizes CompositeIcon::memberSizes() const {
  if (!sizesCurrent()) recountSizes();
  return {plainBytes_, withParts_};
}

void CompositeIcon::recountSizes() const {
  withParts_ = 0;
  plainBytes_ = 0;
  for (unsigned i = 0; i < icons_->size(); ++i) countMember(*member(static_cast<int>(i)), true);
  sizesAt_ = icons_->changeCount();
}

// A copy's members are of the original's classes, one for one: its sizes are the original's.
void CompositeIcon::carrySizes(bool current) const {
  if (current)
    sizesAt_ = icons_->changeCount();
  else
    recountSizes();
}

void CompositeIcon::countedEmpty() {
  withParts_ = 0;
  plainBytes_ = 0;
  sizesAt_ = icons_->changeCount();
}

void CompositeIcon::checkReadMembers(const OrderedCltn& members) {
  size_t drawings = 0;
  unsigned nesting = 1;
  for (unsigned i = 0; i < members.size(); ++i) {
    const Object* ob = members[static_cast<int>(i)];
    if (!ob->isKindOf(class_DrawIcon))
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a group holding something other than drawing objects");
    ++drawings;
    if (ob->isKindOf(class_CompositeIcon)) {
      const CompositeIcon& group = *static_cast<const CompositeIcon*>(ob);
      if (group.icons_ == nullptr) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a group holding itself");
      drawings += group.readDrawings_;
      nesting = std::max(nesting, group.readNesting_ + 1);
    }
    if (drawings > kMostReadDrawings)
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "groups that unfold into too many drawings");
    if (nesting > kReadNestingLimit) ExceptionAction(RDFAIL, ERROR_SEVERITY, "groups nested too deep");
  }
  readDrawings_ = drawings;
  readNesting_ = nesting;
}

void CompositeIcon::empty() {
  icons_->empty();
  countedEmpty();
  reportChange();
}

void CompositeIcon::deleteContents() {
  icons_->deleteContents();
  countedEmpty();
  reportChange();
}

unsigned CompositeIcon::size() const { return icons_->size(); }

void CompositeIcon::getBoundingBox(double& x, double& y, double& width, double& height) const {
  bool sized = false;
  int widthSign = 0;
  int heightSign = 0;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (unsigned i = 0; i < size(); ++i) {
    const DrawIcon& m = *member(static_cast<int>(i));
    double mx, my, mw, mh;
    m.getBoundingBox(mx, my, mw, mh);
    if (mw == 0 && mh == 0) continue;
    if (widthSign == 0 && mw != 0 && givesSign(m, true)) widthSign = mw > 0 ? 1 : -1;
    if (heightSign == 0 && mh != 0 && givesSign(m, false)) heightSign = mh > 0 ? 1 : -1;
    if (mw < 0) {
      mx += mw;
      mw = -mw;
    }
    if (mh < 0) {
      my += mh;
      mh = -mh;
    }
    if (!sized) {
      minX = mx;
      maxX = mx + mw;
      minY = my;
      maxY = my + mh;
      sized = true;
    } else {
      minX = std::min(minX, mx);
      maxX = std::max(maxX, mx + mw);
      minY = std::min(minY, my);
      maxY = std::max(maxY, my + mh);
    }
  }
  if (!sized) {
    x = this->x();
    y = this->y();
    width = 0;
    height = 0;
    return;
  }
  // A sign counts as negative until a member gives one.
  x = this->x() + (widthSign > 0 ? minX : maxX);
  width = widthSign > 0 ? maxX - minX : minX - maxX;
  y = this->y() + (heightSign > 0 ? minY : maxY);
  height = heightSign > 0 ? maxY - minY : minY - maxY;
}

// A group of no width holding marks, flipped, mirrors them across its frame's line, where its
// sized members lie; without marks it stays as it was, as stored drawings hold it.
void CompositeIcon::setBoundingBox(double x, double y, double width, double height) {
  const bool flipped = flippedWithoutSize(width) || flippedWithoutSize(height);
  const bool mirrors = flipped && holdsMarks(*this);
  scaleTo(x, y, width, height, mirrors && flippedWithoutSize(width) ? -1 : 1,
          mirrors && flippedWithoutSize(height) ? -1 : 1);
}

// A group whose box has no width has its sized members on one upright line, and its marks
// anywhere: its own factor there would be 1, and its marks would keep their distance to its
// origin while the drawing holding it is scaled. It takes the factor of the group scaling it. Only
// a group holding marks does, so that every other keeps its origin and members as they were.
void CompositeIcon::scaleTo(double x, double y, double width, double height, double alongX, double alongY) {
  double gx, gy, gw, gh;
  getBoundingBox(gx, gy, gw, gh);
  const double sx = gw == 0 ? alongX : width != 0 ? width / gw : 1;
  const double sy = gh == 0 ? alongY : height != 0 ? height / gh : 1;
  DrawIcon::moveTo(x - (gx - this->x()) * sx, y - (gy - this->y()) * sy);
  for (unsigned i = 0; i < size(); ++i) {
    DrawIcon* m = member(static_cast<int>(i));
    double mx, my, mw, mh;
    m->getBoundingBox(mx, my, mw, mh);
    // Most members have a size both ways: they are scaled by it without asking their class.
    CompositeIcon* group = (mw == 0 || mh == 0) && isGroup(*m) ? static_cast<CompositeIcon*>(m) : nullptr;
    if (group != nullptr && group->scalesAsGroup() && holdsMarks(*group))
      group->scaleTo(mx * sx, my * sy, mw * sx, mh * sy, sx, sy);
    else
      m->setBoundingBox(mx * sx, my * sy, mw * sx, mh * sy);
  }
}

void CompositeIcon::foreground(const String& colourName) {
  for (unsigned i = 0; i < size(); ++i) member(static_cast<int>(i))->foreground(colourName);
}

String CompositeIcon::foreground() const {
  for (unsigned i = 0; i < size(); ++i) {
    String name = member(static_cast<int>(i))->foreground();
    if (name.length() > 0) return name;
  }
  return String();
}

void CompositeIcon::background(const String& colourName) {
  for (unsigned i = 0; i < size(); ++i) member(static_cast<int>(i))->background(colourName);
}

String CompositeIcon::background() const {
  for (unsigned i = 0; i < size(); ++i) {
    String name = member(static_cast<int>(i))->background();
    if (name.length() > 0) return name;
  }
  return String();
}

void CompositeIcon::drawFunction(int function) {
  for (unsigned i = 0; i < size(); ++i) member(static_cast<int>(i))->drawFunction(function);
}

int CompositeIcon::drawFunction() const {
  for (unsigned i = 0; i < size(); ++i) {
    const int function = member(static_cast<int>(i))->drawFunction();
    if (function >= 0) return function;
  }
  return -1;
}

void CompositeIcon::highLight(const String& colourName) {
  for (unsigned i = 0; i < size(); ++i) member(static_cast<int>(i))->highLight(colourName);
}

void CompositeIcon::unhighLight() {
  for (unsigned i = 0; i < size(); ++i) member(static_cast<int>(i))->unhighLight();
}

void CompositeIcon::setForeground(double red, double green, double blue) {
  for (unsigned i = 0; i < size(); ++i) member(static_cast<int>(i))->setForeground(red, green, blue);
}

void CompositeIcon::draw(Drawer* drawer) {
  for (unsigned i = 0; i < size(); ++i) {
    DrawIcon& m = *member(static_cast<int>(i));
    DrawIcon::PlacedAtOrigin placed(m, x(), y());
    m.draw(drawer);
  }
}

void CompositeIcon::erase(Drawer* drawer) {
  for (unsigned i = size(); i-- > 0;) {
    DrawIcon& m = *member(static_cast<int>(i));
    DrawIcon::PlacedAtOrigin placed(m, x(), y());
    m.erase(drawer);
  }
}

int CompositeIcon::compare(const Object& ob) const {
  assertArgKindOf(ob, class_CompositeIcon, "compare");
  return DrawIcon::compare(ob);
}

void CompositeIcon::printTo(std::ostream& out) const {
  DrawIcon::printTo(out);
  icons_->printTo(out);
}

// After a byte copy the list is still the original's: the copy gets its own, with the same
// members.
void CompositeIcon::resetCopy() {
  DrawIcon::resetCopy();
  const bool current = sizesCurrent();
  icons_ = new OrderedCltn(*icons_);
  carrySizes(current);
}

void CompositeIcon::deepenCopy() {
  DrawIcon::deepenCopy();
  const bool current = sizesCurrent();
  icons_->deepenCopy();
  carrySizes(current);
}

void CompositeIcon::destroyContents() {
  icons_->destroyContents();
  countedEmpty();
  DrawIcon::destroyContents();
}

void CompositeIcon::storer(std::ostream& out) const {
  DrawIcon::storer(out);
  icons_->storeText(out);
}

void CompositeIcon::storer(int* fd) const {
  DrawIcon::storer(fd);
  icons_->storeBinary(fd);
}

void CompositeIcon::keepShape(ShapeRecord& record) const {
  DrawIcon::keepShape(record);
  record.put(static_cast<int>(size()));
  for (unsigned i = 0; i < size(); ++i) member(static_cast<int>(i))->keepShape(record);
}

// A member shared by two groups is taken back twice, to the same values.
void CompositeIcon::takeShape(ShapeRecord::Reader& reader) {
  DrawIcon::takeShape(reader);
  if (reader.takeInt() != static_cast<int>(size())) return reader.misfit();
  for (unsigned i = 0; i < size() && reader.fits(); ++i) member(static_cast<int>(i))->takeShape(reader);
}

bool CompositeIcon::keepsWholeShape() const { return isA() == &class_CompositeIcon && membersKeepWholeShape(); }

// Asked before every Modify of a group: the list is read as a constant, which marks no change in it.
bool CompositeIcon::membersKeepWholeShape() const {
  const OrderedCltn& members = *icons_;
  for (unsigned i = 0; i < members.size(); ++i)
    if (!static_cast<const DrawIcon*>(members[static_cast<int>(i)])->keepsWholeShape()) return false;
  return true;
}
