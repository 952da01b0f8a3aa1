// FrameValue: the base of every value display inside a frame: a filled inner box carrying the
// background colour, with a three-dimensional frame drawn over it.
#pragma once

#include "gui/valueicon.h"

class FillRect;
class FrameIcon;

extern Class class_FrameValue;

// Members: the inner box, then the frame at (0, 0) with the icon's size.
class FrameValue : public ValueIcon {
  QOR_CLASS_MEMBERS(FrameValue)
 public:
  FrameValue() : FrameValue(0, 0, 100, 100, 1, 2) {}
  // The box 2 units inside the icon, in "background"; frameStyle non-zero for a raised frame.
  FrameValue(double x, double y, double width, double height, int frameStyle, double frameThickness);
  // The text form restores the frame and no inner box (subclasses that store the box restore it);
  // the binary form names no parts: the box is member 0 and the frame member 1.
  FrameValue(std::istream& in, FrameValue& where);
  FrameValue(int* fd, FrameValue& where);

  void setRaised(int raised);
  void setSunken() { setRaised(0); }
  int isRaised() const;
  double thickness() const;

  // The frame shows the focus.
  void setFocus(int on) override;
  // The inner box's colour; "" and nothing changed without an inner box.
  void background(const String& colourName) override;
  String background() const override;
  // The frame first, which keeps its minimum size; the icon takes the frame's size, and the
  // inner box lies one thickness inside it.
  void setBoundingBox(double x, double y, double width, double height) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  FrameIcon& frame() const { return *frame_; }
  FillRect* innerBox() const { return innerBox_; }
  void setInnerBox(FillRect* box) { innerBox_ = box; }

 private:
  FrameIcon* frame_ = nullptr;
  FillRect* innerBox_ = nullptr;  // null in a FrameValue read from its own text record
};
