// ActiveIcon: name, own size and scaling of the members, the settings list and the stored forms.
#include "gui/activeicon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <unordered_set>

#include "kelvarin/storedcoord.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(ActiveIcon, DynamicIcon, 1, QOR_READERS(ActiveIcon), nullptr)

ActiveIcon::ActiveIcon(double x, double y, double width, double height)
    : DynamicIcon(x, y), width_(static_cast<float>(width)), height_(static_cast<float>(height)) {}

ActiveIcon::ActiveIcon(std::istream& in, ActiveIcon& where) : DynamicIcon(in, where), width_(0), height_(0) {
  readText(in, name_);
  width_ = readStoredCoordinate(in);
  height_ = readStoredCoordinate(in);
  coverMirroredMembers();
}

ActiveIcon::ActiveIcon(int* fd, ActiveIcon& where) : DynamicIcon(fd, where), width_(0), height_(0) {
  takeSizeFromMembers(0, 0);
}

String& ActiveIcon::typeName(String& out) const {
  out = className();
  return out;
}

void ActiveIcon::getParameters(OrderedCltn& list) {
  list.add(new String(String("Name:") + name_));
  list.add(new String(formatToString("Width:%g", static_cast<double>(width_))));
  list.add(new String(formatToString("Height:%g", static_cast<double>(height_))));
}

void ActiveIcon::setParameters(OrderedCltn& values) {
  const String name = paramString(values, 0, 1);
  const double width = paramDouble(values, 1);
  const double height = paramDouble(values, 2);
  setName(name);
  setSize(width, height);
}

String ActiveIcon::settingsRefusal(OrderedCltn&) const { return String(); }

String ActiveIcon::paramString(OrderedCltn& values, int index, int strip) {
  const String& value = *QOR_CAST(String, values.atIndex(index));
  return strip ? value.strip() : value;
}

namespace {

double finiteNumber(const String& text) {
  const double value = text.toDouble();
  return std::isfinite(value) ? value : 0;
}

// The stored size along one axis, negated when it is positive and the members' union, from start
// over the signed extent relative to the origin, lies wholly before the origin.
double sizeCovering(double size, double start, double extent) {
  const double slack = 1e-4 * size;
  const bool wholeBefore = std::max(start, start + extent) <= slack && std::min(start, start + extent) < -slack;
  return size > 0 && wholeBefore ? -size : size;
}

// The factor that takes a side of the size to the new one: 1 where the icon has no size, but -1
// for the -0 that a flip gives such a side, so that the members (a drawing of one upright line
// and its marks) are mirrored across the icon's line as they are without it.
double factor(double size, double newSize) {
  if (size != 0) return newSize / size;
  return newSize == 0 && std::signbit(newSize) ? -1 : 1;
}

}  // namespace

// A float would turn a larger number into an infinity, which scales members to no number and is
// stored so: the drawing could not be read back.
double ActiveIcon::paramDouble(OrderedCltn& values, int index) {
  const double value = finiteNumber(paramString(values, index, 0));
  return std::fabs(value) <= std::numeric_limits<float>::max() ? value : 0;
}

int ActiveIcon::paramInt(OrderedCltn& values, int index) {
  const double value = std::trunc(finiteNumber(paramString(values, index, 0)));
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

void ActiveIcon::getBoundingBox(double& x, double& y, double& width, double& height) const {
  x = this->x();
  y = this->y();
  width = width_;
  height = height_;
}

void ActiveIcon::setBoundingBox(double x, double y, double width, double height) {
  const double sx = factor(width_, width);
  const double sy = factor(height_, height);
  DrawIcon::moveTo(x, y);
  // A member listed twice is scaled once.
  std::unordered_set<const DrawIcon*> scaled;
  for (unsigned i = 0; i < size(); ++i) {
    DrawIcon* member = atIndex(static_cast<int>(i));
    if (!scaled.insert(member).second) continue;
    double mx, my, mw, mh;
    member->getBoundingBox(mx, my, mw, mh);
    member->setBoundingBox(mx * sx, my * sy, mw * sx, mh * sy);
  }
  takeSizeFromMembers(width, height);
}

// The size keeps the sign of the members' union: the box of an icon whose members are mirrored
// must still cover them, or a flip, a resize or a move computed from it carries them away. A side
// of no size is kept +0, so that the flip that undoes a flip gives it -0 again.
void ActiveIcon::takeSizeFromMembers(double width, double height) {
  double ux, uy, uw, uh;
  CompositeIcon::getBoundingBox(ux, uy, uw, uh);
  if (uw != 0 || uh != 0) {
    width = uw;
    height = uh;
  }
  width_ = static_cast<float>(width == 0 ? 0 : width);
  height_ = static_cast<float>(height == 0 ? 0 : height);
}

// Drawings saved while the size was kept unsigned hold a positive size beside members mirrored
// to the other side of the origin: such a size is negated, so that the box covers them again.
// A size whose box covers any of its members is kept as stored.
void ActiveIcon::coverMirroredMembers() {
  double ux, uy, uw, uh;
  CompositeIcon::getBoundingBox(ux, uy, uw, uh);
  width_ = static_cast<float>(sizeCovering(width_, ux - x(), uw));
  height_ = static_cast<float>(sizeCovering(height_, uy - y(), uh));
}

void ActiveIcon::setOwnSize(double width, double height) {
  width_ = static_cast<float>(width);
  height_ = static_cast<float>(height);
}

void ActiveIcon::printTo(std::ostream& out) const { out << className() << "::" << name_.chars(); }

// After a byte copy the name still holds the original's characters.
void ActiveIcon::resetCopy() {
  DynamicIcon::resetCopy();
  const String name(name_);
  new (&name_) String(name);
}

void ActiveIcon::storer(std::ostream& out) const {
  DynamicIcon::storer(out);
  name_.storeText(out);
  storeFloat(out, width_);
  storeFloat(out, height_);
}

void ActiveIcon::storer(int* fd) const { DynamicIcon::storer(fd); }

void ActiveIcon::keepShape(ShapeRecord& record) const {
  DynamicIcon::keepShape(record);
  record.put(width_);
  record.put(height_);
}

void ActiveIcon::takeShape(ShapeRecord::Reader& reader) {
  DynamicIcon::takeShape(reader);
  width_ = reader.takeFloat();
  height_ = reader.takeFloat();
}
