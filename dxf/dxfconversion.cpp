// DxfConversion: lines, circles, arcs, texts, polylines, dimensions and block inserts become
// drawing objects, placed upright in view coordinates.
#include "dxf/dxfconversion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>

#include "dxf/dxfentitie.h"
#include "dxf/dxfparser.h"
#include "gui/dynicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/polyline.h"
#include "kelvarin/simpicon.h"
#include "zun/dictionary.h"
#include "zun/lookupkey.h"

namespace {

// The palette colours of what a DXF drawing becomes; the file's own colour numbers are not used.
const char* const kDrawingColour = "drawEditorColor16";
const char* const kDimensionColour = "drawEditorColor15";

// The dimension type is the low three bits of group 70; the higher bits are flags that real
// writers set on ordinary dimensions.
constexpr int kDimensionTypeMask = 7;
constexpr int kLinearDimension = 0;
// The most objects one dimension makes: its group, three lines and two arrowheads.
constexpr size_t kDimensionObjects = 6;

// A point in single precision as dimensions are computed: a coordinate beyond float's range is
// held at its bound, one that is no number is 0.
FloatPoint floatPoint(const DxfCoords& at) {
  const auto bounded = [](double v) { return std::isnan(v) ? 0.0 : std::fmax(-FLT_MAX, std::fmin(FLT_MAX, v)); };
  return FloatPoint(bounded(at.x), bounded(at.y));
}

// A coordinate a drawing object can hold, draw and store: no number is 0, and a huge one (a
// hostile file's "1e999") is held at the reach of a drawing.
double bounded(double v) { return std::isnan(v) ? 0.0 : std::fmax(-kDrawingReach, std::fmin(kDrawingReach, v)); }

float lengthOf(const FloatPoint& v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

void writeLine(const String& line) {
  std::cout << line.chars() << "\n";
  std::cout.flush();
}

}  // namespace

DxfConversion::DxfConversion(const Dictionary& blocks, float arrowSize, size_t maxObjects)
    : blocks_(blocks), arrowSize_(arrowSize), halfArrowSize_(arrowSize / 2), maxObjects_(maxObjects) {}

DxfConversion::ViewPoint DxfConversion::toView(double x, double y) const {
  const Placement& p = placement_;
  return ViewPoint{bounded(p.offsetX + p.scaleX * x) - origin_.x, bounded(-(p.offsetY + p.scaleY * y)) - origin_.y};
}

void DxfConversion::viewBox(double left, double bottom, double right, double top, double box[4]) const {
  const ViewPoint corner = toView(left, top);
  const ViewPoint opposite = toView(right, bottom);
  box[0] = corner.x;
  box[1] = corner.y;
  box[2] = opposite.x - corner.x;
  box[3] = opposite.y - corner.y;
}

// Dimensions go first, each before the ones met earlier, then the other members in file order.
DynamicIcon* DxfConversion::convertEntities(const OrderedCltn& entities) {
  const String further("Further entities");
  // The group is counted first, so that its members never take its place.
  if (!withinBudget(1, further)) return nullptr;
  ++madeObjects_;
  std::vector<DynamicIcon*> dimensions;
  std::vector<std::pair<DrawIcon*, bool>> others;
  for (unsigned i = 0; i < entities.size(); ++i) {
    const DxfEntitie& record = *static_cast<const DxfEntitie*>(entities[static_cast<int>(i)]);
    // The record's exact class, looked up once: a large drawing has millions of records.
    const Class* recordClass = record.isA();
    if (recordClass == &class_DxfDimension) {
      if (!withinBudget(kDimensionObjects, further)) continue;
      if (DynamicIcon* dimension = convertDimension(static_cast<const DxfDimension&>(record))) {
        madeObjects_ += 1 + dimension->size();
        dimensions.push_back(dimension);
      }
    } else if (recordClass == &class_DxfInsert) {
      if (DynamicIcon* block = convertInsert(static_cast<const DxfInsert&>(record))) others.emplace_back(block, true);
    } else if (!withinBudget(1, further)) {
      continue;
    } else if (DrawIcon* object = convertRecord(*recordClass, record)) {
      ++madeObjects_;
      paint(object, kDrawingColour);
      others.emplace_back(object, false);
    }
  }
  DynamicIcon* group = new DynamicIcon(0, 0);
  for (auto it = dimensions.rbegin(); it != dimensions.rend(); ++it) group->add(*it);
  // A block group is a member of its layer's or block's group, not a panel icon it owns.
  for (const auto& [member, isBlock] : others)
    if (isBlock)
      static_cast<CompositeIcon*>(group)->add(member);
    else
      group->add(member);
  return group;
}

// The first object of a class in a colour takes the colour by its name; the others share its
// context, which is what the name would give them, without looking the name up again.
void DxfConversion::paint(DrawIcon* object, const char* colour) {
  SimpleIcon* simple = static_cast<SimpleIcon*>(object);
  for (const Painted& painted : painted_) {
    if (painted.colour == colour && painted.object->isA() == simple->isA()) {
      simple->shareContext(*painted.object);
      return;
    }
  }
  simple->foreground(String(colour));
  painted_.push_back(Painted{colour, simple});
}

// Each record by its exact class: an arc is not a circle here. Points and solids are not drawn.
DrawIcon* DxfConversion::convertRecord(const Class& recordClass, const DxfEntitie& record) {
  static const struct {
    const Class& recordClass;
    DrawIcon* (DxfConversion::*convert)(const DxfEntitie&);
  } kConverters[] = {
      {class_DxfLine, &DxfConversion::convertLine},         {class_DxfCircle, &DxfConversion::convertCircle},
      {class_DxfArc, &DxfConversion::convertArc},           {class_DxfText, &DxfConversion::convertText},
      {class_DxfPolyline, &DxfConversion::convertPolyline},
  };
  for (const auto& converter : kConverters)
    if (&recordClass == &converter.recordClass) return (this->*converter.convert)(record);
  return nullptr;
}

DrawIcon* DxfConversion::convertLine(const DxfEntitie& record) {
  const DxfLine& line = static_cast<const DxfLine&>(record);
  const ViewPoint start = toView(line.start.x, line.start.y);
  const ViewPoint end = toView(line.end.x, line.end.y);
  return new DrawLine(start.x, start.y, end.x - start.x, end.y - start.y);
}

DrawIcon* DxfConversion::convertCircle(const DxfEntitie& record) {
  const DxfCircle& circle = static_cast<const DxfCircle&>(record);
  const double cx = circle.centre.x, cy = circle.centre.y, r = circle.radius;
  double box[4];
  viewBox(cx - r, cy - r, cx + r, cy + r, box);
  return new DrawArc(box[0], box[1], box[2], box[3], 0, 360);
}

// DXF arcs run counter-clockwise from the start angle to the end angle, as the view's arcs do
// in an upright box.
DrawIcon* DxfConversion::convertArc(const DxfEntitie& record) {
  const DxfArc& arc = static_cast<const DxfArc&>(record);
  const double cx = arc.centre.x, cy = arc.centre.y, r = arc.radius;
  double start = arc.startAngle;
  const double end = arc.endAngle;
  if (start > end) start -= 360 * std::ceil((start - end) / 360);
  double box[4];
  viewBox(cx - r, cy - r, cx + r, cy + r, box);
  return new DrawArc(box[0], box[1], box[2], box[3], start, end - start);
}

// The insertion point is the left end of the baseline; the text rises above it.
DrawIcon* DxfConversion::convertText(const DxfEntitie& record) {
  const DxfText& text = static_cast<const DxfText&>(record);
  const double charWidth = text.height / DrawString::heightForCharWidth(1);
  const double width = text.text.length() * charWidth;
  if (width == 0) return nullptr;
  double box[4];
  viewBox(text.at.x, text.at.y, text.at.x + width, text.at.y + text.height, box);
  return new DrawString(text.text, box[0], box[1], box[2], box[3]);
}

// Closed flags, widths and bulges are not drawn.
DrawIcon* DxfConversion::convertPolyline(const DxfEntitie& record) {
  const OrderedCltn& vertices = static_cast<const DxfPolyline&>(record).vertices;
  if (vertices.size() < 2) return nullptr;
  const auto vertex = [&](unsigned i) {
    const DxfCoords& at = static_cast<const DxfVertex*>(vertices[static_cast<int>(i)])->at;
    return toView(at.x, at.y);
  };
  const ViewPoint first = vertex(0);
  PolyLine* polyline = new PolyLine(first.x, first.y);
  for (unsigned i = 1; i < vertices.size(); ++i) {
    const ViewPoint p = vertex(i);
    polyline->addPoint(p.x, p.y);
  }
  return polyline;
}

// ---- Block inserts

// The block's point p lands at insertion point + scale * (p - base point).
DynamicIcon* DxfConversion::convertInsert(const DxfInsert& insert) {
  const DxfBlock* block = static_cast<const DxfBlock*>(blocks_.includesKey(insert.blockName)
                                                           ? blocks_.atKey(insert.blockName)
                                                           : nullptr);
  if (block == nullptr) {
    writeLine("Block " + insert.blockName + " notFound");
    return nullptr;
  }
  if (!mayInsert(insert, *block)) return nullptr;
  const Placement outer = placement_;
  const ViewPoint outerOrigin = origin_;
  const ViewPoint at = toView(insert.at.x, insert.at.y);
  placement_.scaleX = outer.scaleX * insert.xScale;
  placement_.scaleY = outer.scaleY * insert.yScale;
  placement_.offsetX = outer.offsetX + outer.scaleX * (insert.at.x - insert.xScale * block->base.x);
  placement_.offsetY = outer.offsetY + outer.scaleY * (insert.at.y - insert.yScale * block->base.y);
  origin_ = ViewPoint{outerOrigin.x + at.x, outerOrigin.y + at.y};
  open_.push_back(block);
  DynamicIcon* group = convertEntities(block->entities);
  open_.pop_back();
  placement_ = outer;
  origin_ = outerOrigin;
  if (group == nullptr) return nullptr;
  group->setX(at.x);
  group->setY(at.y);
  return group;
}

bool DxfConversion::mayInsert(const DxfInsert& insert, const DxfBlock& block) {
  if (std::find(open_.begin(), open_.end(), &block) != open_.end()) {
    writeLine("Block " + insert.blockName + " inserts itself: the repeated insert is skipped");
    return false;
  }
  if (static_cast<int>(open_.size()) >= kMaxInsertDepth) {
    writeLine("Block " + insert.blockName + " nested too deep: skipped");
    return false;
  }
  return withinBudget(1, "Block " + insert.blockName + " and further inserts");
}

bool DxfConversion::withinBudget(size_t count, const String& skipped) {
  if (madeObjects_ + count <= maxObjects_) return true;
  if (!budgetReported_) writeLine(skipped + " skipped: too many objects");
  budgetReported_ = true;
  return false;
}

// ---- Dimensions

FloatPoint DxfConversion::dimensionFoot(const FloatPoint& definitionPoint, const FloatPoint& firstOrigin,
                                        const FloatPoint& direction) {
  const float dx = direction.x(), dy = direction.y();
  const float f = dx * dx + dy * dy;
  const float t1 = dx * definitionPoint.x() + dy * definitionPoint.y();
  const float t2 = dy * firstOrigin.x() - dx * firstOrigin.y();
  return FloatPoint((dx * t1 + dy * t2) / f, (dy * t1 - dx * t2) / f);
}

DynamicIcon* DxfConversion::convertDimension(const DxfDimension& dimension) {
  const FloatPoint p10 = floatPoint(dimension.definition);
  const FloatPoint p13 = floatPoint(dimension.points[1]);
  const FloatPoint p14 = floatPoint(dimension.points[2]);
  if (p14 == p10) {
    writeLine("Dimension skipped: its definition point is its second extension-line origin");
    return nullptr;
  }
  const ViewPoint at = toView(p10.x(), p10.y());
  DynamicIcon* group = new DynamicIcon(at.x, at.y);
  if ((dimension.type & kDimensionTypeMask) != kLinearDimension) return group;
  const ViewPoint outerOrigin = origin_;
  origin_ = ViewPoint{outerOrigin.x + at.x, outerOrigin.y + at.y};
  const auto addLine = [&](const FloatPoint& from, const FloatPoint& to) {
    const ViewPoint a = toView(from.x(), from.y()), b = toView(to.x(), to.y());
    DrawLine* line = new DrawLine(a.x, a.y, b.x - a.x, b.y - a.y);
    paint(line, kDimensionColour);
    group->add(line);
  };
  // The dimension line runs through the definition point at the dimension's angle, and the
  // extension lines stand across it. Writers put the definition point anywhere on that line: at
  // the second extension line, or at the first, as ezdxf does.
  const double degrees = std::isfinite(dimension.angle) ? std::fmod(dimension.angle, 360.0) : 0.0;
  const double radians = degrees * std::acos(-1.0) / 180;
  const FloatPoint across(-std::sin(radians), std::cos(radians));
  const FloatPoint secondFoot = dimensionFoot(p10, p14, across);
  const FloatPoint firstFoot = dimensionFoot(p10, p13, across);
  // The extension lines pass the dimension line by half an arrow.
  const FloatPoint reach = secondFoot - p14;
  const float reachLength = lengthOf(reach);
  const FloatPoint pass = reachLength == 0 ? FloatPoint() : reach * (halfArrowSize_ / reachLength);
  addLine(p14, secondFoot + pass);
  addLine(p13, firstFoot + pass);
  addLine(firstFoot, secondFoot);
  const float lineLength = lengthOf(secondFoot - firstFoot);
  addArrowheads(group, secondFoot, firstFoot, 2 * arrowSize_ > lineLength ? lineLength / 3 : arrowSize_);
  origin_ = outerOrigin;
  return group;
}

// Arrowheads with their tips on the ends of the dimension line, pointing outwards, as long as
// arrowLength and two thirds of that wide.
void DxfConversion::addArrowheads(DynamicIcon* group, const FloatPoint& tip, const FloatPoint& foot,
                                  float arrowLength) {
  const float length = lengthOf(tip - foot);
  FloatPoint along = length == 0 ? FloatPoint() : (tip - foot) * (1 / length);
  const FloatPoint across = FloatPoint(along.y(), -along.x()) * (arrowLength / 3);
  along = along * arrowLength;
  group->add(newFillPoly(tip, tip - along + across, tip - along - across));
  group->add(newFillPoly(foot, foot + along + across, foot + along - across));
}

DrawIcon* DxfConversion::newFillPoly(const FloatPoint& a, const FloatPoint& b, const FloatPoint& c) const {
  const ViewPoint first = toView(a.x(), a.y()), second = toView(b.x(), b.y()), third = toView(c.x(), c.y());
  FillPoly* poly = new FillPoly(first.x, first.y);
  poly->addPoint(second.x, second.y);
  poly->addPoint(third.x, third.y);
  return poly;
}

// ---- The parser's conversion entry points

DynamicIcon* DxfParser::buildIcon() const {
  DxfConversion conversion(blocks(), arrowSize());
  DynamicIcon* drawing = new DynamicIcon(0, 0);
  for (unsigned i = 0; i < layers().size(); ++i) {
    const DxfLayer* layer = static_cast<const DxfLayer*>(static_cast<Assoc*>(layers()[static_cast<int>(i)])->value());
    // A layer group is a member of the drawing, not a panel icon the drawing owns.
    if (layer->entities.size() == 0) continue;
    if (DynamicIcon* group = conversion.convertEntities(layer->entities))
      static_cast<CompositeIcon*>(drawing)->add(group);
  }
  return drawing;
}

DynamicIcon* DxfParser::convertEntities(const OrderedCltn& entities) const {
  return DxfConversion(blocks(), arrowSize()).convertEntities(entities);
}

DynamicIcon* DxfParser::convertDimension(const DxfDimension& dimension) const {
  return DxfConversion(blocks(), arrowSize()).convertDimension(dimension);
}

FloatPoint DxfParser::dimensionFoot(const FloatPoint& definitionPoint, const FloatPoint& firstOrigin,
                                    const FloatPoint& direction) {
  return DxfConversion::dimensionFoot(definitionPoint, firstOrigin, direction);
}
