// The entity records: which group code fills which field.
#include "dxf/dxfentitie.h"

#include "dxf/dxfgroup.h"

// Sorts a DXF entity's groups into plain fields. The parser creates a record, hands it each group
// up to the next code 0 and, for an entity, then calls complete(). A take() usually tries the
// record's points first, then its own codes, and leaves the rest to its base class, down to
// DxfEntitie, which drops what it does not know. Polylines and inserts also grow a list of
// members, filled through the same take(). Polyline, insert, block and layer delete what their
// lists hold, so a record may be in one such list at a time.
#define DXF_DEFINE_RECORD(Name, Base)                                                     \
  QOR_DEFINE_CLASS(Name, Base, 1, QOR_READERS(Name), nullptr)                             \
  Name::Name(std::istream& in, Name& where) : Base(in, where) { illegalStreamConstructor(); } \
  Name::Name(int* fd, Name& where) : Base(fd, where) { illegalBinaryConstructor(); }

// The second name must be the direct base the header gives, because the stream constructors
// initialise it: DxfArc names DxfCircle, not DxfEntitie.
DXF_DEFINE_RECORD(DxfEntitie, Object)
DXF_DEFINE_RECORD(DxfLine, DxfEntitie)
DXF_DEFINE_RECORD(DxfCircle, DxfEntitie)
DXF_DEFINE_RECORD(DxfArc, DxfCircle)
DXF_DEFINE_RECORD(DxfPoint, DxfEntitie)
DXF_DEFINE_RECORD(DxfVertex, DxfEntitie)
DXF_DEFINE_RECORD(DxfPolyline, DxfEntitie)
DXF_DEFINE_RECORD(DxfDimension, DxfEntitie)
DXF_DEFINE_RECORD(DxfAttrib, DxfEntitie)
DXF_DEFINE_RECORD(DxfInsert, DxfEntitie)
DXF_DEFINE_RECORD(DxfBlock, DxfEntitie)
DXF_DEFINE_RECORD(DxfText, DxfEntitie)
DXF_DEFINE_RECORD(DxfSolid, DxfEntitie)
DXF_DEFINE_RECORD(DxfLayer, DxfEntitie)

namespace {

// The records a record owns, each in its list once: deleted last first, without the search for
// repeats a collection's deleteContents makes (a polyline may own a hundred thousand vertices).
void deleteOwned(OrderedCltn& records) {
  // Counting from size down to 1 and deleting at i - 1 keeps the unsigned index from wrapping
  // below zero, and an empty list skips the loop.
  for (unsigned i = records.size(); i > 0; --i) delete records[static_cast<int>(i - 1)];
  records.empty();
}

}  // namespace

// The result tells the caller whether the group is used up. With xCode 11, code 21 fills y and
// returns true, while code 20 returns false and is left for the point at code 10.
bool DxfCoords::take(const DxfGroup& group, int xCode) {
  const int code = group.code();
  if (code == xCode)
    x = group.doubleValue();
  else if (code == xCode + 10)
    y = group.doubleValue();
  else if (code == xCode + 20)
    z = group.doubleValue();
  else
    return false;
  return true;
}

// ---- DxfEntitie

void DxfEntitie::storer(std::ostream&) const { illegalStreamStorer(); }
void DxfEntitie::storer(int*) const { illegalBinaryStorer(); }

// A code that never comes leaves the field at its initial value: colour stays 256, layer and line
// type stay empty.
void DxfEntitie::take(const DxfGroup& group) {
  switch (group.code()) {
    case 8: layer = group.value(); break;
    case 62: colour = group.intValue(); break;
    case 6: lineType = group.value(); break;
    default: break;
  }
}

DxfEntitie* DxfEntitie::addSequenceMember() {
  derivedClassResponsibility("addSequenceMember");
  return nullptr;
}

// ---- Entities without sequences

void DxfLine::take(const DxfGroup& group) {
  // The order rests on short-circuiting: the end is asked only when the start declined the group,
  // the base class only when both did.
  if (!start.take(group, 10) && !end.take(group, 11)) DxfEntitie::take(group);
}

void DxfCircle::take(const DxfGroup& group) {
  if (centre.take(group, 10)) return;
  if (group.code() == 40)
    radius = group.doubleValue();
  else
    DxfEntitie::take(group);
}

void DxfArc::take(const DxfGroup& group) {
  if (group.code() == 50)
    startAngle = group.doubleValue();
  else if (group.code() == 51)
    endAngle = group.doubleValue();
  else
    DxfCircle::take(group);
}

void DxfPoint::take(const DxfGroup& group) {
  if (!at.take(group, 10)) DxfEntitie::take(group);
}

void DxfVertex::take(const DxfGroup& group) {
  if (at.take(group, 10)) return;
  const int code = group.code();
  switch (code) {
    case 70: flags = group.intValue(); break;
    case 71:
    case 72:
    case 73:
    // Codes 71 to 74 map to indices 0 to 3, so code 73 fills indices[2].
    case 74: indices[code - 71] = group.intValue(); break;
    case 40: startWidth = group.doubleValue(); break;
    case 41: endWidth = group.doubleValue(); break;
    case 42: bulge = group.doubleValue(); break;
    case 50: tangent = group.doubleValue(); break;
    default: DxfEntitie::take(group); break;
  }
}

void DxfDimension::take(const DxfGroup& group) {
  if (definition.take(group, 10) || textMiddle.take(group, 11)) return;
  // For i = 2 this takes codes 14, 24 and 34. The loop covers 12 to 16, 22 to 26 and 32 to 36,
  // none of which the switch below uses.
  for (int i = 0; i < 5; ++i)
    if (points[i].take(group, 12 + i)) return;
  switch (group.code()) {
    case 70: type = group.intValue(); break;
    case 1: text = group.value(); break;
    case 40: leaderLength = group.doubleValue(); break;
    case 50: angle = group.doubleValue(); break;
    case 2: blockName = group.value(); break;
    // Stops the line type here, so the inherited lineType stays empty for a dimension.
    case 6: break;
    default: DxfEntitie::take(group); break;
  }
}

void DxfAttrib::take(const DxfGroup& group) {
  if (start.take(group, 10) || alignment.take(group, 11)) return;
  switch (group.code()) {
    case 2: tag = group.value(); break;
    case 1: value = group.value(); break;
    case 40: height = group.doubleValue(); break;
    case 50: rotation = group.doubleValue(); break;
    case 41: xScale = group.doubleValue(); break;
    case 51: oblique = group.doubleValue(); break;
    case 7: style = group.value(); break;
    case 70: flags = group.intValue(); break;
    case 73: fieldLength = group.intValue(); break;
    case 71: generation = group.intValue(); break;
    case 72: horizontalJustification = group.intValue(); break;
    case 74: verticalJustification = group.intValue(); break;
    // Taken here because nothing is passed on to DxfEntitie: an attribute keeps colour 256 and an
    // empty line type whatever its codes 62 and 6 say.
    case 8: layer = group.value(); break;
    default: break;
  }
}

void DxfText::take(const DxfGroup& group) {
  if (at.take(group, 10) || alignment.take(group, 11)) return;
  switch (group.code()) {
    case 40: height = group.doubleValue(); break;
    case 1: text = group.value(); break;
    case 50: rotation = group.doubleValue(); break;
    case 41: xScale = group.doubleValue(); break;
    case 51: oblique = group.doubleValue(); break;
    case 7: style = group.value(); break;
    case 71: generation = group.intValue(); break;
    case 72: horizontalJustification = group.intValue(); break;
    case 73: verticalJustification = group.intValue(); break;
    default: DxfEntitie::take(group); break;
  }
}

void DxfSolid::take(const DxfGroup& group) {
  for (int i = 0; i < 4; ++i) {
    if (corners[i].take(group, 10 + i)) {
      if (i == 3) fourthRead_ = true;
      return;
    }
  }
  DxfEntitie::take(group);
}

void DxfSolid::complete() {
  // This must wait for the last group, as the third corner may change until then. Corners (0,0),
  // (4,0) and (0,3) with no code 13, 23 or 33 give a fourth corner of (0,3).
  if (!fourthRead_) corners[3] = corners[2];
}

// ---- Records that own others

DxfPolyline::~DxfPolyline() { deleteOwned(vertices); }

// readEntity comes here before the vertices and again for groups after SEQEND, so a code repeated
// there replaces the earlier value.
void DxfPolyline::take(const DxfGroup& group) {
  if (point.take(group, 10)) return;
  switch (group.code()) {
    case 70: flags = group.intValue(); break;
    case 71: meshM = group.intValue(); break;
    case 72: meshN = group.intValue(); break;
    case 73: smoothM = group.intValue(); break;
    case 74: smoothN = group.intValue(); break;
    case 40: startWidth = group.doubleValue(); break;
    case 41: endWidth = group.doubleValue(); break;
    default: DxfEntitie::take(group); break;
  }
}

DxfEntitie* DxfPolyline::addSequenceMember() {
  DxfVertex* vertex = new DxfVertex();
  // Added before its groups are read, so a parse error halfway through the vertex leaves it owned
  // by the polyline.
  vertices.add(vertex);
  return vertex;
}

size_t DxfPolyline::pointCount() const { return vertices.size() > 0 ? vertices.size() : vertexPoints.size(); }

const DxfCoords& DxfPolyline::pointAt(size_t i) const {
  // Makes the same choice of list as pointCount, so i must be below that count; there is no check
  // here. The reference points into the polyline and does not outlive it.
  if (vertices.size() == 0) return vertexPoints[i];
  return static_cast<const DxfVertex*>(vertices[static_cast<int>(i)])->at;
}

DxfInsert::~DxfInsert() { deleteOwned(attribs); }

void DxfInsert::take(const DxfGroup& group) {
  if (at.take(group, 10)) return;
  switch (group.code()) {
    case 2: blockName = group.value(); break;
    case 41: xScale = group.doubleValue(); break;
    case 42: yScale = group.doubleValue(); break;
    case 43: zScale = group.doubleValue(); break;
    case 50: rotation = group.doubleValue(); break;
    case 70: columns = group.intValue(); break;
    case 71: rows = group.intValue(); break;
    case 44: columnSpacing = group.doubleValue(); break;
    case 45: rowSpacing = group.doubleValue(); break;
    case 6: break;
    default: DxfEntitie::take(group); break;
  }
}

DxfEntitie* DxfInsert::addSequenceMember() {
  DxfAttrib* attrib = new DxfAttrib();
  attribs.add(attrib);
  return attrib;
}

DxfBlock::~DxfBlock() { deleteOwned(entities); }

void DxfBlock::take(const DxfGroup& group) {
  if (base.take(group, 10)) return;
  switch (group.code()) {
    case 2: name = group.value(); break;
    case 3: secondName = group.value(); break;
    case 70: flags = group.intValue(); break;
    default: DxfEntitie::take(group); break;
  }
}

// The name must be in place before the parser's addLayer, which uses this field's address as a key
// and indexes the layer by its name.
DxfLayer::DxfLayer(const String& name) { layer = name; }

// keepPending moves records here and then empties its own list, so they are not deleted twice.
DxfLayer::~DxfLayer() { deleteOwned(entities); }
