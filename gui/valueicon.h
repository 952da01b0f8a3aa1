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
};
