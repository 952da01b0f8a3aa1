// DxfConversion: lines, circles, arcs, texts, polylines, dimensions and block inserts become
// drawing objects, placed upright in view coordinates.
#include "dxf/dxfconversion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <memory>

#include "dxf/dxfentitie.h"
#include "dxf/dxfgeometry.h"
#include "dxf/dxfparser.h"
#include "gui/dynicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/polyline.h"
#include "kelvarin/simpicon.h"
#include "zun/dictionary.h"
#include "zun/lookupkey.h"

using dxfgeometry::arcAngles;
using dxfgeometry::ArcAngles;
using dxfgeometry::bounded;
using dxfgeometry::degrees;
using dxfgeometry::Turn;
using dxfgeometry::turnOf;

namespace {

// The palette colours of what a DXF drawing becomes; the file's own colour numbers are not used.
const char* const kDrawingColour = "drawEditorColor16";
const char* const kDimensionColour = "drawEditorColor15";

// The text generation flags that write a text backward and upside down.
constexpr int kBackward = 2;
constexpr int kUpsideDown = 4;
// The most objects one dimension makes: its group, three lines and two arrowheads.
constexpr size_t kDimensionObjects = 6;

float lengthOf(const FloatPoint& v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

void writeLine(const String& line) {
  std::cout << line.chars() << "\n";
  std::cout.flush();
}

bool nearlyZero(double value, double scale) { return std::fabs(value) <= 1e-9 * scale; }

// A count with its noun, singular for one.
String counted(size_t count, const char* one, const char* many) {
  String text;
  text << static_cast<long>(count) << " " << (count == 1 ? one : many);
  return text;
}

// The most layers the notes name one by one; the others are summed up in one line.
constexpr size_t kNamedCuts = 20;

}  // namespace

bool DxfConversion::Placement::keepsAngles() const {
  const double size = a * a + b * b + c * c + d * d;
  return nearlyZero(a * b + c * d, size) && nearlyZero(a * a + c * c - b * b - d * d, size);
}

bool DxfConversion::Placement::keepsEllipsesUpright() const {
  return nearlyZero(a * c + b * d, a * a + b * b + c * c + d * d);
}

bool DxfConversion::Placement::flattens() const {
  const double size = a * a + b * b + c * c + d * d;
  return size > 0 && std::isfinite(size) && nearlyZero(a * d - b * c, size);
}

double DxfConversion::Placement::turn() const { return std::atan2(c, a) * 180 / dxfgeometry::kPi; }

// N = M R F, R the text's rotation and F its mirrors, must be a stretch along the axes.
bool DxfConversion::Placement::showsTextAsWritten(double rotation, int generation) const {
  const Turn t = turnOf(rotation);
  const double fx = generation & kBackward ? -1 : 1, fy = generation & kUpsideDown ? -1 : 1;
  const double ra = t.cosine * fx, rb = -t.sine * fy, rc = t.sine * fx, rd = t.cosine * fy;
  const double na = a * ra + b * rc, nb = a * rb + b * rd, nc = c * ra + d * rc, nd = c * rb + d * rd;
  const double size = std::sqrt(na * na + nb * nb + nc * nc + nd * nd);
  return na > 0 && nd > 0 && nearlyZero(nb, size) && nearlyZero(nc, size);
}

DxfConversion::DxfConversion(const Dictionary& blocks, float arrowSize, size_t maxObjects, const String& codePage)
    : blocks_(blocks),
      arrowSize_(std::isfinite(arrowSize) ? arrowSize : 0),
      halfArrowSize_(arrowSize_ / 2),
      maxObjects_(maxObjects),
      codePageName_(codePage),
      codePage_(codePage) {}

// The point is held within the drawing's reach before it is placed, so that a coordinate that is
// no number or infinite cannot spoil the other through the placement's products.
DxfConversion::ViewPoint DxfConversion::placed(double fileX, double fileY) const {
  double x = 0, y = 0;
  placement_.place(bounded(fileX), bounded(fileY), x, y);
  return ViewPoint{bounded(x), bounded(-y)};
}

DxfConversion::ViewPoint DxfConversion::toView(double fileX, double fileY) const {
  const ViewPoint at = placed(fileX, fileY);
  return ViewPoint{at.x - origin_.x, at.y - origin_.y};
}

DxfConversion::ViewPoint DxfConversion::toView(const DxfCoords& base, const FloatPoint& relative) const {
  return toView(bounded(base.x) + relative.x(), bounded(base.y) + relative.y());
}

void DxfConversion::circleBox(double fileX, double fileY, double r, double box[4]) const {
  const Placement& p = placement_;
  const double cx = bounded(fileX), cy = bounded(fileY);
  const double x = p.offsetX + p.a * cx + p.b * cy, y = -(p.offsetY + p.c * cx + p.d * cy);
  const double halfWidth = std::fabs(r) * std::hypot(p.a, p.b), halfHeight = std::fabs(r) * std::hypot(p.c, p.d);
  box[0] = bounded(x - halfWidth) - origin_.x;
  box[1] = bounded(y - halfHeight) - origin_.y;
  box[2] = bounded(x + halfWidth) - origin_.x - box[0];
  box[3] = bounded(y + halfHeight) - origin_.y - box[1];
}

DxfConversion::~DxfConversion() {
  for (auto& [layer, read] : readLayers_) {
    read.kept.deleteAll();
    read.section.deleteAll();
  }
}

void DxfConversion::Members::append(Members& other) {
  dimensions.insert(dimensions.end(), other.dimensions.begin(), other.dimensions.end());
  others.insert(others.end(), other.others.begin(), other.others.end());
  records += other.records;
  leftOut += other.leftOut;
  leftOutInBlocks += other.leftOutInBlocks;
  other = Members();
}

void DxfConversion::Members::deleteAll() {
  for (DynamicIcon* dimension : dimensions) delete dimension;
  for (DrawIcon* member : others) delete member;
  *this = Members();
}

DynamicIcon* DxfConversion::groupOf(Members& members) {
  DynamicIcon* group = new DynamicIcon(0, 0);
  for (auto it = members.dimensions.rbegin(); it != members.dimensions.rend(); ++it) group->add(*it);
  // A block group is a member of its layer's or block's group, not a panel icon it owns.
  for (DrawIcon* member : members.others)
    if (member->isA() == &class_DynamicIcon)
      static_cast<CompositeIcon*>(group)->add(member);
    else
      group->add(member);
  members = Members();
  return group;
}

DynamicIcon* DxfConversion::convertLayers(const OrderedCltn& layers) {
  DynamicIcon* drawing = new DynamicIcon(0, 0);
  for (unsigned i = 0; i < layers.size(); ++i)
    convertLayer(*static_cast<const DxfLayer*>(static_cast<Assoc*>(layers[static_cast<int>(i)])->value()), *drawing);
  return drawing;
}

void DxfConversion::convertLayer(const DxfLayer& layer, CompositeIcon& drawing) {
  const auto found = readLayers_.find(&layer);
  ReadLayer* read = found == readLayers_.end() ? nullptr : &found->second;
  bool counted = read != nullptr && read->groupCounted;
  bool refused = read != nullptr && read->groupRefused;
  Members members;
  if (layer.entities.size() > 0 && !counted && !refused) {
    counted = countGroup();
    refused = !counted;
  }
  for (unsigned i = 0; i < layer.entities.size(); ++i) {
    ++members.records;
    if (refused)
      ++members.leftOut;
    else
      convertMember(*static_cast<const DxfEntitie*>(layer.entities[static_cast<int>(i)]), members);
  }
  if (read != nullptr) members.append(read->kept);
  if (members.leftOut > 0 || members.leftOutInBlocks > 0)
    cuts_.push_back(Cut{codePage_.toUtf8(layer.name()), members.leftOut, members.records, members.leftOutInBlocks});
  // A layer none of whose records draws has no group.
  if (!counted || (members.dimensions.empty() && members.others.empty())) return;
  DynamicIcon* group = groupOf(members);
  group->setX(layerOrigin_.x);
  group->setY(layerOrigin_.y);
  // A layer group is a member of the drawing, not a panel icon the drawing owns.
  drawing.add(group);
}

void DxfConversion::convertRead(const DxfLayer& layer, const DxfEntitie& record) {
  if (!sectionOpen_) {
    sectionStart_ = SectionStart{madeObjects_, unturnedTexts_, approximateArcs_, droppedArcs_,   cutCycles_,
                                 deepInserts_, painted_.size(), budgetReported_};
    sectionOpen_ = true;
  }
  const auto [found, added] = readLayers_.try_emplace(&layer);
  ReadLayer& read = found->second;
  if (added) {
    read.groupCounted = countGroup();
    read.groupRefused = !read.groupCounted;
  }
  ++read.section.records;
  if (read.groupRefused) {
    ++read.section.leftOut;
    return;
  }
  convertMember(record, read.section);
}

void DxfConversion::endSection() {
  for (auto& [layer, read] : readLayers_) read.kept.append(read.section);
  sectionOpen_ = false;
}

// What the section counted goes with it, and so do the layers it met first, whose groups it
// counted: the drawing and its notes are those of a conversion that never saw the section. The
// objects that first took a colour in it are gone, so later ones take the colour by its name again.
void DxfConversion::dropSection() {
  if (!sectionOpen_) return;
  for (auto read = readLayers_.begin(); read != readLayers_.end();) {
    read->second.section.deleteAll();
    if (read->second.kept.records == 0)
      read = readLayers_.erase(read);
    else
      ++read;
  }
  madeObjects_ = sectionStart_.madeObjects;
  unturnedTexts_ = sectionStart_.unturnedTexts;
  approximateArcs_ = sectionStart_.approximateArcs;
  droppedArcs_ = sectionStart_.droppedArcs;
  cutCycles_ = sectionStart_.cutCycles;
  deepInserts_ = sectionStart_.deepInserts;
  budgetReported_ = sectionStart_.budgetReported;
  painted_.resize(sectionStart_.painted);
  sectionOpen_ = false;
}

String DxfConversion::notes() const {
  String text;
  if (!cuts_.empty()) {
    text << "The drawing stops at " << static_cast<long>(maxObjects_)
         << " drawing objects, the most a drawing file gives back. Left out:\n";
    size_t otherLayers = 0, otherRecords = 0;
    for (const Cut& cut : cuts_) {
      if (&cut - cuts_.data() >= static_cast<std::ptrdiff_t>(kNamedCuts)) {
        ++otherLayers;
        otherRecords += cut.leftOut + cut.inBlocks;
        continue;
      }
      text << "  layer " << cut.layer.chars() << ": ";
      if (cut.leftOut == cut.records)
        text << "all " << counted(cut.records, "entity", "entities");
      else if (cut.leftOut > 0)
        text << static_cast<long>(cut.leftOut) << " of " << counted(cut.records, "entity", "entities");
      if (cut.leftOut > 0 && cut.inBlocks > 0) text << ", and ";
      if (cut.inBlocks > 0) text << counted(cut.inBlocks, "entity", "entities") << " of the blocks it inserts";
      text << "\n";
    }
    if (otherLayers > 0)
      text << "  " << counted(otherLayers, "more layer", "more layers") << ": "
           << counted(otherRecords, "entity", "entities") << "\n";
  }
  if (!codePage_.known())
    text << "The code page " << codePage_.toUtf8(codePageName_).chars() << " is not known: the texts are read as ANSI_1252.\n";
  if (unturnedTexts_ > 0)
    text << counted(unturnedTexts_, "turned text is", "turned texts are")
         << " drawn upright: a drawing's text cannot be turned.\n";
  if (approximateArcs_ > 0)
    text << counted(approximateArcs_, "circle or arc of a block inserted with unequal scales is",
                    "circles or arcs of blocks inserted with unequal scales are")
         << " drawn approximately, as upright ellipses.\n";
  if (droppedArcs_ > 0)
    text << counted(droppedArcs_, "arc of less than 1/64 degree is", "arcs of less than 1/64 degree are")
         << " not drawn: a drawing's arc runs in steps of 1/64 degree.\n";
  if (cutCycles_ > 0)
    text << counted(cutCycles_, "insert of a block inside itself is", "inserts of blocks inside themselves are")
         << " not drawn: a block cannot hold itself.\n";
  if (deepInserts_ > 0)
    text << counted(deepInserts_, "insert", "inserts") << " inside " << static_cast<long>(kMaxInsertDepth)
         << " nested blocks "
         << (deepInserts_ == 1 ? "is not drawn, nor what its block holds" : "are not drawn, nor what their blocks hold")
         << ": blocks nest " << static_cast<long>(kMaxInsertDepth) << " deep at most.\n";
  return text;
}

void DxfConversion::viewBox(double left, double bottom, double right, double top, double box[4]) const {
  const ViewPoint corner = toView(left, top);
  const ViewPoint opposite = toView(right, bottom);
  box[0] = corner.x;
  box[1] = corner.y;
  box[2] = opposite.x - corner.x;
  box[3] = opposite.y - corner.y;
}

DynamicIcon* DxfConversion::convertEntities(const OrderedCltn& entities) {
  if (!countGroup()) return nullptr;
  Members members;
  for (unsigned i = 0; i < entities.size(); ++i)
    convertMember(*static_cast<const DxfEntitie*>(entities[static_cast<int>(i)]), members);
  // What the bound left out of a block is told with the layer of the insert that drew it.
  leftOutInBlocks_ += members.leftOut;
  return groupOf(members);
}

// A group is counted before its members, so that they never take its place.
bool DxfConversion::countGroup() {
  if (!withinBudget(1, "Further entities")) return false;
  ++madeObjects_;
  return true;
}

// What draws nothing is not made; what draws is counted before it is made, and fixes the origin of
// the groups that wait for one.
bool DxfConversion::convertMember(const DxfEntitie& record, Members& members) {
  refused_ = false;
  // The record's exact class, looked up once: a large drawing has millions of records.
  const Class* recordClass = record.isA();
  if (recordClass == &class_DxfInsert) {
    const size_t leftOutBefore = leftOutInBlocks_;
    DynamicIcon* group = convertInsert(static_cast<const DxfInsert&>(record));
    if (group != nullptr) members.others.push_back(group);
    if (group == nullptr && refused_) ++members.leftOut;
    members.leftOutInBlocks += leftOutInBlocks_ - leftOutBefore;
    return group != nullptr;
  }
  DxfCoords at;
  const dxfdrawn::Drawing drawing = dxfdrawn::drawingOf(record, at);
  if (drawing != dxfdrawn::Drawing::draws) {
    noteNothingDrawn(drawing);
    return false;
  }
  const bool dimension = recordClass == &class_DxfDimension;
  if (!withinBudget(dimension ? kDimensionObjects : 1, "Further entities")) {
    ++members.leftOut;
    return false;
  }
  fixOrigin(at);
  if (dimension) {
    DynamicIcon* group = dimensionGroup(static_cast<const DxfDimension&>(record), at);
    madeObjects_ += 1 + group->size();
    members.dimensions.push_back(group);
    return true;
  }
  DrawIcon* made = convertRecord(*recordClass, record);
  ++madeObjects_;
  paint(made, kDrawingColour);
  members.others.push_back(made);
  return true;
}

void DxfConversion::noteNothingDrawn(dxfdrawn::Drawing drawing) {
  if (drawing == dxfdrawn::Drawing::arcTooShort) ++droppedArcs_;
  if (drawing == dxfdrawn::Drawing::dimensionWithoutDirection)
    writeLine("Dimension skipped: its definition point is its second extension-line origin");
}

void DxfConversion::fixOrigin(const DxfCoords& drawn) {
  if (pendingOrigins_ == 0) return;
  origin_ = placed(drawn.x, drawn.y);
  pendingOrigins_ = 0;
}

void DxfConversion::placeRelativeTo(const DxfCoords& drawn) {
  const double x = bounded(drawn.x), y = bounded(drawn.y);
  placement_.offsetX = -x;
  placement_.offsetY = -y;
  layerOrigin_ = ViewPoint{x, -y};
  placedRelative_ = true;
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

// Each record that draws by its exact class: an arc is not a circle here.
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
  // A whole turn of an arc: under a turned placement an upright ellipse would fill the box of
  // the segment instead of drawing it.
  if (placement_.flattens()) return convertFlattenedArc(circle, ArcAngles{0, 360});
  if (!placement_.keepsEllipsesUpright()) ++approximateArcs_;
  double box[4];
  circleBox(circle.centre.x, circle.centre.y, circle.radius, box);
  return new DrawArc(box[0], box[1], box[2], box[3], 0, 360);
}

// DXF arcs run counter-clockwise from the start angle to the end angle, as the view's arcs do
// in an upright box. A placement that turns the arc turns its angles; one that mirrors it runs
// them the other way.
DrawIcon* DxfConversion::convertArc(const DxfEntitie& record) {
  const DxfArc& arc = static_cast<const DxfArc&>(record);
  const ArcAngles angles = arcAngles(arc.startAngle, arc.endAngle);
  if (placement_.flattens()) return convertFlattenedArc(arc, angles);
  if (!placement_.keepsAngles()) ++approximateArcs_;
  const double turn = placement_.turn();
  // Arcs hold 64ths of a degree, cut toward zero: a turn of 29.9999999 degrees must not lose one.
  const double placedStart =
      std::round(std::fmod(placement_.mirrors() ? turn - angles.start - angles.extent : angles.start + turn, 360.0) *
                 64) /
      64;
  double box[4];
  circleBox(arc.centre.x, arc.centre.y, arc.radius, box);
  return new DrawArc(box[0], box[1], box[2], box[3], placedStart, angles.extent);
}

// An ellipse of no width or height would lose the arc's segment: the editor scales an arc by its
// tight box, and takes that box for the ellipse's own when the ellipse has no size, then draws
// through the arc's angles only a part of it. The placement's columns are parallel, so the image
// of the arc's point at angle t lies along the longer one, u, by alpha cos t + beta sin t times
// the radius, alpha and beta the columns' parts along u: the ends of the segment are the images of
// the arc's ends, or of its points at phi = atan2(beta, alpha) and phi + 180 degrees where the arc
// passes them.
DrawIcon* DxfConversion::convertFlattenedArc(const DxfCircle& arc, const ArcAngles& angles) {
  const Placement& p = placement_;
  const bool firstLonger = std::hypot(p.a, p.c) >= std::hypot(p.b, p.d);
  const double ux = firstLonger ? p.a : p.b, uy = firstLonger ? p.c : p.d;
  const double phi = std::atan2(p.b * ux + p.d * uy, p.a * ux + p.c * uy) * 180 / dxfgeometry::kPi;
  const auto passes = [&angles](double angle) {
    const double past = std::fmod(angle - angles.start, 360.0);
    return (past < 0 ? past + 360 : past) <= angles.extent;
  };
  const double candidates[] = {angles.start, angles.start + angles.extent, phi, phi + 180};
  const auto pointAt = [&](double angle) {
    const Turn t = turnOf(angle);
    return toView(bounded(arc.centre.x) + arc.radius * t.cosine, bounded(arc.centre.y) + arc.radius * t.sine);
  };
  // View y runs down: u there is (ux, -uy).
  const auto along = [ux, uy](const ViewPoint& at) { return at.x * ux - at.y * uy; };
  ViewPoint low = pointAt(candidates[0]), high = low;
  for (int i = 1; i < 4; ++i) {
    if (i >= 2 && !passes(candidates[i])) continue;
    const ViewPoint at = pointAt(candidates[i]);
    if (along(at) < along(low)) low = at;
    if (along(at) > along(high)) high = at;
  }
  return new DrawLine(low.x, low.y, high.x - low.x, high.y - low.y);
}

// The insertion point is the left end of the baseline; the text rises above it, or, written
// backward (generation flag 2), runs left of it, and written upside down (flag 4) hangs below it.
// A text that the placement and its own rotation leave unturned is drawn in its box, stretched as
// the placement has it; a turned one is drawn upright at its insertion point. A mirrored text (an
// insert scaled by a negative number, or a text written backward or upside down) gets its mirrored
// box, but its characters stand upright in it. What is not drawn as the file shows it is counted:
// a text whose turns and mirrors, its own and its inserts', do not undo each other.
DrawIcon* DxfConversion::convertText(const DxfEntitie& record) {
  const DxfText& text = static_cast<const DxfText&>(record);
  const String shown = codePage_.toUtf8(text.text);
  const double charWidth = text.height / DrawString::heightForCharWidth(1);
  const double width = DxfCodePage::characterCount(shown) * charWidth;
  const Placement& p = placement_;
  const double rotation = degrees(text.rotation);
  if (!p.showsTextAsWritten(rotation, text.generation)) ++unturnedTexts_;
  double box[4];
  if (p.b == 0 && p.c == 0 && rotation == 0) {
    const double end = text.generation & kBackward ? text.at.x - width : text.at.x + width;
    const double top = text.generation & kUpsideDown ? text.at.y - text.height : text.at.y + text.height;
    viewBox(text.at.x, text.at.y, end, top, box);
    return new DrawString(shown, box[0], box[1], box[2], box[3]);
  }
  const double xScale = std::hypot(p.a, p.c), yScale = std::hypot(p.b, p.d);
  // The box rises from the baseline; its far sides are held within reach as every point is.
  const ViewPoint at = toView(text.at.x, text.at.y);
  const double right = bounded(origin_.x + at.x + width * xScale) - origin_.x;
  const double top = bounded(origin_.y + at.y - text.height * yScale) - origin_.y;
  return new DrawString(shown, at.x, top, right - at.x, at.y - top);
}

// Closed flags, widths and bulges are not drawn. The polyline is built from its absolute
// points in one pass: adding vertices one by one walks every earlier one each time.
DrawIcon* DxfConversion::convertPolyline(const DxfEntitie& record) {
  const DxfPolyline& read = static_cast<const DxfPolyline&>(record);
  const size_t count = read.pointCount();
  if (pointPool_.size() < count) pointPool_.resize(count);
  pointList_.empty();
  for (size_t i = 0; i < count; ++i) {
    const DxfCoords& at = read.pointAt(i);
    const ViewPoint p = toView(at.x, at.y);
    pointPool_[i] = FloatPoint(p.x, p.y);
    pointList_.add(&pointPool_[i]);
  }
  PolyLine* polyline = new PolyLine(pointList_);
  pointList_.empty();
  return polyline;
}

// ---- Block inserts

// The block's group lies at the first point it draws, not at the insertion point: a block whose
// records lie far from its base point must not hold them far from its group's origin. Which
// records it draws depends on where it is inserted (a block already open is not inserted again),
// so the origin is the point of the first record drawn while it is converted; a group of nested
// inserts that all wait for theirs takes it alike. A group that draws nothing is not kept.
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
  Placement inner;
  static_cast<dxfgeometry::Affine&>(inner) = outer.inserting(insert, *block);
  // Scales that are no number, or whose products overflow, would place every point nowhere.
  if (!inner.finite()) {
    writeLine("Block " + insert.blockName + " inserted at no finite scale: skipped");
    return nullptr;
  }
  const ViewPoint outerOrigin = origin_;
  const size_t outerPending = pendingOrigins_;
  placement_ = inner;
  ++pendingOrigins_;
  open_.push_back(block);
  DynamicIcon* group = convertEntities(block->entities);
  open_.pop_back();
  placement_ = outer;
  const bool drew = pendingOrigins_ == 0;
  const ViewPoint at = origin_;
  // The groups that waited with this one took its origin.
  origin_ = drew && outerPending > 0 ? at : outerOrigin;
  pendingOrigins_ = drew ? 0 : outerPending;
  if (group == nullptr) return nullptr;
  if (!drew || group->size() == 0) {
    delete group;
    return nullptr;
  }
  group->setX(at.x - origin_.x);
  group->setY(at.y - origin_.y);
  return group;
}

bool DxfConversion::mayInsert(const DxfInsert& insert, const DxfBlock& block) {
  if (std::find(open_.begin(), open_.end(), &block) != open_.end()) {
    writeLine("Block " + insert.blockName + " inserts itself: the repeated insert is skipped");
    ++cutCycles_;
    return false;
  }
  if (static_cast<int>(open_.size()) >= kMaxInsertDepth) {
    writeLine("Block " + insert.blockName + " nested too deep: skipped");
    ++deepInserts_;
    return false;
  }
  return withinBudget(1, "Block " + insert.blockName + " and further inserts");
}

bool DxfConversion::withinBudget(size_t count, const char* skipped) {
  if (madeObjects_ + count <= maxObjects_) return true;
  refused_ = true;
  if (!budgetReported_) writeLine(String(skipped) + " skipped: too many objects");
  budgetReported_ = true;
  return false;
}

// ---- Dimensions

FloatPoint DxfConversion::dimensionFoot(const FloatPoint& definitionPoint, const FloatPoint& firstOrigin,
                                        const FloatPoint& direction) {
  return dxfdrawn::dimensionFoot(definitionPoint, firstOrigin, direction);
}

DynamicIcon* DxfConversion::convertDimension(const DxfDimension& dimension) {
  DxfCoords at;
  const dxfdrawn::Drawing drawing = dxfdrawn::drawingOf(dimension, at);
  if (drawing != dxfdrawn::Drawing::draws) {
    noteNothingDrawn(drawing);
    return nullptr;
  }
  fixOrigin(at);
  return dimensionGroup(dimension, at);
}

// The dimension is computed relative to its definition point, in single precision as the
// dimension's geometry is; only the definition point itself keeps the file's double precision, so
// that a dimension far from the file's origin is drawn as one near it.
DynamicIcon* DxfConversion::dimensionGroup(const DxfDimension& dimension, const DxfCoords& drawn) {
  const DxfCoords& at = dimension.definition;
  const ViewPoint viewAt = toView(drawn.x, drawn.y);
  DynamicIcon* group = new DynamicIcon(viewAt.x, viewAt.y);
  const ViewPoint outerOrigin = origin_;
  origin_ = ViewPoint{outerOrigin.x + viewAt.x, outerOrigin.y + viewAt.y};
  const auto addLine = [&](const FloatPoint& from, const FloatPoint& to) {
    const ViewPoint a = toView(at, from), b = toView(at, to);
    DrawLine* line = new DrawLine(a.x, a.y, b.x - a.x, b.y - a.y);
    paint(line, kDimensionColour);
    group->add(line);
  };
  // The dimension line runs through the definition point at the dimension's angle, and the
  // extension lines stand across it. Writers put the definition point anywhere on that line: at
  // the second extension line, or at the first, as ezdxf does.
  const dxfdrawn::DimensionLines lines = dxfdrawn::dimensionLines(dimension);
  const FloatPoint &p13 = lines.firstOrigin, &p14 = lines.secondOrigin;
  const FloatPoint &firstFoot = lines.firstFoot, &secondFoot = lines.secondFoot;
  // The extension lines pass the dimension line by half an arrow.
  const FloatPoint reach = secondFoot - p14;
  const float reachLength = lengthOf(reach);
  const FloatPoint pass = reachLength == 0 ? FloatPoint() : reach * (halfArrowSize_ / reachLength);
  addLine(p14, secondFoot + pass);
  addLine(p13, firstFoot + pass);
  addLine(firstFoot, secondFoot);
  const float lineLength = lengthOf(secondFoot - firstFoot);
  addArrowheads(group, at, secondFoot, firstFoot, 2 * arrowSize_ > lineLength ? lineLength / 3 : arrowSize_);
  origin_ = outerOrigin;
  return group;
}

// Arrowheads with their tips on the ends of the dimension line, pointing outwards, as long as
// arrowLength and two thirds of that wide.
void DxfConversion::addArrowheads(DynamicIcon* group, const DxfCoords& at, const FloatPoint& tip,
                                  const FloatPoint& foot, float arrowLength) {
  const float length = lengthOf(tip - foot);
  FloatPoint along = length == 0 ? FloatPoint() : (tip - foot) * (1 / length);
  const FloatPoint across = FloatPoint(along.y(), -along.x()) * (arrowLength / 3);
  along = along * arrowLength;
  group->add(newFillPoly(at, tip, tip - along + across, tip - along - across));
  group->add(newFillPoly(at, foot, foot + along + across, foot + along - across));
}

DrawIcon* DxfConversion::newFillPoly(const DxfCoords& at, const FloatPoint& a, const FloatPoint& b,
                                     const FloatPoint& c) const {
  const ViewPoint first = toView(at, a), second = toView(at, b), third = toView(at, c);
  FillPoly* poly = new FillPoly(first.x, first.y);
  poly->addPoint(second.x, second.y);
  poly->addPoint(third.x, third.y);
  return poly;
}

// ---- The parser's conversion entry points

DynamicIcon* DxfParser::buildIcon() const {
  String notes;
  return buildIcon(notes);
}

DynamicIcon* DxfParser::buildIcon(String& notes) const {
  const std::unique_ptr<DxfConversion> conversion = newConversion();
  DynamicIcon* drawing = conversion->convertLayers(layers());
  notes = conversion->notes();
  return drawing;
}

DynamicIcon* DxfParser::importDrawing(String& message, String& notes) {
  convertsWhileReading_ = true;
  message = tryParse();
  // The same open is read again: what the name leads to meanwhile may be another file.
  if (headerAfterConversion_ && scanner_->rewind()) return importAgain(message, notes);
  // The section an error stopped, if any, never reaches a layer.
  if (readConversion_) readConversion_->dropSection();
  // A drawing whose first inserts name blocks read after them is placed once the file is read,
  // before anything is converted.
  if (readConversion_ && firstPoint_ != nullptr && !readConversion_->placedRelative())
    readConversion_->placeRelativeTo(*firstPoint_);
  std::unique_ptr<DxfConversion> made;
  if (!readConversion_) made = newConversion();
  DxfConversion& conversion = readConversion_ ? *readConversion_ : *made;
  DynamicIcon* drawing = new DynamicIcon(0, 0);
  for (unsigned i = 0; i < layers().size(); ++i) {
    DxfLayer* layer = static_cast<DxfLayer*>(static_cast<Assoc*>(layers()[static_cast<int>(i)])->value());
    conversion.convertLayer(*layer, *drawing);
    layer->entities.deleteContents();
  }
  notes = conversion.notes();
  return drawing;
}

// What was converted goes before the file is read again, every entity then converted with the
// header of the whole file as it is read. A HEADER after the entities is rare: reading such a file
// twice spares every other file, a file without a HEADER among them, from holding its records
// until its end for a HEADER that may come.
DynamicIcon* DxfParser::importAgain(String& message, String& notes) {
  readConversion_.reset();
  DxfParser again(scanner_);
  again.arrowSize_ = arrowSize_;
  again.halfArrowSize_ = halfArrowSize_;
  again.codePage_ = codePage_;
  again.headerFixed_ = true;
  return again.importDrawing(message, notes);
}

DynamicIcon* DxfParser::convertEntities(const OrderedCltn& entities) const {
  return DxfConversion(blocks(), arrowSize(), DxfConversion::kMaxObjects, codePage()).convertEntities(entities);
}

DynamicIcon* DxfParser::convertDimension(const DxfDimension& dimension) const {
  return DxfConversion(blocks(), arrowSize()).convertDimension(dimension);
}

FloatPoint DxfParser::dimensionFoot(const FloatPoint& definitionPoint, const FloatPoint& firstOrigin,
                                    const FloatPoint& direction) {
  return DxfConversion::dimensionFoot(definitionPoint, firstOrigin, direction);
}
