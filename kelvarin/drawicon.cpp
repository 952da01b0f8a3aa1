// DrawIcon: position, the operations left to subclasses, ordering, hit testing and stored forms.
#include "kelvarin/drawicon.h"

#include <cstdint>
#include <ios>
#include <istream>
#include <ostream>

#include "kelvarin/storedcoord.h"
#include "zun/storebin.h"
#include "zun/str.h"

// Keeps a drawing object's position as two floats and derives the general geometry from one
// virtual call, getBoundingBox: width, height, hit testing, the rectangle and the centre all start
// from it, so a subclass that supplies its box gets them too. Position changes end in
// reportChange, except the temporary shift of PlacedAtOrigin. Operations with no meaning at the
// root raise an error instead of doing nothing. Both stored forms put x and then y after the
// Object part, and the reading constructors rely on that order.
QOR_DEFINE_CLASS(DrawIcon, Object, 1, QOR_READERS(DrawIcon), nullptr)

namespace {

// Files are read by other programs: six significant digits in the general form, whatever the
// caller set on the stream.
void writeGeneral(std::ostream& out, float value) {
  const std::ios::fmtflags flags = out.flags();
  // The call sets six digits and returns the old precision, which is put back below with the
  // flags.
  const std::streamsize precision = out.precision(6);
  // With no floatfield bit set the stream uses the general form: 2.5 stays 2.5 and 1234567 becomes
  // 1.23457e+06. Showpoint would pad with zeros and showpos would add a plus sign.
  out.unsetf(std::ios::floatfield | std::ios::showpoint | std::ios::showpos);
  out << value;
  out.flags(flags);
  out.precision(precision);
}

}  // namespace

// A new object may stand where a freed one stood: every constructor reports it, so that a view
// keeping what it measured by address measures the newcomer afresh.
DrawIcon::DrawIcon(double x, double y) : x_(static_cast<float>(x)), y_(static_cast<float>(y)) { reportChange(); }

DrawIcon::DrawIcon(const DrawIcon& other) : Object(other), x_(other.x_), y_(other.y_) { reportChange(); }

// Members are initialised in the order the class declares them, so x_ must stay declared before y_
// or the two stored numbers would change places.
DrawIcon::DrawIcon(std::istream& in, DrawIcon& where)
    : Object(in, where), x_(readStoredCoordinate(in)), y_(readStoredCoordinate(in)) {
  reportChange();
}

// The binary form is raw floats: a position that is not a finite number is refused here, before
// any driver converts it to its output units.
DrawIcon::DrawIcon(int* fd, DrawIcon& where)
    : Object(fd, where), x_(readStoredCoordinate(fd)), y_(readStoredCoordinate(fd)) {
  reportChange();
}

void DrawIcon::setX(double x) {
  x_ = static_cast<float>(x);
  reportChange();
}
double DrawIcon::x() const { return x_; }
void DrawIcon::setY(double y) {
  y_ = static_cast<float>(y);
  reportChange();
}
double DrawIcon::y() const { return y_; }

// Replaces one size in the box just read and hands the rest back unchanged, leaving it to the
// subclass's setBoundingBox to scale its parts.
void DrawIcon::setWidth(double width) {
  double bx, by, bw, bh;
  getBoundingBox(bx, by, bw, bh);
  setBoundingBox(bx, by, width, bh);
}

double DrawIcon::width() const {
  double bx, by, bw, bh;
  getBoundingBox(bx, by, bw, bh);
  return bw;
}

void DrawIcon::setHeight(double height) {
  double bx, by, bw, bh;
  getBoundingBox(bx, by, bw, bh);
  setBoundingBox(bx, by, bw, height);
}

double DrawIcon::height() const {
  double bx, by, bw, bh;
  getBoundingBox(bx, by, bw, bh);
  return bh;
}

void DrawIcon::getBoundingBox(double&, double&, double&, double&) const {
  derivedClassResponsibility("getBoundingBox");
}

void DrawIcon::setBoundingBox(double, double, double, double) { derivedClassResponsibility("setBoundingBox"); }

void DrawIcon::foreground(const String&) { derivedClassResponsibility("foreground"); }

String DrawIcon::foreground() const {
  derivedClassResponsibility("foreground");
  return String();
}

void DrawIcon::background(const String&) { derivedClassResponsibility("background"); }

String DrawIcon::background() const {
  derivedClassResponsibility("background");
  return String();
}

void DrawIcon::drawFunction(int) { derivedClassResponsibility("drawFunction"); }

int DrawIcon::drawFunction() const {
  derivedClassResponsibility("drawFunction");
  return 0;
}

void DrawIcon::highLight(const String&) { derivedClassResponsibility("highLight"); }

void DrawIcon::unhighLight() { derivedClassResponsibility("unhighLight"); }

// The sum is taken in double and rounded once to float, so a step below the float spacing is lost:
// 16777216 moved by 1 stays 16777216.
void DrawIcon::moveBy(double dx, double dy) {
  x_ = static_cast<float>(x_ + dx);
  y_ = static_cast<float>(y_ + dy);
  reportChange();
}

void DrawIcon::moveTo(double x, double y) {
  x_ = static_cast<float>(x);
  y_ = static_cast<float>(y);
  reportChange();
}

// Takes x before y, as keepShape puts them; an override must call this before taking its own
// values.
void DrawIcon::takeShape(ShapeRecord::Reader& reader) {
  x_ = reader.takeFloat();
  y_ = reader.takeFloat();
  reportChange();
}

DrawIcon::PlacedAtOrigin::PlacedAtOrigin(DrawIcon& icon, double originX, double originY)
    : icon_(icon), x_(icon.x_), y_(icon.y_) {
  icon_.x_ = static_cast<float>(x_ + originX);
  icon_.y_ = static_cast<float>(y_ + originY);
}

DrawIcon::PlacedAtOrigin::~PlacedAtOrigin() {
  icon_.x_ = x_;
  icon_.y_ = y_;
}

void DrawIcon::draw(Drawer*) { illegalMethod("draw"); }

void DrawIcon::erase(Drawer*) { illegalMethod("erase"); }

void DrawIcon::setForeground(double, double, double) { derivedClassResponsibility("setForeground"); }

// Needs the normalised box, since with a negative width the range from bx to bx + bw would be
// empty.
int DrawIcon::contains(double px, double py) const {
  double bx, by, bw, bh;
  normalizedBoundingBox(bx, by, bw, bh);
  return bx <= px && px <= bx + bw && by <= py && py <= by + bh;
}

// Moves the corner by the negative size before flipping the sign, so the same area is covered: x
// 10 with width -4 becomes x 6 with width 4.
void DrawIcon::normalizedBoundingBox(double& x, double& y, double& width, double& height) const {
  getBoundingBox(x, y, width, height);
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
}

FloatRect DrawIcon::boundingRect() const {
  double bx, by, bw, bh;
  normalizedBoundingBox(bx, by, bw, bh);
  return FloatRect(bx, by, bw, bh);
}

// The signed box serves as it is: x 10 with width -4 gives 8, the same as x 6 with width 4.
FloatPoint DrawIcon::center() const {
  double bx, by, bw, bh;
  getBoundingBox(bx, by, bw, bh);
  return FloatPoint(bx + bw / 2, by + bh / 2);
}

int DrawIcon::isEqual(const Object& ob) const { return &ob == this; }

// Where pointers are wider than unsigned the cast keeps only the low bits, so different objects
// may share a hash, but an object always matches itself.
unsigned DrawIcon::hashValue() const { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)); }

// Two objects at the same position compare as 0 though isEqual tells them apart, so a 0 here means
// equal rank and not the same object.
int DrawIcon::compare(const Object& ob) const {
  // Must precede the static_cast, which checks nothing itself.
  assertArgKindOf(ob, class_DrawIcon, "compare");
  const DrawIcon& other = static_cast<const DrawIcon&>(ob);
  if (y_ != other.y_) return y_ > other.y_ ? 1 : -1;
  if (x_ != other.x_) return x_ > other.x_ ? 1 : -1;
  return 0;
}

void DrawIcon::printTo(std::ostream& out) const {
  out << className() << ":( ";
  writeGeneral(out, x_);
  out << ", ";
  writeGeneral(out, y_);
  out << " ";
}

void DrawIcon::storer(std::ostream& out) const {
  Object::storer(out);
  storeFloat(out, x_);
  storeFloat(out, y_);
}

// Writes the floats themselves, so the position keeps its full precision, where the text form
// rounds to six digits.
void DrawIcon::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, x_);
  writeBin(fd, y_);
}

void DrawIcon::storeFloat(std::ostream& out, double value) {
  writeGeneral(out, static_cast<float>(value));
  out << " ";
}
