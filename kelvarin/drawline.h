// DrawLine, DrawRect and FillRect: a straight line given by its start and displacement, and the
// rectangle outline and filled rectangle that read that displacement as their box's size.
#pragma once

#include "kelvarin/simpicon.h"

extern Class class_DrawLine;
extern Class class_DrawRect;
extern Class class_FillRect;

// The displacement (dx, dy) keeps its signs: a box given from its opposite corner grows left or
// up, and the drivers normalise it when they draw.
class DrawLine : public SimpleIcon {
  QOR_CLASS_MEMBERS(DrawLine)
 public:
  DrawLine() : DrawLine(0, 0, 1, 1) {}
  DrawLine(double x, double y, double dx, double dy);
  DrawLine(double x, double y, double dx, double dy, const String& colourName);
  // The foreground as fractions 0 to 1.
  DrawLine(double x, double y, double dx, double dy, double red, double green, double blue);
  DrawLine(const DrawLine& other) = default;
  DrawLine(std::istream& in, DrawLine& where);
  DrawLine(int* fd, DrawLine& where);
  DrawLine& operator=(const DrawLine&) = delete;

  // The displacement itself: width dx, height dy.
  void setWidth(double width) override;
  double width() const override;
  void setHeight(double height) override;
  double height() const override;
  // (x, y, dx, dy), signs kept.
  void getBoundingBox(double& x, double& y, double& width, double& height) const override;
  void setBoundingBox(double x, double y, double width, double height) override;
  void draw(Drawer* drawer) override;
  // Inside the box (x, y, dx, dy), edges included, whatever its signs: a diagonal line hits
  // anywhere in its box.
  int contains(double px, double py) const override;

  // Moves the end; the start stays.
  void setEnd(double x2, double y2);
  double dx() const { return dx_; }
  double dy() const { return dy_; }
  // The displacement after the position and pen.
  void keepShape(ShapeRecord& record) const override;
  void takeShape(ShapeRecord::Reader& reader) override;
  bool keepsWholeShape() const override;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  float dx_;
  float dy_;
};

class DrawRect : public DrawLine {
  QOR_CLASS_MEMBERS(DrawRect)
 public:
  DrawRect() : DrawRect(0, 0, 1, 1) {}
  DrawRect(double x, double y, double width, double height) : DrawLine(x, y, width, height) {}
  DrawRect(double x, double y, double width, double height, const String& colourName)
      : DrawLine(x, y, width, height, colourName) {}
  DrawRect(double x, double y, double width, double height, double red, double green, double blue)
      : DrawLine(x, y, width, height, red, green, blue) {}
  DrawRect(const DrawRect& other) = default;
  DrawRect(std::istream& in, DrawRect& where) : DrawLine(in, where) {}
  DrawRect(int* fd, DrawRect& where) : DrawLine(fd, where) {}

  void draw(Drawer* drawer) override;
};

class FillRect : public DrawRect {
  QOR_CLASS_MEMBERS(FillRect)
 public:
  FillRect() : FillRect(0, 0, 1, 1) {}
  FillRect(double x, double y, double width, double height) : DrawRect(x, y, width, height) {}
  FillRect(double x, double y, double width, double height, const String& colourName)
      : DrawRect(x, y, width, height, colourName) {}
  FillRect(double x, double y, double width, double height, double red, double green, double blue)
      : DrawRect(x, y, width, height, red, green, blue) {}
  FillRect(const FillRect& other) = default;
  FillRect(std::istream& in, FillRect& where) : DrawRect(in, where) {}
  FillRect(int* fd, FillRect& where) : DrawRect(fd, where) {}

  void draw(Drawer* drawer) override;
};
