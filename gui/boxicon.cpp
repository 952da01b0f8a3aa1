// BoxIcon: the framed box and its stored forms.
#include "gui/boxicon.h"

#include <iostream>

#include "gui/iconparts.h"
#include "kelvarin/drawline.h"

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
  if (min != max) return false;
  std::cerr << "bad max == min for " << className() << "::setRange\n";
  return true;
}

String BoxIcon::rangeRefusal(double min, double max) {
  if (min != max) return String();
  return String("MaxValue: the same as MinValue; the gauge needs a range to show its value in");
}

// A range without extent (a stored panel may hold one) puts every value on the bottom edge: the
// gauge shows empty instead of dividing by zero.
void BoxIcon::scaleRange(double min, double max, float& scale, float& offset) const {
  if (min == max) {
    scale = offset = 0;
    return;
  }
  scale = static_cast<float>(-(height() - 2 * inset(height())) / (max - min));
  offset = static_cast<float>(-min * static_cast<double>(scale));
}
