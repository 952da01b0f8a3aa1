// Labels the pixels of one shape as pen or brush, so that a shape touches every pixel once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/types.h"

namespace platform {

// Covers a device box (already clipped); pixels outside it are silently dropped, which is how the
// shape builders clip. A pen label is never overwritten by a brush label.
class ShapeMask {
 public:
  // kGap: an outline pixel that a styled pen's pattern leaves out.
  enum Label : uint8_t { kNone = 0, kPen = 1, kBrush = 2, kGap = 3 };

  void reset(const RECT& box) {
    box_ = box;
    const int w = width(), h = height();
    cells_.assign(w > 0 && h > 0 ? size_t(w) * size_t(h) : 0, kNone);
  }
  bool empty() const { return cells_.empty(); }
  const RECT& box() const { return box_; }
  int width() const { return box_.right - box_.left; }
  int height() const { return box_.bottom - box_.top; }

  bool contains(int x, int y) const {
    return x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom;
  }
  Label at(int x, int y) const { return Label(cells_[index(x, y)]); }
  void setPen(int x, int y) {
    if (contains(x, y)) cells_[index(x, y)] = kPen;
  }
  // Turns a pen pixel into a gap.
  void setGap(int x, int y) {
    if (contains(x, y) && cells_[index(x, y)] == kPen) cells_[index(x, y)] = kGap;
  }
  // Labels [x0, x1) of row y as brush wherever no pen is.
  void fillBrush(int y, int x0, int x1) {
    if (y < box_.top || y >= box_.bottom) return;
    if (x0 < box_.left) x0 = box_.left;
    if (x1 > box_.right) x1 = box_.right;
    for (int x = x0; x < x1; ++x) {
      uint8_t& c = cells_[index(x, y)];
      if (c == kNone) c = kBrush;
    }
  }
  // Labels [x0, x1) of row y as pen.
  void fillPen(int y, int x0, int x1) {
    if (y < box_.top || y >= box_.bottom) return;
    if (x0 < box_.left) x0 = box_.left;
    if (x1 > box_.right) x1 = box_.right;
    for (int x = x0; x < x1; ++x) cells_[index(x, y)] = kPen;
  }

 private:
  size_t index(int x, int y) const { return size_t(y - box_.top) * size_t(width()) + size_t(x - box_.left); }

  RECT box_{0, 0, 0, 0};
  std::vector<uint8_t> cells_;
};

}  // namespace platform
