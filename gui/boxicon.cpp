// BoxIcon: the framed box and its stored forms.
#include "gui/boxicon.h"

#include <iostream>

#include "gui/iconparts.h"
#include "kelvarin/drawline.h"

// Reads and writes a frame with its inner box, and gives gauges built on it a range check and a
// value-to-height conversion.
QOR_DEFINE_CLASS(BoxIcon, FrameValue, 1, QOR_READERS(BoxIcon), nullptr)

BoxIcon::BoxIcon(double x, double y, double width, double height) : FrameValue(x, y, width, height, 0, 2) {}

BoxIcon::BoxIcon(std::istream& in, BoxIcon& where) : FrameValue(in, where) {
  setInnerBox(static_cast<FillRect*>(panelparts::read(in, *this, class_FillRect)));
}

void BoxIcon::storer(std::ostream& out) const {
  FrameValue::storer(out);
  innerBox()->storeText(out);
}

void BoxIcon::storer(int* fd) const { FrameValue::storer(fd); }

bool BoxIcon::refusesRange(double min, double max) const {
  if (usableRange(min, max)) return false;
  // Compares as float, so ends that differ only beyond float precision are reported as equal.
  const bool equal = static_cast<float>(min) == static_cast<float>(max);
  std::cerr << (equal ? "bad max == min for " : "bad range for ") << className() << "::setRange\n";
  return true;
}

// The bottom edge is a plain 0: a file writes a negative zero as "-0".
double BoxIcon::levelOf(double v, double min, double max) const {
  const double share = shareOfRange(v, min, max);
  // At height 104 a share of 0.5 gives -(104 - 2 * 2) * 0.5 = -50.
  return share == 0 ? 0 : -(height() - 2 * inset(height())) * share;
}
