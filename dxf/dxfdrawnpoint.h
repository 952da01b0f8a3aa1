// DxfDrawnPoints: a point of what a DXF record draws, found without drawing it, by which the
// conversion places the group that holds the record.
#pragma once

#include <unordered_map>

#include "dxf/dxfentitie.h"

class Dictionary;
class DxfInsert;

// A group keeps its members in single precision relative to its origin, so the origin must lie
// within what the group draws: a site plan far from the file's origin, placed by a point that
// draws nothing, loses its shape. A record that draws nothing a drawing's box holds (a text
// without characters or height, a polyline of one vertex or of one point over again, an insert of
// a missing block, a dimension of one point, a point, a solid) gives no point. The answer is
// strict: a record given a point surely draws there, while one whose drawing only the conversion
// finds out (an insert of a block the file defines later) may be passed over.
class DxfDrawnPoints {
 public:
  // blocks: block name -> DxfBlock, which may grow while the answers are asked for.
  explicit DxfDrawnPoints(const Dictionary& blocks) : blocks_(blocks) {}
  DxfDrawnPoints(const DxfDrawnPoints&) = delete;
  DxfDrawnPoints& operator=(const DxfDrawnPoints&) = delete;

  // A point of what the record draws, in the coordinates of the list that holds it; false when it
  // draws nothing.
  bool pointOf(const DxfEntitie& record, DxfCoords& point);
  // The point of the block's first record that draws, in the block's coordinates; false when none
  // does. Found once per block: a block of many records that draw nothing may be inserted often.
  bool anchorOf(const DxfBlock& block, DxfCoords& point);

 private:
  bool insertPoint(const DxfInsert& insert, DxfCoords& point);

  struct Anchor {
    // False while the block's records are searched: an insert of it met meanwhile is a cycle.
    bool searched;
    bool draws;
    DxfCoords at;
  };
  const Dictionary& blocks_;
  std::unordered_map<const DxfBlock*, Anchor> anchors_;
  int depth_ = 0;
};
