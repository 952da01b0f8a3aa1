// What a DXF record draws: one answer per kind of record, whether it draws and a point of what it
// draws, by which the conversion both draws it and places the group that holds it, and by which
// the reader places the drawing, inserts answered through their blocks while blocks may still come.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "dxf/dxfentitie.h"
#include "dxf/dxfgeometry.h"
#include "zun/floatpoint.h"

class Dictionary;
class DxfDimension;
class DxfInsert;

namespace dxfdrawn {

// A group keeps its members in single precision relative to its origin, so the origin must lie
// within what the group draws. A record of no size (a line of no length, a circle of radius 0, a
// polyline of one point over again, a linear dimension of no length) draws a mark at its point,
// as DXF viewers show it: writers keep point marks so. What draws nothing: a circle or arc of no
// finite size, an arc too short for a drawing's arc or of no extent, a text without characters or
// of no height, a polyline of one vertex, a dimension other than linear or without direction, a
// point, a solid.
enum class Drawing {
  draws,
  nothing,
  // Nothing, and the user is told: an arc of some extent, but less than a drawing's arc holds.
  arcTooShort,
  // Nothing, and the user is told: a linear dimension whose definition point is its second
  // extension-line origin, which gives its lines no direction.
  dimensionWithoutDirection,
};

// Whether a record other than an insert draws, and then a point of what it draws, in the
// coordinates of the list that holds it: an arc's start, not its centre, which may lie far from a
// flat arc; a dimension's definition point, where its group lies, or the one point that a
// dimension of no length draws.
Drawing drawingOf(const DxfEntitie& record, DxfCoords& point);

// A linear dimension relative to its definition point, in single precision as dimensions are
// computed: its two extension-line origins and their feet on the dimension line, which runs
// through the definition point at the dimension's angle.
struct DimensionLines {
  FloatPoint firstOrigin;
  FloatPoint secondOrigin;
  FloatPoint firstFoot;
  FloatPoint secondFoot;
};
DimensionLines dimensionLines(const DxfDimension& dimension);

// Where the line through firstOrigin parallel to direction meets the line through definitionPoint
// perpendicular to it. direction must not be the zero vector.
FloatPoint dimensionFoot(const FloatPoint& definitionPoint, const FloatPoint& firstOrigin, const FloatPoint& direction);

}  // namespace dxfdrawn

// For the reader: a point of what a record of the drawing draws, an insert's found through its
// blocks as the conversion draws them (a block already open is not entered again, nor one nested
// deeper than the conversion goes), while blocks may still come. A block's answer is found once
// for every insert of it, and found again only when it depended on a block not yet read and
// blocks have come since.
class DxfDrawnPoints {
 public:
  // blocks: block name -> DxfBlock, which may grow while the answers are asked for.
  explicit DxfDrawnPoints(const Dictionary& blocks) : blocks_(blocks) {}
  DxfDrawnPoints(const DxfDrawnPoints&) = delete;
  DxfDrawnPoints& operator=(const DxfDrawnPoints&) = delete;

  struct Answer {
    bool draws;
    // False when the answer depends on a block not read yet, which may change it.
    bool sure;
  };
  // Whether the record draws, and then a point of what it draws in the file's coordinates. Once
  // allBlocksRead, a block the file does not define is none, and every answer is sure.
  Answer pointOf(const DxfEntitie& record, bool allBlocksRead, DxfCoords& point);

 private:
  struct Search {
    // The blocks entered: those open, and those that drew nothing.
    std::unordered_set<const DxfBlock*> entered;
    int depth;
    bool allBlocksRead;
    bool missedBlock;
  };
  // The point of the first record of the block, placed by placement, that draws.
  bool search(const DxfBlock& block, const dxfgeometry::Affine& placement, Search& s, DxfCoords& point);
  const DxfBlock* blockOf(const DxfInsert& insert) const;

  struct Anchor {
    bool draws;
    bool sure;
    // The number of blocks when it was found.
    size_t blocks;
    // In the block's coordinates.
    DxfCoords at;
  };
  const Dictionary& blocks_;
  std::unordered_map<const DxfBlock*, Anchor> anchors_;
};
