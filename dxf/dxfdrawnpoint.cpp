// DxfDrawnPoints: the point of each kind of record that surely draws, and the anchors of blocks.
#include "dxf/dxfdrawnpoint.h"

#include <cmath>

#include "dxf/dxfconversion.h"
#include "dxf/dxfgeometry.h"
#include "zun/dictionary.h"

namespace {

// The dimension type is the low three bits of group 70: only a linear dimension draws.
constexpr int kDimensionTypeMask = 7;

bool samePoint(const DxfCoords& a, const DxfCoords& b) {
  using dxfgeometry::bounded;
  return bounded(a.x) == bounded(b.x) && bounded(a.y) == bounded(b.y);
}

bool drawnSize(double size) { return std::isfinite(size) && size != 0; }

}  // namespace

bool DxfDrawnPoints::pointOf(const DxfEntitie& record, DxfCoords& point) {
  const Class* recordClass = record.isA();
  if (recordClass == &class_DxfLine) {
    const DxfLine& line = static_cast<const DxfLine&>(record);
    point = line.start;
    return !samePoint(line.start, line.end);
  }
  if (recordClass == &class_DxfCircle) {
    const DxfCircle& circle = static_cast<const DxfCircle&>(record);
    point = circle.centre;
    return drawnSize(circle.radius);
  }
  if (recordClass == &class_DxfArc) {
    // The arc's start, not its centre, which may lie far from a flat arc.
    const DxfArc& arc = static_cast<const DxfArc&>(record);
    if (!drawnSize(arc.radius) || dxfgeometry::tooShortToDraw(dxfgeometry::arcAngles(arc.startAngle, arc.endAngle)))
      return false;
    const dxfgeometry::Turn start = dxfgeometry::turnOf(arc.startAngle);
    point = arc.centre;
    point.x += arc.radius * start.cosine;
    point.y += arc.radius * start.sine;
    return std::isfinite(point.x) && std::isfinite(point.y);
  }
  if (recordClass == &class_DxfText) {
    const DxfText& text = static_cast<const DxfText&>(record);
    point = text.at;
    return drawnSize(text.height) && text.text.length() > 0;
  }
  if (recordClass == &class_DxfPolyline) {
    const DxfPolyline& polyline = static_cast<const DxfPolyline&>(record);
    if (polyline.pointCount() < 2) return false;
    point = polyline.pointAt(0);
    for (size_t i = 1; i < polyline.pointCount(); ++i)
      if (!samePoint(polyline.pointAt(i), point)) return true;
    return false;
  }
  if (recordClass == &class_DxfDimension) {
    const DxfDimension& dimension = static_cast<const DxfDimension&>(record);
    point = dimension.definition;
    return (dimension.type & kDimensionTypeMask) == 0 &&
           dxfgeometry::relativePoint(dimension.points[2], dimension.definition) != FloatPoint();
  }
  if (recordClass == &class_DxfInsert) return insertPoint(static_cast<const DxfInsert&>(record), point);
  return false;
}

// The block's anchor lands at insertion point + R S (anchor - base point), S the insert's scales
// and R its rotation, as the conversion places it.
bool DxfDrawnPoints::insertPoint(const DxfInsert& insert, DxfCoords& point) {
  if (!blocks_.includesKey(insert.blockName) || !drawnSize(insert.xScale) || !drawnSize(insert.yScale)) return false;
  const DxfBlock& block = *static_cast<const DxfBlock*>(blocks_.atKey(insert.blockName));
  DxfCoords anchor;
  if (depth_ >= DxfConversion::kMaxInsertDepth || !anchorOf(block, anchor)) return false;
  const dxfgeometry::Turn turn = dxfgeometry::turnOf(insert.rotation);
  const double x = insert.xScale * (anchor.x - block.base.x), y = insert.yScale * (anchor.y - block.base.y);
  point = insert.at;
  point.x += turn.cosine * x - turn.sine * y;
  point.y += turn.sine * x + turn.cosine * y;
  return std::isfinite(point.x) && std::isfinite(point.y);
}

bool DxfDrawnPoints::anchorOf(const DxfBlock& block, DxfCoords& point) {
  const auto [found, added] = anchors_.try_emplace(&block, Anchor{false, false, DxfCoords()});
  if (!added) {
    point = found->second.at;
    return found->second.searched && found->second.draws;
  }
  Anchor anchor{true, false, block.base};
  ++depth_;
  for (unsigned i = 0; i < block.entities.size() && !anchor.draws; ++i)
    anchor.draws = pointOf(*static_cast<const DxfEntitie*>(block.entities[static_cast<int>(i)]), anchor.at);
  --depth_;
  if (!anchor.draws) anchor.at = block.base;
  // The search may have added other blocks: the entry is looked up again.
  anchors_[&block] = anchor;
  point = anchor.at;
  return anchor.draws;
}
