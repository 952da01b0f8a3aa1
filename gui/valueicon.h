// ValueIcon: a named panel icon that shows a number, the base of every value display.
#pragma once

#include "gui/activeicon.h"

extern Class class_ValueIcon;

// Stored exactly as an ActiveIcon.
class ValueIcon : public ActiveIcon {
  QOR_CLASS_MEMBERS(ValueIcon)
 public:
  ValueIcon() : ValueIcon(0, 0, 100, 100) {}
  ValueIcon(double x, double y, double width, double height);
  ValueIcon(std::istream& in, ValueIcon& where) : ActiveIcon(in, where) {}
  ValueIcon(int* fd, ValueIcon& where) : ActiveIcon(fd, where) {}

  // The operations value displays add, in this order in every subclass. The base shows nothing
  // and answers 0.
  virtual void setValue(double value);
  virtual double getValue() const;

 protected:
  // Between the two ends, whichever is larger: where a gauge draws a value, a base or a limit
  // outside its range, so that nothing it draws leaves its box.
  static double clampToRange(double value, double min, double max);
  // Where a value lies in a range, clamped into it first: 0 at min, 1 at max, 0 for equal ends.
  // Parts laid out by it stay within their box however close the ends, where a scale factor
  // overflowed single precision or lost the box's edges to rounding.
  static double shareOfRange(double value, double min, double max);
  // The ends a range display takes in its setRange: finite in single precision, in which it
  // keeps them, and at least the smallest normal float apart, so that the values between them
  // keep their precision.
  static bool usableRange(double min, double max);
  // Why typed ends cannot be a range, naming MaxValue, or "": ends setRange would refuse, and
  // ends that a drawing file, which keeps six significant digits, would write as one number or
  // too close, so that the drawing could not be saved.
  static String rangeRefusal(double min, double max);
};
