// DrawArc and FillArc: an arc of the ellipse inscribed in a box, and the filled slice between
// such an arc and the ellipse's centre.
#pragma once

#include "kelvarin/drawline.h"

extern Class class_DrawArc;
extern Class class_FillArc;

// The ellipse's box is the DrawLine part (x, y, dx, dy). Angles are kept in 1/64 degree,
// counter-clockwise from three o'clock: the start within -11520 to 11520 (half a turn either
// way), the extent within -23040 to 23040, negative for clockwise. Every angle given or read is
// brought into those ranges by whole turns. The bounding box is the tight box of what is drawn,
// not the ellipse's box.
class DrawArc : public DrawLine {
  QOR_CLASS_MEMBERS(DrawArc)
 public:
  DrawArc() : DrawArc(0, 0, 1, 1, 0, 360) {}
  // Angles in degrees, truncated to 1/64 degree.
  DrawArc(double x, double y, double width, double height, double startDegrees, double extentDegrees);
  DrawArc(double x, double y, double width, double height, const String& colourName, double startDegrees,
          double extentDegrees);
  DrawArc(double x, double y, double width, double height, double red, double green, double blue,
          double startDegrees, double extentDegrees);
  DrawArc(const DrawArc& other) = default;
  DrawArc(std::istream& in, DrawArc& where);
  DrawArc(int* fd, DrawArc& where);

  // The tight box's: setting one extent keeps the tight box's x, y and other extent.
  void setWidth(double width) override;
  double width() const override;
  void setHeight(double height) override;
  double height() const override;
  void getBoundingBox(double& x, double& y, double& width, double& height) const override;
  // Scales the ellipse so that the tight box becomes the one given; the angles stay. A side that
  // the ellipse or the tight box has no extent along (a flat arc's) takes the side given, while
  // the other side is scaled.
  void setBoundingBox(double x, double y, double width, double height) override;
  void draw(Drawer* drawer) override;
  // The test on the tight box.
  int contains(double px, double py) const override;

  void setStartAngle(double degrees);
  double startAngle() const { return start64_ / 64.0; }
  void setExtentAngle(double degrees);
  double extentAngle() const { return extent64_ / 64.0; }
  int startAngle64() const { return start64_; }
  int extentAngle64() const { return extent64_; }
  // A box or a pen leaves the angles as they are.
  bool keepsWholeShape() const override;
  // The ellipse's box, unlike width and height.
  double ellipseWidth() const { return dx(); }
  double ellipseHeight() const { return dy(); }
  FloatPoint ellipseCenter() const;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // setBoundingBox for an arc without extent in the ellipse or the tight box: that side takes the
  // side given, the other is scaled; (tx, ty, tw, th) is the tight box.
  void setFlatBoundingBox(double x, double y, double width, double height, double tx, double ty, double tw,
                          double th);
  // The tight box as fractions of the ellipse's box; a slice also holds the centre.
  void tightBox(bool slice, double& x, double& y, double& width, double& height) const;

 private:
  int start64_;
  int extent64_;
};

class FillArc : public DrawArc {
  QOR_CLASS_MEMBERS(FillArc)
 public:
  FillArc() : FillArc(0, 0, 1, 1, 0, 360) {}
  FillArc(double x, double y, double width, double height, double startDegrees, double extentDegrees)
      : DrawArc(x, y, width, height, startDegrees, extentDegrees) {}
  FillArc(double x, double y, double width, double height, const String& colourName, double startDegrees,
          double extentDegrees)
      : DrawArc(x, y, width, height, colourName, startDegrees, extentDegrees) {}
  FillArc(double x, double y, double width, double height, double red, double green, double blue,
          double startDegrees, double extentDegrees)
      : DrawArc(x, y, width, height, red, green, blue, startDegrees, extentDegrees) {}
  FillArc(const FillArc& other) = default;
  FillArc(std::istream& in, FillArc& where) : DrawArc(in, where) {}
  FillArc(int* fd, FillArc& where) : DrawArc(fd, where) {}

  // The tight box of the slice, which holds the ellipse's centre.
  void getBoundingBox(double& x, double& y, double& width, double& height) const override;
  void draw(Drawer* drawer) override;
};
