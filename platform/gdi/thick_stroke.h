// Wide pens: the pixels of a stroke as runs along rows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/win32/types.h"

namespace platform {

class ShapeMask;

// The pixels [x0, x1) of row y.
struct Span {
  int y;
  int x0, x1;
};

// One segment of a geometric pen with round ends: the pixels whose centres lie within width / 2
// of the segment. The shape is convex, so each row meets it in one run.
class ThickSegment {
 public:
  ThickSegment(POINT a, POINT b, int width);

  // Calls run(y, x0, x1) for each row's run cut to `clip`, top to bottom. A row's run is a
  // function of the row alone, so a clipped segment keeps the pixels of the unclipped one.
  template <class Run>
  void forEachRun(const RECT& clip, Run&& run) const;

  // Centres this close outside the pen's edge count as inside, whatever the rounding of the
  // arithmetic (exact edges occur: a 3-4-5 segment's band edge passes through pixel centres).
  static constexpr double kTolerance = 1.0 / (1 << 20);
  // The widest pen whose disc is kept in a table.
  static constexpr int kDiscTableWidth = 512;

 private:

  // The run of row y cut to `clip` from the full geometry: both round ends and the band.
  bool exactRun(int y, const RECT& clip, int& x0, int& x1) const;
  // The same for a level segment (or a point), whose round ends share every row: one square
  // root a row instead of two.
  bool flatRun(int y, const RECT& clip, int& x0, int& x1) const;
  // exactRun with the ends' discs from the table.
  bool tableRun(int y, const RECT& clip, int& x0, int& x1) const;
  // The band's part of row y between the perpendiculars through the ends, in pixel centres;
  // false when the row does not cross it.
  bool bandRun(int y, double& from, double& to) const;
  // The run [lo, hi] of a row in pixel centres cut to `clip`; false when nothing is left.
  static bool clippedRun(double lo, double hi, const RECT& clip, int& x0, int& x1);
  // A level or upright segment (or a point) of a pen no wider than kDiscTableWidth: row y's run
  // reaches discReach_[d] whole pixels beyond the ends' columns, d rows away from the ends' rows.
  template <class Run>
  void forEachAxisRun(int top, int bottom, const RECT& clip, Run&& run) const;

  POINT a_, b_;  // a_ is the upper end
  double radius_;  // half the width, and the tolerance
  double dx_, dy_, lengthSquared_;
  double slope_ = 0, halfWidth_ = 0;  // x per row of the centre line, and the band's half run
  double inverseDx_ = 0;
  // Rows the round ends and the perpendiculars through the ends do not reach cross the band
  // alone: their runs' ends move by a fixed step, kept in 32.32 fixed point.
  int bandTop_ = 1, bandBottom_ = 0;
  int64_t loAtA_ = 0, hiAtA_ = 0, step_ = 0;
  // The whole pixels the pen's disc reaches beyond its centre's column, by row distance from the
  // centre (null: the square roots), and whether the segment is level or upright.
  const int* discReach_ = nullptr;
  bool level_ = false;
};

template <class Run>
void ThickSegment::forEachAxisRun(int top, int bottom, const RECT& clip, Run&& run) const {
  const int left = std::min(a_.x, b_.x), right = std::max(a_.x, b_.x);
  for (int y = top; y <= bottom; ++y) {
    const int d = y < a_.y ? a_.y - y : y > b_.y ? y - b_.y : 0;
    const int x0 = std::max(left - discReach_[d], int(clip.left));
    const int x1 = std::min(right + discReach_[d] + 1, int(clip.right));
    if (x0 < x1) run(y, x0, x1);
  }
}

template <class Run>
void ThickSegment::forEachRun(const RECT& clip, Run&& run) const {
  const int top = int(std::max<double>(clip.top, std::ceil(a_.y - radius_)));
  const int bottom = int(std::min<double>(clip.bottom - 1, std::floor(b_.y + radius_)));
  if (level_) return forEachAxisRun(top, bottom, clip, run);
  int x0, x1;
  if (dy_ == 0) {
    for (int y = top; y <= bottom; ++y)
      if (flatRun(y, clip, x0, x1)) run(y, x0, x1);
    return;
  }
  for (int y = top; y <= bottom && y < bandTop_; ++y)
    if (exactRun(y, clip, x0, x1)) run(y, x0, x1);
  const int from = std::max(top, bandTop_), to = std::min(bottom, bandBottom_);
  if (from <= to) {
    // The hot loop of a wide pen: an addition and two shifts a row.
    int64_t lo = loAtA_ + int64_t(__int128(from - a_.y) * step_), hi = hiAtA_ + int64_t(__int128(from - a_.y) * step_);
    constexpr int64_t kOne = int64_t(1) << 32;
    for (int y = from; y <= to; ++y, lo += step_, hi += step_) {
      x0 = std::max(int((lo + kOne - 1) >> 32), int(clip.left));
      x1 = std::min(int(hi >> 32) + 1, int(clip.right));
      if (x0 < x1) run(y, x0, x1);
    }
  }
  for (int y = std::max(top, std::max(bandTop_, bandBottom_ + 1)); y <= bottom; ++y)
    if (exactRun(y, clip, x0, x1)) run(y, x0, x1);
}

// The whole pixels a round pen `width` wide reaches beyond its centre's column, by row distance
// from the centre, for d = 0 to the pen's radius; null for a pen too wide for the table.
const int* penDiscReach(int width);

// The pixels of a wide pen's rectangle outline through the corners (left, top) and (right,
// bottom), inclusive, as the four round-ended segments between them cover them together: one or
// two runs a row, top to bottom, cut to `clip`. False, and no run, when the pen is too wide for
// the table or a corner too far out.
template <class Run>
bool forEachFrameRun(const RECT& corners, int width, const RECT& clip, Run&& run);

// The runs of a stroke along the points (and back to the first when `closed`), with round joins,
// cut to `clip`, by row and then by column, none overlapping another: a stroke touches each
// pixel once however its segments overlap.
void thickStrokeSpans(const POINT* points, int count, bool closed, int width, const RECT& clip,
                      std::vector<Span>& spans);
// Labels the pixels of that stroke as pen.
void labelThickOutline(const POINT* points, int count, bool closed, int width, ShapeMask& mask);
// Sorts runs by row and then by column and joins those that overlap or touch.
void mergeSpans(std::vector<Span>& spans);

template <class Run>
bool forEachFrameRun(const RECT& corners, int width, const RECT& clip, Run&& run) {
  const int* reach = penDiscReach(width);
  constexpr LONG kFar = 1 << 20;
  for (LONG v : {corners.left, corners.top, corners.right, corners.bottom})
    if (v < -kFar || v > kFar) reach = nullptr;
  if (!reach) return false;
  const int l = corners.left, t = corners.top, r = corners.right, b = corners.bottom;
  const int radius = width / 2;  // the table's last distance
  const auto cut = [&](int y, int from, int to) {
    from = std::max(from, int(clip.left));
    to = std::min(to + 1, int(clip.right));
    if (from < to) run(y, from, to);
  };
  const int top = std::max(int(clip.top), t - radius), bottom = std::min(int(clip.bottom) - 1, b + radius);
  for (int y = top; y <= bottom; ++y) {
    if (y < t || y > b) {
      const int d = y < t ? t - y : y - b;
      cut(y, l - reach[d], r + reach[d]);
    } else if (y - t <= radius || b - y <= radius || l + reach[0] + 1 >= r - reach[0]) {
      cut(y, l - reach[0], r + reach[0]);
    } else {
      cut(y, l - reach[0], l + reach[0]);
      cut(y, r - reach[0], r + reach[0]);
    }
  }
  return true;
}

}  // namespace platform
