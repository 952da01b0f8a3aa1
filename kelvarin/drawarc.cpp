// DrawArc and FillArc: angle normalisation, the tight box of an arc and of a slice, scaling to a
// box, drawing and the stored forms.
#include "kelvarin/drawarc.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "kelvarin/drawer.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(DrawArc, DrawLine, 1, QOR_READERS(DrawArc), nullptr)
QOR_DEFINE_CLASS(FillArc, DrawArc, 1, QOR_READERS(FillArc), nullptr)

namespace {

constexpr long long kFullTurn = 23040;
constexpr long long kStartLimit = 11520;
constexpr long long kExtentLimit = 23040;
constexpr double kPi = 3.14159265358979323846;

// Brings an angle within -limit to limit by whole turns, as repeatedly adding or subtracting a
// turn would: a value beyond the limit lands on the last value at or inside it, so an extent of
// 720 degrees stays a full turn.
int normalised(long long angle64, long long limit) {
  if (angle64 > limit) angle64 -= (angle64 - limit + kFullTurn - 1) / kFullTurn * kFullTurn;
  if (angle64 < -limit) angle64 += (-limit - angle64 + kFullTurn - 1) / kFullTurn * kFullTurn;
  return static_cast<int>(angle64);
}

// Degrees to 1/64 degree, truncated towards zero. A value too large for an integer is first
// reduced by whole turns, keeping its direction; one that is not a number counts as 0.
long long angle64Of(double degrees) {
  double angle64 = std::trunc(degrees * 64);
  if (!std::isfinite(angle64)) return std::isnan(angle64) ? 0 : angle64 > 0 ? 2 * kFullTurn : -2 * kFullTurn;
  if (std::abs(angle64) > 1e9) angle64 = std::fmod(angle64, kFullTurn) + std::copysign(2.0 * kFullTurn, angle64);
  return static_cast<long long>(angle64);
}

// One side of the ellipse's box, from its start and extent, for the tight box's side to become
// the one given. A side that has no extent in the ellipse or in the tight box takes the side
// given; the other is scaled, so that a flat arc keeps its place along its segment.
void ellipseSide(double start, double extent, double tightStart, double tightExtent, double& side,
                 double& sideExtent) {
  if (extent == 0 || tightExtent == 0) return;
  const double fraction = (tightStart - start) / extent;
  sideExtent *= extent / tightExtent;
  side -= sideExtent * fraction;
}

}  // namespace

DrawArc::DrawArc(double x, double y, double width, double height, double startDegrees, double extentDegrees)
    : DrawLine(x, y, width, height),
      start64_(normalised(angle64Of(startDegrees), kStartLimit)),
      extent64_(normalised(angle64Of(extentDegrees), kExtentLimit)) {}

DrawArc::DrawArc(double x, double y, double width, double height, const String& colourName, double startDegrees,
                 double extentDegrees)
    : DrawLine(x, y, width, height, colourName),
      start64_(normalised(angle64Of(startDegrees), kStartLimit)),
      extent64_(normalised(angle64Of(extentDegrees), kExtentLimit)) {}

DrawArc::DrawArc(double x, double y, double width, double height, double red, double green, double blue,
                 double startDegrees, double extentDegrees)
    : DrawLine(x, y, width, height, red, green, blue),
      start64_(normalised(angle64Of(startDegrees), kStartLimit)),
      extent64_(normalised(angle64Of(extentDegrees), kExtentLimit)) {}

DrawArc::DrawArc(std::istream& in, DrawArc& where) : DrawLine(in, where), start64_(0), extent64_(0) {
  int start = 0;
  int extent = 0;
  in >> start >> extent;
  checkReadState(in);
  start64_ = normalised(start, kStartLimit);
  extent64_ = normalised(extent, kExtentLimit);
}

DrawArc::DrawArc(int* fd, DrawArc& where) : DrawLine(fd, where), start64_(0), extent64_(0) {
  int start = 0;
  int extent = 0;
  readBin(fd, start);
  readBin(fd, extent);
  start64_ = normalised(start, kStartLimit);
  extent64_ = normalised(extent, kExtentLimit);
}

void DrawArc::setWidth(double width) { DrawIcon::setWidth(width); }
double DrawArc::width() const { return DrawIcon::width(); }
void DrawArc::setHeight(double height) { DrawIcon::setHeight(height); }
double DrawArc::height() const { return DrawIcon::height(); }

void DrawArc::getBoundingBox(double& x, double& y, double& width, double& height) const {
  tightBox(false, x, y, width, height);
}

void FillArc::getBoundingBox(double& x, double& y, double& width, double& height) const {
  tightBox(true, x, y, width, height);
}

// The arc reaches an extreme point of the ellipse unless both its ends lie on one side of it
// within one turn; the box then ends at the farther end. World y grows downwards, so the point
// at 90 degrees is the top.
void DrawArc::tightBox(bool slice, double& x, double& y, double& width, double& height) const {
  const double w = dx();
  const double h = dy();
  x = this->x();
  y = this->y();
  width = w;
  height = h;
  if (std::abs(extent64_) >= kFullTurn) return;
  const double a1 = start64_ / 64.0 * kPi / 180;
  const double a2 = a1 + extent64_ / 64.0 * 0.017453292519943295;
  const double c1 = std::cos(a1), c2 = std::cos(a2), s1 = std::sin(a1), s2 = std::sin(a2);
  const bool reachesLeft = !(a1 < kPi && -kPi < a2 && a2 < kPi);
  const bool reachesRight = !((a1 > 0 && a2 > 0 && a2 < 2 * kPi) || (a1 < 0 && a2 < 0 && a2 > -2 * kPi));
  const bool reachesTop = !((a1 > kPi / 2 && a2 > kPi / 2 && a2 < 5 * kPi / 2) ||
                            (a1 < kPi / 2 && a2 < kPi / 2 && a2 > -3 * kPi / 2));
  const bool reachesBottom = !((a1 > -kPi / 2 && a2 > -kPi / 2 && a2 < 3 * kPi / 2) ||
                               (a1 < -kPi / 2 && a2 < -kPi / 2 && a2 > -5 * kPi / 2));
  double left = (std::min(c1, c2) + 1) / 2;
  double right = (std::max(c1, c2) + 1) / 2;
  double top = (1 - std::max(s1, s2)) / 2;
  double bottom = (1 - std::min(s1, s2)) / 2;
  if (slice) {
    left = std::min(0.5, left);
    right = std::max(0.5, right);
    top = std::min(0.5, top);
    bottom = std::max(0.5, bottom);
  }
  if (reachesLeft) left = 0;
  if (reachesRight) right = 1;
  if (reachesTop) top = 0;
  if (reachesBottom) bottom = 1;
  x += w * left;
  y += h * top;
  width = w * (right - left);
  height = h * (bottom - top);
}

void DrawArc::setBoundingBox(double x, double y, double width, double height) {
  double tx, ty, tw, th;
  getBoundingBox(tx, ty, tw, th);
  const double w = dx();
  const double h = dy();
  if (w == 0 || h == 0 || tw == 0 || th == 0) return setFlatBoundingBox(x, y, width, height, tx, ty, tw, th);
  // Where the tight box starts inside the ellipse's box, and how much larger that box is.
  const double fx = (tx - this->x()) / w;
  const double fy = (ty - this->y()) / h;
  const double ellipseWidth = width * (w / tw);
  const double ellipseHeight = height * (h / th);
  DrawLine::setBoundingBox(x - ellipseWidth * fx, y - ellipseHeight * fy, ellipseWidth, ellipseHeight);
}

// Out of line, so that an arc of extent both ways, nearly every one, pays nothing for it.
__attribute__((noinline)) void DrawArc::setFlatBoundingBox(double x, double y, double width, double height, double tx,
                                                           double ty, double tw, double th) {
  // A mark (an ellipse of no size) takes the box given, as ellipseSide would give it.
  if (dx() == 0 && dy() == 0) return DrawLine::setBoundingBox(x, y, width, height);
  ellipseSide(this->x(), dx(), tx, tw, x, width);
  ellipseSide(this->y(), dy(), ty, th, y, height);
  DrawLine::setBoundingBox(x, y, width, height);
}

void DrawArc::draw(Drawer* drawer) {
  drawer->drawArc(contextAddress(), x(), y(), dx(), dy(), start64_, extent64_, 0);
}

void FillArc::draw(Drawer* drawer) {
  drawer->drawArc(contextAddress(), x(), y(), dx(), dy(), startAngle64(), extentAngle64(), 1);
}

int DrawArc::contains(double px, double py) const { return DrawIcon::contains(px, py); }

void DrawArc::setStartAngle(double degrees) {
  start64_ = normalised(angle64Of(degrees), kStartLimit);
  reportChange();
}

void DrawArc::setExtentAngle(double degrees) {
  extent64_ = normalised(angle64Of(degrees), kExtentLimit);
  reportChange();
}

FloatPoint DrawArc::ellipseCenter() const { return FloatPoint(x() + dx() / 2, y() + dy() / 2); }

void DrawArc::storer(std::ostream& out) const {
  DrawLine::storer(out);
  out << start64_ << " " << extent64_ << " ";
}

void DrawArc::storer(int* fd) const {
  DrawLine::storer(fd);
  writeBin(fd, start64_);
  writeBin(fd, extent64_);
}

bool DrawArc::keepsWholeShape() const {
  const Class* kind = isA();
  return kind == &class_DrawArc || kind == &class_FillArc;
}
