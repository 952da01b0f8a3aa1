// TranslCoord: rectangles, coefficients and conversions between world and absolute coordinates.
#include "zun/translcoord.h"

#include <cmath>
#include <cstring>
#include <ostream>

#include "zun/classhash.h"
#include "zun/keyedhash.h"
#include "zun/str.h"
#include "zun/zunmisc.h"

// Maps world coordinates to absolute pixels and back with one scale and one offset per axis. Two
// rectangles in one float array are the source of truth, and the coefficients are derived from
// them, so the public setters write the rectangle entries first and then recompute the axes they
// touched. World conversions read the coefficients, while the conversions from and to unit
// fractions read the rectangles directly. Results in absolute pixels pass through one rounding
// helper, whereas world and unit results stay unrounded doubles.
QOR_DEFINE_CLASS(TranslCoord, Object, 1, QOR_READERS(TranslCoord), nullptr)

TranslCoord::TranslCoord(std::istream& in, TranslCoord& where) : Object(in, where), rect_{} { notYet("loader"); }
TranslCoord::TranslCoord(int* fd, TranslCoord& where) : Object(fd, where), rect_{} { notYet("loader"); }

void TranslCoord::storer(std::ostream& out) const {
  Object::storer(out);
  notYet("storer");
}

void TranslCoord::storer(int*) const { notYet("storer"); }

namespace {

// Indexes into rect_; the order must match the layout given beside that member in the header.
enum { AbsX, AbsY, AbsW, AbsH, WorldX, WorldY, WorldW, WorldH };

// Adds one half and truncates toward zero, as every absolute coordinate is rounded. A stored
// drawing may hold any finite coordinate; pixels are kept to +-2^29 so that the conversion is
// defined and sums and differences of a few of them still fit an int. Not a number maps to 0.
int roundHalfUp(double v) {
  constexpr double kPixelLimit = 1 << 29;
  const double rounded = v + 0.5;
  // Only a NaN differs from itself. It has to be caught here because both limit tests below are
  // false for it, and it would reach the cast.
  if (!(rounded == rounded)) return 0;
  if (rounded >= kPixelLimit) return static_cast<int>(kPixelLimit);
  if (rounded <= -kPixelLimit) return -static_cast<int>(kPixelLimit);
  // The cast drops the fraction: 2.5 becomes 3.0 and gives 3, while -2.7 becomes -2.2 and gives
  // -2.
  return static_cast<int>(rounded);
}
// A zero extent or scale gives 0 instead of an infinity or NaN that would spread into the
// coefficients.
double ratio(double numerator, double denominator) { return denominator == 0 ? 0 : numerator / denominator; }
float f(double v) { return static_cast<float>(v); }

}  // namespace

// Two equal unit rectangles give the identity map: scale 1 and offset 0 on both axes.
TranslCoord::TranslCoord() : TranslCoord(FloatRect(0, 0, 1, 1), FloatRect(0, 0, 1, 1)) {}
TranslCoord::TranslCoord(const FloatRect& absolute) : TranslCoord(absolute, FloatRect(0, 0, 1, 1)) {}

TranslCoord::TranslCoord(const FloatRect& absolute, const FloatRect& world) {
  // Both rectangles must be filled before either axis is computed, since each coefficient pair
  // draws on both.
  setAbsolute(absolute);
  setWorld(world);
  computeX();
  computeY();
}

TranslCoord::TranslCoord(const TranslCoord& t) : Object(t) { *this = t; }

TranslCoord& TranslCoord::operator=(const TranslCoord& t) {
  std::memcpy(rect_, t.rect_, sizeof rect_);
  // The coefficients are copied along with the rectangles they came from, so nothing needs
  // recomputing.
  ax_ = t.ax_;
  bx_ = t.bx_;
  ay_ = t.ay_;
  by_ = t.by_;
  return *this;
}

// Absolute x 100, width 200 and world x 10, width 50 give ax 4 and bx 100 - 10 * 4 = 60, so world
// 20 lands on 140. With a world width of 0, ax is 0 and bx is the absolute x, so every finite
// world x lands there.
void TranslCoord::computeX() {
  ax_ = f(ratio(rect_[AbsW], rect_[WorldW]));
  // Uses the scale already narrowed to float, so it must follow the line above; the offset then
  // fits the scale that the conversions really use.
  bx_ = f(static_cast<double>(rect_[AbsX]) - static_cast<double>(rect_[WorldX]) * ax_);
}

void TranslCoord::computeY() {
  ay_ = f(ratio(rect_[AbsH], rect_[WorldH]));
  by_ = f(static_cast<double>(rect_[AbsY]) - static_cast<double>(rect_[WorldY]) * ay_);
}

// Leaves the coefficients stale; the caller must recompute both axes afterwards.
void TranslCoord::setAbsolute(const FloatRect& r) {
  rect_[AbsX] = f(r.rawOrigin().x());
  rect_[AbsY] = f(r.rawOrigin().y());
  rect_[AbsW] = f(r.width());
  rect_[AbsH] = f(r.height());
}

void TranslCoord::setWorld(const FloatRect& r) {
  rect_[WorldX] = f(r.rawOrigin().x());
  rect_[WorldY] = f(r.rawOrigin().y());
  rect_[WorldW] = f(r.width());
  rect_[WorldH] = f(r.height());
}

FloatRect TranslCoord::absolute() const { return FloatRect(rect_[AbsX], rect_[AbsY], rect_[AbsW], rect_[AbsH]); }

void TranslCoord::absolute(const FloatRect& r) {
  setAbsolute(r);
  computeX();
  computeY();
}

TranslCoord& TranslCoord::moveAbsolute(double dx, double dy) {
  return absoluteOrigin(rect_[AbsX] + dx, rect_[AbsY] + dy);
}

// The extents stay, so the scales come out the same and only the offsets change.
TranslCoord& TranslCoord::absoluteOrigin(double x, double y) {
  rect_[AbsX] = f(x);
  rect_[AbsY] = f(y);
  computeX();
  computeY();
  return *this;
}

// The axes are independent, so only the x pair is recomputed.
TranslCoord& TranslCoord::absoluteX(double x, double w) {
  rect_[AbsX] = f(x);
  rect_[AbsW] = f(w);
  computeX();
  return *this;
}

TranslCoord& TranslCoord::absoluteY(double y, double h) {
  rect_[AbsY] = f(y);
  rect_[AbsH] = f(h);
  computeY();
  return *this;
}

FloatRect TranslCoord::world() const {
  return FloatRect(rect_[WorldX], rect_[WorldY], rect_[WorldW], rect_[WorldH]);
}

void TranslCoord::world(const FloatRect& r) {
  setWorld(r);
  computeX();
  computeY();
}

TranslCoord& TranslCoord::moveWorld(double dx, double dy) { return worldOrigin(rect_[WorldX] + dx, rect_[WorldY] + dy); }

TranslCoord& TranslCoord::worldOrigin(double x, double y) {
  rect_[WorldX] = f(x);
  rect_[WorldY] = f(y);
  computeX();
  computeY();
  return *this;
}

TranslCoord& TranslCoord::worldX(double x, double w) {
  rect_[WorldX] = f(x);
  rect_[WorldW] = f(w);
  computeX();
  return *this;
}

TranslCoord& TranslCoord::worldY(double y, double h) {
  rect_[WorldY] = f(y);
  rect_[WorldH] = f(h);
  computeY();
  return *this;
}

TranslCoord& TranslCoord::worldX(double x) { return worldX(x, rect_[WorldW]); }
TranslCoord& TranslCoord::worldY(double y) { return worldY(y, rect_[WorldH]); }
// Keeps the world origin fixed while the scale changes, so the offset changes too unless that
// origin is 0.
TranslCoord& TranslCoord::worldWidth(double w) { return worldX(rect_[WorldX], w); }
TranslCoord& TranslCoord::worldHeight(double h) { return worldY(rect_[WorldY], h); }

int TranslCoord::absX(double wx) const { return roundHalfUp(static_cast<double>(ax_) * wx + bx_); }
int TranslCoord::absY(double wy) const { return roundHalfUp(static_cast<double>(ay_) * wy + by_); }
// Differences leave out the offset and are rounded on their own, so they may differ from
// subtracting two rounded positions: at scale 1 and offset 0, 0.5 and 1.4 both map to 1, yet their
// distance 0.9 maps to 1.
int TranslCoord::absDX(double d) const { return roundHalfUp(static_cast<double>(ax_) * d); }
int TranslCoord::absDY(double d) const { return roundHalfUp(static_cast<double>(ay_) * d); }
// Inverts the map: with ax 4 and bx 60, absolute 140 gives (140 - 60) / 4 = 20.
double TranslCoord::worldXOf(double a) const { return ratio(a - bx_, ax_); }
double TranslCoord::worldYOf(double a) const { return ratio(a - by_, ay_); }
double TranslCoord::worldDXOf(double d) const { return ratio(d, ax_); }
double TranslCoord::worldDYOf(double d) const { return ratio(d, ay_); }

// Unit 0 is the rectangle's origin and 1 its far edge: x 100 and width 200 put 0.25 at 150. The
// world rectangle plays no part, so this works even when its width is 0.
int TranslCoord::absXOfUnit(double u) const { return roundHalfUp(rect_[AbsW] * u + rect_[AbsX]); }
int TranslCoord::absYOfUnit(double u) const { return roundHalfUp(rect_[AbsH] * u + rect_[AbsY]); }
int TranslCoord::absDXOfUnit(double u) const { return roundHalfUp(rect_[AbsW] * u); }
int TranslCoord::absDYOfUnit(double u) const { return roundHalfUp(rect_[AbsH] * u); }
double TranslCoord::worldXOfUnit(double u) const { return rect_[WorldW] * u + rect_[WorldX]; }
double TranslCoord::worldYOfUnit(double u) const { return rect_[WorldH] * u + rect_[WorldY]; }
double TranslCoord::worldDXOfUnit(double u) const { return rect_[WorldW] * u; }
double TranslCoord::worldDYOfUnit(double u) const { return rect_[WorldH] * u; }
// Fractions are not clamped; a position outside the rectangle gives a value below 0 or above 1.
double TranslCoord::unitOfAbsX(double a) const { return ratio(a - rect_[AbsX], rect_[AbsW]); }
double TranslCoord::unitOfAbsY(double a) const { return ratio(a - rect_[AbsY], rect_[AbsH]); }
double TranslCoord::unitOfAbsDX(double d) const { return ratio(d, rect_[AbsW]); }
double TranslCoord::unitOfAbsDY(double d) const { return ratio(d, rect_[AbsH]); }
double TranslCoord::unitOfWorldX(double w) const { return ratio(w - rect_[WorldX], rect_[WorldW]); }
double TranslCoord::unitOfWorldY(double w) const { return ratio(w - rect_[WorldY], rect_[WorldH]); }
double TranslCoord::unitOfWorldDX(double d) const { return ratio(d, rect_[WorldW]); }
double TranslCoord::unitOfWorldDY(double d) const { return ratio(d, rect_[WorldH]); }

// The species test comes first because the cast relies on it. Comparison is by bytes, so 0.0 and
// -0.0 count as different, in step with the hashes, which read the same bytes. The coefficients
// are left out because they follow from the rectangles.
int TranslCoord::isEqual(const Object& ob) const {
  return ob.species() == &class_TranslCoord &&
         std::memcmp(rect_, static_cast<const TranslCoord&>(ob).rect_, sizeof rect_) == 0;
}

unsigned TranslCoord::hashValue() const { return hashBytes(rect_, sizeof rect_); }
uint64_t TranslCoord::strongHash() const { return strongHashInClass(*this, keyedHash(rect_, sizeof rect_)); }

void TranslCoord::printTo(std::ostream& out) const {
  String indentation;
  out << className() << "[\n";
  indentMore(indentation);
  out << indentation.chars() << "ABSOLUTE:  " << absolute() << "\n";
  out << indentation.chars() << "   WORLD:  " << world() << "\n";
  out << indentation.chars()
      << formatRing("  MATRIX ax:%g bx:%g ay:%g by:%g", static_cast<double>(ax_), static_cast<double>(bx_),
                    static_cast<double>(ay_), static_cast<double>(by_))
      << "\n";
  indentLess(indentation);
  out << indentation.chars() << "]";
}
