// DxfConversion: turns the records a DxfParser read into drawing objects grouped in panel icons,
// the drawing upright as DXF shows it and every block placed where its inserts put it.
#pragma once

#include <cstddef>
#include <vector>

#include "kelvarin/compicon.h"
#include "zun/floatpoint.h"

class Dictionary;
class DrawIcon;
class DxfBlock;
class DxfDimension;
class DxfEntitie;
class DxfInsert;
class DynamicIcon;
class OrderedCltn;
class SimpleIcon;

// One conversion of one parser's records; the records are only read. Every object made is new
// and the caller's. DXF's y axis points up and the views' down, so a DXF point (x, y) lands at
// (x, -y), and boxes are built from their DXF corners so that nothing drawn comes out mirrored.
class DxfConversion {
 public:
  // Inserts deeper than kMaxInsertDepth are skipped, and so is every entity or insert that would
  // take the conversion beyond maxObjects drawing objects, with a line on the standard output: a
  // small hostile file could otherwise nest blocks to exhaust the stack or multiply its objects
  // beyond any memory, and a drawing group of more objects than a group may unfold into would
  // not read back once saved.
  static constexpr int kMaxInsertDepth = 64;
  static constexpr size_t kMaxObjects = CompositeIcon::kMostReadDrawings;

  // blocks: block name -> DxfBlock; arrowSize: the header's $DIMASZ.
  DxfConversion(const Dictionary& blocks, float arrowSize, size_t maxObjects = kMaxObjects);

  // A group at (0, 0) holding the conversion of the records in list order; null, after its line,
  // when not even the group fits within maxObjects.
  DynamicIcon* convertEntities(const OrderedCltn& entities);
  // A group at the definition point holding the dimension's lines and arrowheads: the dimension
  // line through the definition point at the dimension's angle, between the feet of the two
  // extension lines. Empty for a dimension other than linear; null, after a line on the standard
  // output, for one whose definition point is its second extension-line origin.
  DynamicIcon* convertDimension(const DxfDimension& dimension);
  // Where the line through firstOrigin parallel to direction meets the line through
  // definitionPoint perpendicular to it. direction must not be the zero vector.
  static FloatPoint dimensionFoot(const FloatPoint& definitionPoint, const FloatPoint& firstOrigin,
                                  const FloatPoint& direction);

 private:
  // A point of the records being converted, in view coordinates relative to the group being
  // filled.
  struct ViewPoint {
    double x;
    double y;
  };
  // Where the records being converted lie in the drawing: a block's point p is drawn at
  // offset + scale * p (in DXF coordinates, before the flip).
  struct Placement {
    double scaleX = 1;
    double scaleY = 1;
    double offsetX = 0;
    double offsetY = 0;
  };

  ViewPoint toView(double x, double y) const;
  // The view box of the DXF rectangle from (left, bottom) to (right, top), its sizes signed so
  // that a mirroring placement mirrors what is drawn in it.
  void viewBox(double left, double bottom, double right, double top, double box[4]) const;

  DrawIcon* convertRecord(const Class& recordClass, const DxfEntitie& record);
  // Gives a new line, arc, text or polyline the palette colour.
  void paint(DrawIcon* object, const char* colour);
  DrawIcon* convertLine(const DxfEntitie& record);
  DrawIcon* convertCircle(const DxfEntitie& record);
  DrawIcon* convertArc(const DxfEntitie& record);
  DrawIcon* convertText(const DxfEntitie& record);
  DrawIcon* convertPolyline(const DxfEntitie& record);
  DynamicIcon* convertInsert(const DxfInsert& insert);
  // False, after its line on the standard output, when the insert must be skipped.
  bool mayInsert(const DxfInsert& insert, const DxfBlock& block);
  // Whether count more objects keep within maxObjects; the first time they do not, what is
  // skipped is named on the standard output.
  bool withinBudget(size_t count, const String& skipped);
  void addArrowheads(DynamicIcon* group, const FloatPoint& tip, const FloatPoint& foot, float arrowLength);
  DrawIcon* newFillPoly(const FloatPoint& a, const FloatPoint& b, const FloatPoint& c) const;

  const Dictionary& blocks_;
  float arrowSize_;
  float halfArrowSize_;
  Placement placement_;
  // The view position of the group being filled, which its members are placed relative to.
  ViewPoint origin_{0, 0};
  // The blocks being converted, outermost first: an insert of one of them is a cycle.
  std::vector<const DxfBlock*> open_;
  // The first object painted in each colour, per class: the result's, alive while it converts.
  struct Painted {
    const char* colour;
    const SimpleIcon* object;
  };
  std::vector<Painted> painted_;
  size_t maxObjects_;
  // Every object made, groups included; the drawing group that holds the layers is not counted.
  size_t madeObjects_ = 0;
  bool budgetReported_ = false;
};
