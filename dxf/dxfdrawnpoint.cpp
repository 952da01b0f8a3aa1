// What each kind of DXF record draws, and the points of the drawing's records through its blocks.
#include "dxf/dxfdrawnpoint.h"

#include <cmath>

#include "dxf/dxfconversion.h"
#include "kelvarin/drawstr.h"
#include "zun/dictionary.h"

using dxfgeometry::bounded;

namespace dxfdrawn {

namespace {

// The dimension type is the low three bits of group 70; the higher bits are flags that real
// writers set on ordinary dimensions. Only a linear dimension draws.
constexpr int kDimensionTypeMask = 7;
constexpr int kLinearDimension = 0;

bool drawnSize(double size) { return std::isfinite(size) && size != 0; }

Drawing lineDrawing(const DxfLine& line, DxfCoords& point) {
  point = line.start;
  return Drawing::draws;
}

Drawing circleDrawing(const DxfCircle& circle, DxfCoords& point) {
  point = circle.centre;
  return std::isfinite(circle.radius) ? Drawing::draws : Drawing::nothing;
}

Drawing arcDrawing(const DxfArc& arc, DxfCoords& point) {
  if (!std::isfinite(arc.radius)) return Drawing::nothing;
  const dxfgeometry::ArcAngles angles = dxfgeometry::arcAngles(arc.startAngle, arc.endAngle);
  if (dxfgeometry::tooShortToDraw(angles)) return angles.extent > 0 ? Drawing::arcTooShort : Drawing::nothing;
  const dxfgeometry::Turn start = dxfgeometry::turnOf(arc.startAngle);
  point.x = bounded(bounded(arc.centre.x) + arc.radius * start.cosine);
  point.y = bounded(bounded(arc.centre.y) + arc.radius * start.sine);
  return Drawing::draws;
}

// A text's characters are as wide as its height makes them; one whose width comes to nothing has
// no size.
Drawing textDrawing(const DxfText& text, DxfCoords& point) {
  point = text.at;
  const bool sized = drawnSize(text.height) && text.height / DrawString::heightForCharWidth(1) != 0;
  return sized && text.text.length() > 0 ? Drawing::draws : Drawing::nothing;
}

Drawing polylineDrawing(const DxfPolyline& polyline, DxfCoords& point) {
  if (polyline.pointCount() < 2) return Drawing::nothing;
  point = polyline.pointAt(0);
  return Drawing::draws;
}

Drawing dimensionDrawing(const DxfDimension& dimension, DxfCoords& point) {
  point = dimension.definition;
  if ((dimension.type & kDimensionTypeMask) != kLinearDimension) return Drawing::nothing;
  const DimensionLines lines = dimensionLines(dimension);
  if (lines.secondOrigin == FloatPoint()) return Drawing::dimensionWithoutDirection;
  const bool sized = lines.firstFoot != lines.secondFoot || lines.firstOrigin != lines.firstFoot ||
                     lines.secondOrigin != lines.secondFoot;
  // One of no length draws every line and arrowhead at its second origin, away from the
  // definition point.
  if (!sized) {
    point.x = bounded(dimension.definition.x) + lines.secondOrigin.x();
    point.y = bounded(dimension.definition.y) + lines.secondOrigin.y();
  }
  return Drawing::draws;
}

}  // namespace

Drawing drawingOf(const DxfEntitie& record, DxfCoords& point) {
  // The record's exact class, looked up once: a large drawing has millions of records.
  const Class* recordClass = record.isA();
  if (recordClass == &class_DxfLine) return lineDrawing(static_cast<const DxfLine&>(record), point);
  if (recordClass == &class_DxfCircle) return circleDrawing(static_cast<const DxfCircle&>(record), point);
  if (recordClass == &class_DxfArc) return arcDrawing(static_cast<const DxfArc&>(record), point);
  if (recordClass == &class_DxfText) return textDrawing(static_cast<const DxfText&>(record), point);
  if (recordClass == &class_DxfPolyline) return polylineDrawing(static_cast<const DxfPolyline&>(record), point);
  if (recordClass == &class_DxfDimension) return dimensionDrawing(static_cast<const DxfDimension&>(record), point);
  return Drawing::nothing;
}

DimensionLines dimensionLines(const DxfDimension& dimension) {
  const FloatPoint definition;
  DimensionLines lines;
  lines.firstOrigin = dxfgeometry::relativePoint(dimension.points[1], dimension.definition);
  lines.secondOrigin = dxfgeometry::relativePoint(dimension.points[2], dimension.definition);
  const dxfgeometry::Turn turn = dxfgeometry::turnOf(dimension.angle);
  const FloatPoint across(-turn.sine, turn.cosine);
  lines.firstFoot = dimensionFoot(definition, lines.firstOrigin, across);
  lines.secondFoot = dimensionFoot(definition, lines.secondOrigin, across);
  return lines;
}

FloatPoint dimensionFoot(const FloatPoint& definitionPoint, const FloatPoint& firstOrigin,
                         const FloatPoint& direction) {
  const float dx = direction.x(), dy = direction.y();
  const float f = dx * dx + dy * dy;
  const float t1 = dx * definitionPoint.x() + dy * definitionPoint.y();
  const float t2 = dy * firstOrigin.x() - dx * firstOrigin.y();
  return FloatPoint((dx * t1 + dy * t2) / f, (dy * t1 - dx * t2) / f);
}

}  // namespace dxfdrawn

const DxfBlock* DxfDrawnPoints::blockOf(const DxfInsert& insert) const {
  return blocks_.includesKey(insert.blockName) ? static_cast<const DxfBlock*>(blocks_.atKey(insert.blockName))
                                               : nullptr;
}

// An insert of a block answers by the block's anchor, found once with the block at its own
// coordinates and then placed by each insert.
DxfDrawnPoints::Answer DxfDrawnPoints::pointOf(const DxfEntitie& record, bool allBlocksRead, DxfCoords& point) {
  if (record.isA() != &class_DxfInsert)
    return Answer{dxfdrawn::drawingOf(record, point) == dxfdrawn::Drawing::draws, true};
  const DxfInsert& insert = static_cast<const DxfInsert&>(record);
  const DxfBlock* block = blockOf(insert);
  if (block == nullptr) return Answer{false, allBlocksRead};
  auto found = anchors_.find(block);
  const bool stale = found != anchors_.end() && !found->second.sure &&
                     (allBlocksRead || found->second.blocks != blocks_.size());
  if (found == anchors_.end() || stale) {
    Search s{{}, 0, allBlocksRead, false};
    Anchor anchor{false, false, blocks_.size(), DxfCoords()};
    anchor.draws = search(*block, dxfgeometry::Affine(), s, anchor.at);
    anchor.sure = !s.missedBlock;
    found = anchors_.insert_or_assign(block, anchor).first;
  }
  const Anchor& anchor = found->second;
  const dxfgeometry::Affine placed = dxfgeometry::Affine().inserting(insert, *block);
  placed.place(anchor.at.x, anchor.at.y, point.x, point.y);
  const bool draws = anchor.draws && placed.finite() && std::isfinite(point.x) && std::isfinite(point.y);
  return Answer{draws, anchor.sure};
}

// Depth first, as the conversion goes: a block entered once in a search and found drawing nothing
// draws nothing wherever else the search meets it, for a block open is not entered again.
bool DxfDrawnPoints::search(const DxfBlock& block, const dxfgeometry::Affine& placement, Search& s,
                            DxfCoords& point) {
  if (!s.entered.insert(&block).second) return false;
  ++s.depth;
  bool found = false;
  for (unsigned i = 0; i < block.entities.size() && !found; ++i) {
    const DxfEntitie& record = *static_cast<const DxfEntitie*>(block.entities[static_cast<int>(i)]);
    if (record.isA() != &class_DxfInsert) {
      DxfCoords at;
      if (dxfdrawn::drawingOf(record, at) != dxfdrawn::Drawing::draws) continue;
      placement.place(bounded(at.x), bounded(at.y), point.x, point.y);
      found = true;
      continue;
    }
    const DxfInsert& insert = static_cast<const DxfInsert&>(record);
    const DxfBlock* inner = blockOf(insert);
    if (inner == nullptr) {
      s.missedBlock = s.missedBlock || !s.allBlocksRead;
      continue;
    }
    if (s.depth >= DxfConversion::kMaxInsertDepth) continue;
    const dxfgeometry::Affine innerPlacement = placement.inserting(insert, *inner);
    if (innerPlacement.finite()) found = search(*inner, innerPlacement, s, point);
  }
  --s.depth;
  return found;
}
