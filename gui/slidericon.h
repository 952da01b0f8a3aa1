// SliderIcon: the panel's vertical slider, a groove with a knob the user drags to set a value
// between a minimum and a maximum, reporting it while it moves and when the pointer is released.
#pragma once

#include "gui/valueicon.h"
#include "zun/float.h"

class FillRect;

extern Class class_SliderIcon;

// Fired on the slider with its value object as call data, after the new value is set.
extern const Symbol SliderMoving;
extern const Symbol SliderEndMove;

// Ten filled rectangles, all members: groove, its lit right and bottom edges, the knob body and
// top edge, the two halves of the value mark, the knob's left, bottom and right edges, drawn in
// that order. The range is fixed at construction; the value always lies inside it. A range whose
// ends are equal holds one value, drawn at the bottom of the travel. Active from construction and
// after reading.
class SliderIcon : public ValueIcon {
  QOR_CLASS_MEMBERS(SliderIcon)
 public:
  SliderIcon() : SliderIcon(0, 0, 40, 200, 0, 100) {}
  // The value starts in the middle of the range.
  SliderIcon(double x, double y, double width, double height, double min, double max);
  // Every part must be a distinct FillRect member; range ends or a value that are no finite
  // numbers are a read error; a value outside the range is clamped.
  SliderIcon(std::istream& in, SliderIcon& where);
  SliderIcon(int* fd, SliderIcon& where);

  double minimum() const { return minimum_.value(); }
  double maximum() const { return maximum_.value(); }
  // The y of a value and the value at a y, both relative to the slider's top; the travel runs from
  // 95 % of the height (minimum) up to 5 % (maximum), and a y beyond it gives the nearer end.
  double valueToY(double value) const;
  double yToValue(double y) const;

  // Clamped into the range; moves the knob and the mark and fires nothing.
  void setValue(double value) override;
  double getValue() const override { return value_.value(); }
  String& typeName(String& out) const override;
  // "InitValue:" after the base keys.
  void getParameters(OrderedCltn& list) override;
  void setParameters(OrderedCltn& values) override;

  // A press asks for the focus; press, drag and release each take the pointed value, the first two
  // then fire "SliderMoving", the release "SliderEndMove". Other events are not handled.
  int handleMouse(Cback* cb, int* wantsFocus) override;
  // Key presses and releases are consumed without effect.
  int handleKey(Cback* cb) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  void addParts();
  void placeKnob();
  void takePartsFromMembers();
  void checkReadState();

  Float minimum_;
  Float maximum_;
  Float value_;
  FillRect* groove_ = nullptr;
  FillRect* grooveEdge_ = nullptr;
  FillRect* grooveBottom_ = nullptr;
  FillRect* markUpper_ = nullptr;
  FillRect* markLower_ = nullptr;
  // Body, top edge, left edge, bottom edge and right edge: members all, not owned by the list.
  OrderedCltn knob_{8};
};
