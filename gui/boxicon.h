// BoxIcon: a framed box filled with one colour, the base of the bar graph and the level gauge and
// the drawing a box indicator colours.
#pragma once

#include "gui/framevalue.h"

extern Class class_BoxIcon;

// A sunken frame 2 thick over the inner box; both colours, foreground and background, are the
// box's. It takes no values.
class BoxIcon : public FrameValue {
  QOR_CLASS_MEMBERS(BoxIcon)
 public:
  BoxIcon() : BoxIcon(0, 0, 0, 0) {}
  BoxIcon(double x, double y, double width, double height);
  BoxIcon(std::istream& in, BoxIcon& where);
  BoxIcon(int* fd, BoxIcon& where) : FrameValue(fd, where) {}

  void foreground(const String& colourName) override { background(colourName); }
  String foreground() const override { return background(); }

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // The inset of inner parts along an axis: 2 inside a positive size, -2 otherwise.
  static double inset(double size) { return size > 0 ? 2 : -2; }

  // The ends the gauges built on the box take, as usableRange has them; refused ends are said on
  // the error stream naming the class, and the answer says so.
  bool refusesRange(double min, double max) const;
  // The level of v measured up (negative) from the inner bottom edge: 0 for min, the inner top
  // edge for max; a value outside the range at its end, and every value at 0 for equal ends.
  double levelOf(double v, double min, double max) const;
};
