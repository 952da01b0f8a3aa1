// The numbers of a DXF file as the conversion takes them.
#include "dxf/dxfgeometry.h"

#include <cfloat>
#include <cmath>

#include "dxf/dxfentitie.h"
#include "kelvarin/drawicon.h"

namespace dxfgeometry {

// Makes the raw doubles of a file usable for drawing. bounded and degrees remove values that are
// no finite number, and turnOf and arcAngles build on degrees. Affine::inserting joins turnOf and
// bounded into the placement of a nested block, which place then applies to points.
const double kPi = std::acos(-1.0);

// NaN is tested first because fmin and fmax ignore it: it would come out as the reach, not 0.
double bounded(double v) { return std::isnan(v) ? 0.0 : std::fmax(-kDrawingReach, std::fmin(kDrawingReach, v)); }

FloatPoint relativePoint(const DxfCoords& point, const DxfCoords& base) {
  const auto held = [](double v) { return std::fmax(-FLT_MAX, std::fmin(FLT_MAX, v)); };
  return FloatPoint(held(bounded(point.x) - bounded(base.x)), held(bounded(point.y) - bounded(base.y)));
}

double degrees(double angle) { return std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0; }

// The angle is taken as the nearest quarter plus a rest of at most an eighth.
Turn turnOf(double angle) {
  const double within = degrees(angle);
  const double quarters = std::round(within / 90);
  const double rest = (within - 90 * quarters) * kPi / 180;
  const double c = std::cos(rest), s = std::sin(rest);
  // The remainder may be negative, so 4 is added: -90 gives quarter -1, then case 3, cosine 0 and
  // sine -1.
  switch ((static_cast<int>(quarters) % 4 + 4) % 4) {
    case 1: return Turn{-s, c};
    case 2: return Turn{-c, -s};
    case 3: return Turn{s, -c};
    default: return Turn{c, s};
  }
}

ArcAngles arcAngles(double startAngle, double endAngle) {
  const auto withinTurn = [](double angle) {
    const double a = degrees(angle);
    return a < 0 ? a + 360 : a;
  };
  double start = withinTurn(startAngle);
  const double end = withinTurn(endAngle);
  // From 350 to 10 the start becomes -10 and the extent 20.
  if (start > end) start -= 360;
  // Compares the angles as written, since 0 and 360 are both 0 by now. A non-finite angle does not
  // count as differing.
  const bool anglesDiffer = std::isfinite(startAngle) && std::isfinite(endAngle) && startAngle != endAngle;
  return ArcAngles{start, start == end && anglesDiffer ? 360 : end - start};
}

bool tooShortToDraw(const ArcAngles& angles) { return std::trunc(angles.extent * 64) == 0; }

// Scales are not bounded, so nested inserts can overflow the products.
bool Affine::finite() const {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(offsetX) &&
         std::isfinite(offsetY);
}

// R S = (cos sx, -sin sy; sin sx, cos sy); the block's placement is this one's times R S.
Affine Affine::inserting(const DxfInsert& insert, const DxfBlock& block) const {
  const Turn turn = turnOf(insert.rotation);
  const double ra = turn.cosine * insert.xScale, rb = -turn.sine * insert.yScale;
  const double rc = turn.sine * insert.xScale, rd = turn.cosine * insert.yScale;
  const double atX = bounded(insert.at.x), atY = bounded(insert.at.y);
  const double baseX = bounded(block.base.x), baseY = bounded(block.base.y);
  Affine inner;
  inner.a = a * ra + b * rc;
  inner.b = a * rb + b * rd;
  inner.c = c * ra + d * rc;
  inner.d = c * rb + d * rd;
  // For an insert at (10,0) turned 90 with x scale 2 and base (1,0), placed in the drawing itself,
  // the offset is (10,-2), and block point (2,0) lands at (10,2).
  inner.offsetX = offsetX + a * atX + b * atY - inner.a * baseX - inner.b * baseY;
  inner.offsetY = offsetY + c * atX + d * atY - inner.c * baseX - inner.d * baseY;
  return inner;
}

void Affine::place(double x, double y, double& placedX, double& placedY) const {
  placedX = offsetX + a * x + b * y;
  placedY = offsetY + c * x + d * y;
}

}  // namespace dxfgeometry
