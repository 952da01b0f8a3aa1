// The insertion tools: boxes (lines, rectangles, ellipses), arcs, point lists, and the placing of
// objects described in a dialog; one table finds a kind's tool by its label.
#include "guiEdt/drawinsert.h"

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "guiEdt/iconsel.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"
#include "zun/str.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

// Lines, rectangles and ellipses, plain or filled: a release after placing fixes the size.
template <class Shape>
class BoxTool : public InsertTool {
 public:
  DrawingObject* make(double x0, double y0, double s) const override {
    if constexpr (std::is_base_of<DrawArc, Shape>::value)
      return new Shape(x0, y0, s, s, 0, 360);
    else
      return new Shape(x0, y0, s, s);
  }
  int step(DrawingObject&, int phase, const FloatPoint&) const override { return phase == 0 ? 1 : kDone; }
};

// Arcs, plain or filled: sized, then the start angle, then the end, each fixed by a release.
template <class Shape>
class ArcTool : public InsertTool {
 public:
  DrawingObject* make(double x0, double y0, double s) const override { return new Shape(x0, y0, s, s, 0, 270); }
  void hover(DrawingObject& icon, int phase, const FloatPoint& q, const FloatPoint& raw, double least) const override {
    if (phase == 1) return size(icon, q, least);
    DrawArc& arc = static_cast<DrawArc&>(icon);
    const double angle = IconSelector::arcAngle(&arc, raw.x(), raw.y());
    if (phase == 2)
      arc.setStartAngle(angle);
    else
      IconSelector::setArcEnd(angle, &arc);
  }
  int step(DrawingObject&, int phase, const FloatPoint&) const override { return phase < 3 ? phase + 1 : kDone; }
};

int vertices(const DrawingObject& icon) { return static_cast<const PolyLine&>(icon).pointCount() + 1; }

// Point lists: each release adds a vertex where the pointer is, the rubber-band vertex that
// follows it; a drag draws free hand; the right button ends the list.
template <class Shape>
class PointListTool : public InsertTool {
 public:
  using Corners = std::pair<double, double>;
  explicit PointListTool(std::vector<Corners> corners) : corners_(std::move(corners)) {}
  DrawingObject* make(double, double, double s) const override {
    // Built at the origin and shown there until the pointer first moves over the view.
    PolyLine* line = new Shape(0, 0);
    for (const Corners& c : corners_) line->addPoint(s * c.first, s * c.second);
    return line;
  }
  // The first segment starts where the press was.
  void press(DrawingObject& icon) const override {
    PolyLine& line = static_cast<PolyLine&>(icon);
    while (vertices(line) > 2) line.removeLastPoint();
  }
  bool isPointList() const override { return true; }
  void hover(DrawingObject& icon, int, const FloatPoint& q, const FloatPoint&, double) const override {
    PolyLine& line = static_cast<PolyLine&>(icon);
    line.movePoint(line.pointCount(), q);
  }
  // A release on the vertex before adds nothing: no segment of length 0.
  int step(DrawingObject& icon, int phase, const FloatPoint& q) const override {
    if (phase == 0) return 1;
    PolyLine& line = static_cast<PolyLine&>(icon);
    const int last = line.pointCount();
    line.movePoint(last, q);
    double lx, ly, px, py;
    line.vertexPosition(last, lx, ly);
    line.vertexPosition(last - 1, px, py);
    if (lx == px && ly == py) return phase;
    line.addPoint(q);
    return phase + 1;
  }
  bool stepsAtRightRelease(const DrawingObject& icon) const override { return vertices(icon) < 3; }
  // The rubber-band vertex goes; a list of three keeps its last vertex where the pointer was.
  void finish(DrawingObject& icon) const override {
    if (vertices(icon) > 3) static_cast<PolyLine&>(icon).removeLastPoint();
  }

 private:
  std::vector<Corners> corners_;  // the vertices after the first, in units of the size
};

// Texts and panel icons, described in their dialog first: the release that places them ends the
// insertion.
class PlacingTool : public InsertTool {
 public:
  DrawingObject* make(double, double, double) const override { return nullptr; }
  int step(DrawingObject&, int, const FloatPoint&) const override { return kDone; }
};

const BoxTool<DrawLine> kLine;
const BoxTool<DrawRect> kRectangle;
const BoxTool<class FillRect> kFilledRectangle;
const BoxTool<DrawArc> kEllipse;
const BoxTool<FillArc> kFilledEllipse;
const ArcTool<DrawArc> kArc;
const ArcTool<FillArc> kFilledArc;
const PointListTool<PolyLine> kPolyline({{1 / 3.0, 1 / 1.5}, {1 / 1.5, 1 / 3.0}, {1, 1}});
const std::vector<std::pair<double, double>> kPolygonCorners = {
    {1 / 1.5, 1 / 6.0}, {1 / 1.5, 1 / 1.2}, {1 / 2.0, 1 / 2.0}, {-1 / 6.0, 1}};
const PointListTool<class Polygon> kPolygon(kPolygonCorners);
const PointListTool<FillPoly> kFilledPolygon(kPolygonCorners);
const PlacingTool kPlacing;

struct ToolRow {
  const char* label;
  const InsertTool* tool;
};

const ToolRow kTools[] = {
    {"Line", &kLine},
    {"Arc", &kArc},
    {"Polyline", &kPolyline},
    {"Rectangle", &kRectangle},
    {"Ellipse", &kEllipse},
    {"Polygon", &kPolygon},
    {"Filled Rectangle", &kFilledRectangle},
    {"Filled Ellipse", &kFilledEllipse},
    {"Filled Polygon", &kFilledPolygon},
    {"Filled Arc", &kFilledArc},
    {"Text", &kPlacing},
    {"Active Icons", &kPlacing},
};

}  // namespace

const InsertTool* InsertTool::of(const String& label) {
  for (const ToolRow& row : kTools)
    if (label == row.label) return row.tool;
  return nullptr;
}

void InsertTool::follow(DrawingObject& icon, const FloatPoint& q) { icon.moveTo(q.x(), q.y()); }

void InsertTool::hover(DrawingObject& icon, int, const FloatPoint& q, const FloatPoint&, double least) const {
  size(icon, q, least);
}

void InsertTool::size(DrawingObject& icon, const FloatPoint& q, double least) {
  const double x = icon.x(), y = icon.y(), w = q.x() - x, h = q.y() - y;
  if ((std::fabs(w) > least && std::fabs(h) > least) || icon.isMemberOf(class_DrawLine)) icon.setBoundingBox(x, y, w, h);
}
