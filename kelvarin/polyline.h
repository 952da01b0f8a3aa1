// PolyLine, Polygon and FillPoly: drawing objects made of a list of vertices, drawn as an open
// polyline, a closed outline and a filled polygon.
#pragma once

#include <optional>

#include "kelvarin/simpicon.h"
#include "zun/orderedc.h"

class SeqCltn;

extern Class class_PolyLine;
extern Class class_Polygon;
extern Class class_FillPoly;

// Vertex 0 is the position; every further vertex is kept as a FloatPoint offset from the one
// before, so moving the object changes its position alone, and one vertex can be edited while
// its neighbours stay where they are. Vertex k is the position plus the first k offsets.
class PolyLine : public SimpleIcon {
  QOR_CLASS_MEMBERS(PolyLine)
 public:
  PolyLine() : PolyLine(0, 0) {}
  PolyLine(double x, double y);
  PolyLine(double x, double y, const String& colourName);
  // The foreground as fractions 0 to 1.
  PolyLine(double x, double y, double red, double green, double blue);
  // From absolute FloatPoints, at least one: the first becomes the position.
  explicit PolyLine(const SeqCltn& points);
  PolyLine(const PolyLine& other);
  PolyLine(std::istream& in, PolyLine& where);
  PolyLine(int* fd, PolyLine& where);
  PolyLine& operator=(const PolyLine&) = delete;
  ~PolyLine() override;

  // The number of vertices, the position included.
  unsigned size() const override;
  void setWidth(double width) override;
  double width() const override;
  void setHeight(double height) override;
  double height() const override;
  // Anchored on the side towards which the vertices first move: a polyline whose first step runs
  // left has its box x on the right and a negative width.
  void getBoundingBox(double& x, double& y, double& width, double& height) const override;
  void setBoundingBox(double x, double y, double width, double height) override;
  void draw(Drawer* drawer) override;

  // Appends a vertex at the absolute point.
  void addPoint(double ax, double ay);
  void addPoint(const FloatPoint& p) { addPoint(p.x(), p.y()); }
  // The new vertex gets number min(index, pointCount() + 1) and the vertices after it keep their
  // places; index 0 makes the point the position.
  void insertPoint(int index, double ax, double ay);
  void insertPoint(int index, const FloatPoint& p) { insertPoint(index, p.x(), p.y()); }
  // Moves one vertex to the absolute point; the next keeps its place.
  void movePoint(int index, double ax, double ay);
  void movePoint(int index, const FloatPoint& p) { movePoint(index, p.x(), p.y()); }
  // Replaces the offset of vertex index (1 to pointCount()); the vertices after it move along.
  void setPoint(int index, double dx, double dy);
  void point(int index, double& dx, double& dy) const;
  void vertexPosition(int index, double& ax, double& ay) const;
  // Removes one vertex; the others keep their places.
  void removePoint(int index);
  void removeLastPoint();
  // The vertices after the position.
  int pointCount() const { return static_cast<int>(pts_.size()); }

  // The vertices and the box kept for them after the position and pen; the number of vertices
  // must be the same when it is taken back.
  void keepShape(ShapeRecord& record) const override;
  void takeShape(ShapeRecord::Reader& reader) override;
  bool keepsWholeShape() const override;
  bool holdsParts() const override { return true; }

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // Mode 0 open, 1 closed outline, 2 filled.
  void drawPoints(Drawer* drawer, int mode);

 private:
  // A box relative to the position, so that moving the object keeps it.
  struct RelativeBox {
    double x;
    double y;
    double width;
    double height;
  };

  RelativeBox computeBox() const;
  FloatPoint& offsetAt(int i) { return *static_cast<FloatPoint*>(pts_[i]); }
  const FloatPoint& offsetAt(int i) const { return *static_cast<FloatPoint*>(pts_[i]); }
  void scaleOffsets(double sx, double sy);
  void dropBox() {
    boxCache_.reset();
    reportChange();
  }
  // The points read with the collection become this object's own.
  void adoptReadPoints(size_t firstEntry);

  // The last box computed; dropped by every change of an offset, kept up to date by scaling.
  mutable std::optional<RelativeBox> boxCache_;
  OrderedCltn pts_;  // owns its FloatPoints
};

class Polygon : public PolyLine {
  QOR_CLASS_MEMBERS(Polygon)
 public:
  Polygon() : Polygon(0, 0) {}
  Polygon(double x, double y) : PolyLine(x, y) {}
  Polygon(double x, double y, const String& colourName) : PolyLine(x, y, colourName) {}
  Polygon(double x, double y, double red, double green, double blue) : PolyLine(x, y, red, green, blue) {}
  explicit Polygon(const SeqCltn& points) : PolyLine(points) {}
  Polygon(const Polygon& other) = default;
  Polygon(std::istream& in, Polygon& where) : PolyLine(in, where) {}
  Polygon(int* fd, Polygon& where) : PolyLine(fd, where) {}

  void draw(Drawer* drawer) override;
};

class FillPoly : public PolyLine {
  QOR_CLASS_MEMBERS(FillPoly)
 public:
  FillPoly() : FillPoly(0, 0) {}
  FillPoly(double x, double y) : PolyLine(x, y) {}
  FillPoly(double x, double y, const String& colourName) : PolyLine(x, y, colourName) {}
  FillPoly(double x, double y, double red, double green, double blue) : PolyLine(x, y, red, green, blue) {}
  explicit FillPoly(const SeqCltn& points) : PolyLine(points) {}
  FillPoly(const FillPoly& other) = default;
  FillPoly(std::istream& in, FillPoly& where) : PolyLine(in, where) {}
  FillPoly(int* fd, FillPoly& where) : PolyLine(fd, where) {}

  void draw(Drawer* drawer) override;
};
