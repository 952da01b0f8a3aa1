// FrameIcon: a raised or sunken three-dimensional frame drawn from four shaded bands, showing the
// keyboard focus as a rectangle around itself.
#pragma once

#include "gui/activeicon.h"

class DrawRect;
class FillPoly;

extern Class class_FrameIcon;

// Members 0 to 3 are the top, left, right and bottom bands; while the frame has the focus, the
// focus rectangle is a further member. Bands lie inside the box (0, 0, width, height) relative to
// the origin, each thickness wide, mirrored along an axis whose size is negative.
class FrameIcon : public ActiveIcon {
  QOR_CLASS_MEMBERS(FrameIcon)
 public:
  FrameIcon() : FrameIcon(0, 0, 200, 50, 1, 0) {}
  // A thickness of 0 means 3; its sign is ignored.
  FrameIcon(double x, double y, double width, double height, int raised, double thickness);
  // Reads the bands, or the four rectangles of the older form, which become bands as thick as
  // the first rectangle is high, in their colours and member places. The binary form names no
  // parts: the bands are members 0 to 3.
  FrameIcon(std::istream& in, FrameIcon& where);
  FrameIcon(int* fd, FrameIcon& where);

  // Raised: top and left bands in the light shadow colour, right and bottom in the dark one;
  // sunken the reverse.
  void setRaised(int raised);
  void setSunken() { setRaised(0); }
  // Whether the top band is in the light shadow colour.
  int isRaised() const;
  double thickness() const;
  // All four bands in one colour: a flat frame.
  void setColor(const String& colourName);

  // On: a rectangle 2 units outside the frame in the selection colour; off: none.
  void setFocus(int on) override;
  // At least three thicknesses each way, the sign kept; the bands are reshaped in place and any
  // further member is mapped from the old inside of the frame to the new one.
  void setBoundingBox(double x, double y, double width, double height) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // Four new bands for the current size, thickness |t| wide, shaded raised; the caller places
  // them in the member list.
  void buildBands(double thickness);

 private:
  void shapeBands(double width, double height, double thickness);
  void shade(int raised);
  void readOlderForm(std::istream& in, DrawIcon* first);

  FillPoly* top_ = nullptr;
  FillPoly* left_ = nullptr;
  FillPoly* right_ = nullptr;
  FillPoly* bottom_ = nullptr;
  DrawRect* focus_ = nullptr;  // null without the focus
};
