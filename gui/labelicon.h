// LabelIcon: a line of text, or a number, inside a sunken frame on a coloured background.
#pragma once

#include "gui/framevalue.h"

class DrawString;

extern Class class_LabelIcon;

// Member 2 is the label, whose alignment decides the layout and whose box is as wide as its text
// times the character width (world units per character). Inactive labels are drawn greyed once
// setActive has said so; a new one is drawn normally.
class LabelIcon : public FrameValue {
  QOR_CLASS_MEMBERS(LabelIcon)
 public:
  LabelIcon() : LabelIcon(0, 0, 200, 50, 6) {}
  // A sunken frame 2 thick, an empty label in "foreground", left on the baseline.
  LabelIcon(double x, double y, double width, double height, double charWidth);
  // Both forms are laid out as for alignment 0 after reading; an older image-string label becomes
  // a plain one on the inner box's colour. The binary form names no parts: the label is member 2.
  LabelIcon(std::istream& in, LabelIcon& where);
  LabelIcon(int* fd, LabelIcon& where);

  void setLabel(const String& text);
  String labelText() const;
  void setCharWidth(double charWidth);
  double charWidth() const { return charWidth_; }
  void alignLeft();
  void alignCenter();
  void alignRight();
  // 1: the frame in the background colour, so that none shows; 0: sunken.
  void setFlat(int flat);
  // Lays the label box out for its alignment (0, 1, 17 or 33; any other keeps the box).
  void placeLabel();

  // Inactive: greyed in the light shadow colour.
  void setActive(int on) override;
  // "Label"; then "CharWidth:", "Label:" (not stripped) and "Background:" after the base keys.
  String& typeName(String& out) const override;
  void getParameters(OrderedCltn& list) override;
  void setParameters(OrderedCltn& values) override;
  // The number shown with "%g"; a text that is no number answers 0.
  void setValue(double value) override;
  double getValue() const override;

  // The text colour.
  void foreground(const String& colourName) override;
  String foreground() const override;
  // The inner box and the label's background together.
  void background(const String& colourName) override;
  String background() const override;
  // Below 16 wide or 8 high the length in that direction stays, turned the way asked; the
  // character width scales with the width.
  void setBoundingBox(double x, double y, double width, double height) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  DrawString& label() const { return *label_; }

 private:
  void placeLabelAs(int alignment);
  void align(int alignment);
  void takeOlderLabel();

  DrawString* label_ = nullptr;
  float charWidth_ = 6;
};
