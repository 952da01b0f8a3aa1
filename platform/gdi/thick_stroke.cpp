// Wide pens by rows: a segment's round-ended band meets each row in one run, found in closed form.
#include "platform/gdi/thick_stroke.h"

#include <climits>
#include <cmath>

#include "platform/gdi/shape_mask.h"

namespace platform {

namespace {
// Beyond this the fixed-point rows could overflow; such segments take the exact path throughout.
constexpr int kFixedPointLimit = 1 << 20;

// Rounding of values already cut to the int range, without a call into the maths library.
int ceilToInt(double v) {
  const int i = int(v);
  return i + (double(i) < v ? 1 : 0);
}
int floorToInt(double v) {
  const int i = int(v);
  return i - (double(i) > v ? 1 : 0);
}

bool small(POINT p) { return std::abs(p.x) <= kFixedPointLimit && std::abs(p.y) <= kFixedPointLimit; }

// Ends and rows are whole pixels, so a disc's half run on a row depends on the width and the row's
// distance alone: floor(sqrt(r^2 - d^2)) for d = 0 to floor(r), the very values the exact path's
// ceil(x - h) and floor(x + h) give (h is never within rounding of a whole number: the tolerance
// in r keeps r^2 - d^2 clear of squares). Built once a width and kept for the thread.
const int* discReachTable(int width, double radius) {
  static thread_local std::vector<std::vector<int>> tables;
  if (tables.size() <= size_t(width)) tables.resize(size_t(width) + 1);
  std::vector<int>& table = tables[size_t(width)];
  if (table.empty())
    for (int d = 0; d <= int(radius); ++d) table.push_back(floorToInt(std::sqrt(std::max(0.0, radius * radius - double(d) * d))));
  return table.data();
}
}  // namespace

ThickSegment::ThickSegment(POINT a, POINT b, int width) : a_(a), b_(b), radius_(width / 2.0 + kTolerance) {
  if (a_.y > b_.y) std::swap(a_, b_);
  dx_ = double(b_.x) - a_.x;
  dy_ = double(b_.y) - a_.y;
  lengthSquared_ = dx_ * dx_ + dy_ * dy_;
  if (width >= 0 && width <= kDiscTableWidth && small(a_) && small(b_)) {
    discReach_ = discReachTable(width, radius_);
    level_ = dx_ == 0 || dy_ == 0;
  }
  if (dy_ == 0) return;
  slope_ = dx_ / dy_;
  if (dx_ != 0) inverseDx_ = 1 / dx_;
  halfWidth_ = radius_ * std::sqrt(lengthSquared_) / dy_;
  if (!small(a_) || !small(b_) || width > kFixedPointLimit) return;
  // The half discs beyond the ends reach no further along y than radius |dx| / length.
  const double reach = radius_ * std::fabs(dx_) / std::sqrt(lengthSquared_);
  bandTop_ = int(std::floor(a_.y + reach)) + 1;
  bandBottom_ = int(std::ceil(b_.y - reach)) - 1;
  constexpr double kOne = 4294967296.0;
  loAtA_ = int64_t(std::floor((a_.x - halfWidth_) * kOne));
  hiAtA_ = int64_t(std::floor((a_.x + halfWidth_) * kOne));
  step_ = int64_t(std::llround(slope_ * kOne));
}

bool ThickSegment::exactRun(int y, const RECT& clip, int& x0, int& x1) const {
  if (discReach_) return tableRun(y, clip, x0, x1);
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  const auto add = [&](double from, double to) {
    lo = std::min(lo, from);
    hi = std::max(hi, to);
  };
  for (POINT end : {a_, b_}) {
    const double ry = double(y) - end.y;
    if (std::fabs(ry) > radius_) continue;
    const double h = std::sqrt(std::max(0.0, radius_ * radius_ - ry * ry));
    add(end.x - h, end.x + h);
  }
  double from, to;
  if (bandRun(y, from, to)) add(from, to);
  if (lo > hi) return false;
  return clippedRun(lo, hi, clip, x0, x1);
}

// The same in whole pixels: rounding inward commutes with taking the lowest and the highest, so
// the ends' discs come from the table and the band alone is rounded.
bool ThickSegment::tableRun(int y, const RECT& clip, int& x0, int& x1) const {
  int lo = INT_MAX, hi = INT_MIN;
  for (POINT end : {a_, b_}) {
    const int d = std::abs(y - end.y);
    if (d > int(radius_)) continue;
    lo = std::min(lo, end.x - discReach_[d]);
    hi = std::max(hi, end.x + discReach_[d]);
  }
  double from, to;
  if (bandRun(y, from, to)) {
    lo = std::min(lo, ceilToInt(std::max<double>(from, clip.left - 1)));
    hi = std::max(hi, floorToInt(std::min<double>(to, clip.right)));
  }
  if (lo > hi) return false;
  x0 = std::max(lo, int(clip.left));
  x1 = std::min(hi + 1, int(clip.right));
  return x0 < x1;
}

bool ThickSegment::bandRun(int y, double& from, double& to) const {
  const double ry = double(y) - a_.y;
  from = HUGE_VAL;
  to = -HUGE_VAL;
  if (lengthSquared_ == 0) {
    // A point: its round end is all there is.
  } else if (dy_ == 0) {
    if (std::fabs(ry) <= radius_) {
      from = std::min(a_.x, b_.x);
      to = std::max(a_.x, b_.x);
    }
  } else {
    // Across the segment's line, and between the perpendiculars through its ends:
    // (p - a) . (b - a) in [0, |b - a|^2] (the round ends cover what lies just beyond).
    const double across = a_.x + ry * slope_;
    from = across - halfWidth_;
    to = across + halfWidth_;
    const double along = ry * dy_;
    if (dx_ == 0) {
      if (along < 0 || along > lengthSquared_) from = HUGE_VAL;
    } else {
      const double p0 = a_.x - along * inverseDx_, p1 = a_.x + (lengthSquared_ - along) * inverseDx_;
      from = std::max(from, std::min(p0, p1));
      to = std::min(to, std::max(p0, p1));
    }
  }
  return from <= to;
}

bool ThickSegment::flatRun(int y, const RECT& clip, int& x0, int& x1) const {
  const double ry = double(y) - a_.y;
  if (std::fabs(ry) > radius_) return false;
  // Both ends' discs reach h beyond them, and the band between them reaches no further.
  const double h = std::sqrt(std::max(0.0, radius_ * radius_ - ry * ry));
  return clippedRun(double(std::min(a_.x, b_.x)) - h, double(std::max(a_.x, b_.x)) + h, clip, x0, x1);
}

bool ThickSegment::clippedRun(double lo, double hi, const RECT& clip, int& x0, int& x1) {
  // Cut to the clip before turning into integers: far-away points make far-away runs.
  x0 = std::max(ceilToInt(std::max<double>(lo, clip.left - 1)), int(clip.left));
  x1 = std::min(floorToInt(std::min<double>(hi, clip.right)) + 1, int(clip.right));
  return x0 < x1;
}

const int* penDiscReach(int width) {
  if (width < 0 || width > ThickSegment::kDiscTableWidth) return nullptr;
  return discReachTable(width, width / 2.0 + ThickSegment::kTolerance);
}

void thickStrokeSpans(const POINT* points, int count, bool closed, int width, const RECT& clip,
                      std::vector<Span>& spans) {
  spans.clear();
  if (count < 1 || clip.left >= clip.right || clip.top >= clip.bottom) return;
  const int segments = count == 1 ? 1 : closed ? count : count - 1;
  for (int i = 0; i < segments; ++i)
    ThickSegment(points[i], points[(i + 1) % count], width).forEachRun(clip, [&](int y, int x0, int x1) {
      spans.push_back(Span{y, x0, x1});
    });
  mergeSpans(spans);
}

void mergeSpans(std::vector<Span>& spans) {
  std::sort(spans.begin(), spans.end(), [](const Span& l, const Span& r) {
    return l.y != r.y ? l.y < r.y : l.x0 < r.x0;
  });
  size_t kept = 0;
  for (const Span& s : spans) {
    if (kept > 0 && spans[kept - 1].y == s.y && s.x0 <= spans[kept - 1].x1) {
      spans[kept - 1].x1 = std::max(spans[kept - 1].x1, s.x1);
      continue;
    }
    spans[kept++] = s;
  }
  spans.resize(kept);
}

void labelThickOutline(const POINT* points, int count, bool closed, int width, ShapeMask& mask) {
  std::vector<Span> spans;
  thickStrokeSpans(points, count, closed, width, mask.box(), spans);
  for (const Span& s : spans) mask.fillPen(s.y, s.x0, s.x1);
}

}  // namespace platform
