// DxfConversion: turns the records a DxfParser read into drawing objects grouped in panel icons,
// the drawing upright as DXF shows it and every block placed where its inserts put it.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "dxf/dxfcodepage.h"
#include "dxf/dxfdrawnpoint.h"
#include "dxf/dxfgeometry.h"
#include "kelvarin/compicon.h"
#include "zun/floatpoint.h"
#include "zun/orderedc.h"

class Dictionary;
class DrawIcon;
class DxfBlock;
class DxfCircle;
class DxfDimension;
class DxfEntitie;
class DxfInsert;
class DxfLayer;
class DynamicIcon;
class OrderedCltn;
class SimpleIcon;

// One conversion of one parser's records; the records are only read. Every object made is new
// and the caller's. DXF's y axis points up and the views' down, so a DXF point (x, y) lands at
// (x, -y), and boxes are built from their DXF corners so that nothing drawn comes out mirrored.
// Texts are made UTF-8 from the file's code page. A block is drawn turned by its insert's
// rotation; what the drawing objects cannot show turned or mirrored (a turned or mirrored text, a
// circle or arc under unequal scales, a text written backward or upside down that no insert
// mirrors back) is drawn upright and counted in the notes, and so are an arc too short for a
// drawing's arc, an insert of a block inside itself (blocks that insert each other) and one nested
// too deep, which are not drawn. A circle or arc that an insert's zero scale flattens onto a line
// is drawn exactly, as the segment its points cover. A record that draws nothing
// (dxfdrawn::drawingOf) is made into no object, nor an insert whose block draws nothing where it
// is inserted. A record of no size, and a block an insert's zero scales flatten to a point, is
// made as the mark it draws, an object of no size at its point; every group lies at the first
// point that it draws, a group of marks at the first of them.
// Whatever the file's numbers, what is made is finite: a coordinate beyond a drawing's reach is
// held at it and one that is no number is 0, a circle, arc or text whose size is no finite number
// is not drawn, and an insert whose scales are none is skipped with a line on the standard output.
class DxfConversion {
 public:
  // Inserts deeper than kMaxInsertDepth are skipped, and so is every entity or insert that would
  // take the conversion beyond maxObjects drawing objects, with a line on the standard output: a
  // small hostile file could otherwise nest blocks to exhaust the stack or multiply its objects
  // beyond any memory, and a drawing group of more objects than a group may unfold into would
  // not read back once saved.
  static constexpr int kMaxInsertDepth = 64;
  static constexpr size_t kMaxObjects = CompositeIcon::kMostReadDrawings;

  // blocks: block name -> DxfBlock; arrowSize: the header's $DIMASZ (none, 0, when it is no finite
  // number); codePage: its $DWGCODEPAGE.
  DxfConversion(const Dictionary& blocks, float arrowSize, size_t maxObjects = kMaxObjects,
                const String& codePage = String());
  // Deletes whatever was converted and never handed over.
  ~DxfConversion();
  DxfConversion(const DxfConversion&) = delete;
  DxfConversion& operator=(const DxfConversion&) = delete;

  // A group at (0, 0) holding one group per layer with records, in the list's order (Assoc
  // entries of name -> DxfLayer); the layers the object bound leaves out are counted per layer.
  DynamicIcon* convertLayers(const OrderedCltn& layers);
  // Site and survey plans lie thousands to millions of units from the file's origin, where the
  // drawing objects' single precision moves a point by a good part of the drawing's own size once
  // the import scales it into the world. Given a point of what the drawing draws (the point of
  // its first entity that draws, DxfDrawnPoints), before anything is converted, each layer group
  // is placed at that point and its members relative to it, computed in double precision: a
  // member then lies within the drawing's size of its group's origin, wherever the drawing lies.
  // Every layer group shares the one origin, so that rounding it moves the whole drawing alike.
  void placeRelativeTo(const DxfCoords& drawn);
  // placeRelativeTo was called.
  bool placedRelative() const { return placedRelative_; }
  // Adds to the drawing the group of the layer's records, when it has any, as convertLayers does:
  // the layer's records, followed by what convertRead converted for it.
  void convertLayer(const DxfLayer& layer, CompositeIcon& drawing);

  // Conversion while a file is read: each record of an ENTITIES section is converted as soon as it
  // is read, into what the layer's group will hold, so that the reader need not keep it. What an
  // open section converted becomes the layers' at endSection; dropSection deletes it, for a
  // section that an error stopped never reaches a layer.
  void convertRead(const DxfLayer& layer, const DxfEntitie& record);
  void endSection();
  void dropSection();
  // Empty, or lines for the user: what the object bound left out, per layer (its records, and
  // those of the blocks its inserts drew in part), and how many entities are drawn otherwise than
  // the file has them, or not at all, and why.
  String notes() const;

  // A group at (0, 0) holding the conversion of the records in list order; null, after its line,
  // when not even the group fits within maxObjects.
  DynamicIcon* convertEntities(const OrderedCltn& entities);
  // A group at the definition point holding the dimension's lines and arrowheads: the dimension
  // line through the definition point at the dimension's angle, between the feet of the two
  // extension lines; one of no length lies at its one point. Null for a dimension that draws
  // nothing (dxfdrawn::drawingOf), after a line on the standard output for one whose definition
  // point is its second extension-line origin.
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
  // Where the records being converted lie in the drawing, before the flip.
  struct Placement : dxfgeometry::Affine {
    // M keeps angles: a turn, a uniform scale and perhaps a mirror.
    bool keepsAngles() const;
    // M's image of a circle is an ellipse along the axes.
    bool keepsEllipsesUpright() const;
    // M maps the plane onto a line, as an insert's zero scale does: a circle's image is a segment.
    bool flattens() const;
    // The angle in degrees by which M turns the x axis.
    double turn() const;
    bool mirrors() const { return a * d - b * c < 0; }
    // A text of that rotation and those generation flags, placed by M, reads as the file shows
    // it: neither turned nor mirrored.
    bool showsTextAsWritten(double rotation, int generation) const;
  };
  // A layer the object bound cut: how many of its records were left out.
  struct Cut {
    String layer;
    size_t leftOut;
    size_t records;
    // Records of the blocks that the layer's inserts drew in part.
    size_t inBlocks;
  };

  // The view point of the file's point (x, y) in the drawing, and relative to the group being
  // filled.
  ViewPoint placed(double x, double y) const;
  ViewPoint toView(double x, double y) const;
  // The view point of base + relative.
  ViewPoint toView(const DxfCoords& base, const FloatPoint& relative) const;
  // The view box of the DXF rectangle from (left, bottom) to (right, top), its sizes signed so
  // that a mirroring placement mirrors what is drawn in it.
  void viewBox(double left, double bottom, double right, double top, double box[4]) const;
  // The upright view box of the image of the circle: exact when M keeps ellipses upright.
  void circleBox(double cx, double cy, double r, double box[4]) const;
  // What a group of records becomes, before the group is made: its dimensions, and its other
  // members, among which the block groups are the only panel icons. Owned until moved into a
  // group. A large drawing has millions of members: each is one pointer here.
  struct Members {
    std::vector<DynamicIcon*> dimensions;
    std::vector<DrawIcon*> others;
    size_t records = 0;
    size_t leftOut = 0;
    // Records left out of the blocks its inserts drew in part.
    size_t leftOutInBlocks = 0;
    // Takes over the other's members after its own.
    void append(Members& other);
    void deleteAll();
  };
  // A layer's members converted while the file was read.
  struct ReadLayer {
    Members kept;
    Members section;
    // The layer's group was counted against the bound, or refused by it.
    bool groupCounted = false;
    bool groupRefused = false;
  };
  // One record converted into the members, its refusal by the bound counted; false when nothing
  // was made.
  bool convertMember(const DxfEntitie& record, Members& members);
  // Tells what the user is told of a record that draws nothing.
  void noteNothingDrawn(dxfdrawn::Drawing drawing);
  // The groups that wait for their origin take the point of the record drawn first in them.
  void fixOrigin(const DxfCoords& drawn);
  // The group of the members: dimensions first, each before the ones met earlier, then the others
  // in order. The members are the group's afterwards.
  static DynamicIcon* groupOf(Members& members);

  DrawIcon* convertRecord(const Class& recordClass, const DxfEntitie& record);
  // Gives a new line, arc, text or polyline the palette colour.
  void paint(DrawIcon* object, const char* colour);
  DrawIcon* convertLine(const DxfEntitie& record);
  DrawIcon* convertCircle(const DxfEntitie& record);
  DrawIcon* convertArc(const DxfEntitie& record);
  // The segment that the points of an arc (of a circle, a whole turn) a flattening placement maps
  // onto a line cover.
  DrawIcon* convertFlattenedArc(const DxfCircle& arc, const dxfgeometry::ArcAngles& angles);
  DrawIcon* convertText(const DxfEntitie& record);
  DrawIcon* convertPolyline(const DxfEntitie& record);
  // The block's group, at the point of the first record it draws; null when it draws nothing.
  DynamicIcon* convertInsert(const DxfInsert& insert);
  // The group of a dimension that draws, its origin fixed, at the point it draws (dxfdrawn::drawingOf).
  DynamicIcon* dimensionGroup(const DxfDimension& dimension, const DxfCoords& drawn);
  // Counts a new group against maxObjects; false, after the line, when it does not fit.
  bool countGroup();
  // False, after its line on the standard output, when the insert must be skipped.
  bool mayInsert(const DxfInsert& insert, const DxfBlock& block);
  // Whether count more objects keep within maxObjects; the first time they do not, what is
  // skipped is named on the standard output.
  bool withinBudget(size_t count, const char* skipped);
  // tip, foot and the corners of newFillPoly are relative to the point at.
  void addArrowheads(DynamicIcon* group, const DxfCoords& at, const FloatPoint& tip, const FloatPoint& foot,
                     float arrowLength);
  DrawIcon* newFillPoly(const DxfCoords& at, const FloatPoint& a, const FloatPoint& b, const FloatPoint& c) const;

  const Dictionary& blocks_;
  float arrowSize_;
  float halfArrowSize_;
  Placement placement_;
  // The view position of the group being filled, which its members are placed relative to.
  ViewPoint origin_{0, 0};
  // How many of the innermost groups being filled have drawn nothing yet: their origin waits for
  // the point of the first record drawn in them, which all then take.
  size_t pendingOrigins_ = 0;
  bool placedRelative_ = false;
  // Where the layer groups are placed (see placeRelativeTo).
  ViewPoint layerOrigin_{0, 0};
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
  // The bound refused an object since the last record began.
  bool refused_ = false;
  std::vector<Cut> cuts_;
  std::unordered_map<const DxfLayer*, ReadLayer> readLayers_;
  // The counts when the open section's first record came, which dropSection sets back.
  struct SectionStart {
    size_t madeObjects;
    size_t unturnedTexts;
    size_t approximateArcs;
    size_t droppedArcs;
    size_t cutCycles;
    size_t deepInserts;
    size_t painted;
    bool budgetReported;
  };
  SectionStart sectionStart_{};
  bool sectionOpen_ = false;
  size_t unturnedTexts_ = 0;
  size_t approximateArcs_ = 0;
  size_t droppedArcs_ = 0;
  // Inserts skipped because their block is already open: the cuts of blocks that insert each other.
  size_t cutCycles_ = 0;
  // Inserts skipped because they lie deeper than kMaxInsertDepth.
  size_t deepInserts_ = 0;
  // Records the object bound left out of the blocks converted so far.
  size_t leftOutInBlocks_ = 0;
  String codePageName_;
  DxfCodePage codePage_;
  // The absolute vertices of the polyline being converted, reused from polyline to polyline: a
  // polyline is built from them in one pass. The list only points into the pool.
  std::vector<FloatPoint> pointPool_;
  OrderedCltn pointList_{16};
};
