// The entity records of a DXF drawing: one record class per entity kind the reader keeps, plus the
// block and the layer that hold records. Records are plain data that the reader fills group by
// group and the conversion into drawings reads.
#pragma once

#include <vector>

#include "zun/orderedc.h"
#include "zun/str.h"

class DxfGroup;

// Inside a record class: its descriptor and the reader constructors, which refuse, as records are
// never stored or read.
#define DXF_RECORD_MEMBERS(Name)             \
  QOR_CLASS_MEMBERS(Name)                    \
 public:                                     \
  Name(std::istream& in, Name& where);       \
  Name(int* fd, Name& where);

extern Class class_DxfEntitie;
extern Class class_DxfLine;
extern Class class_DxfCircle;
extern Class class_DxfArc;
extern Class class_DxfPoint;
extern Class class_DxfVertex;
extern Class class_DxfPolyline;
extern Class class_DxfDimension;
extern Class class_DxfAttrib;
extern Class class_DxfInsert;
extern Class class_DxfBlock;
extern Class class_DxfText;
extern Class class_DxfSolid;
extern Class class_DxfLayer;

// A point as DXF writes it: x in the group code given, y in code + 10, z in code + 20.
struct DxfCoords {
  double x = 0;
  double y = 0;
  double z = 0;
  // Stores the group when it is one of the point's three codes.
  bool take(const DxfGroup& group, int xCode);
};

class DxfEntitie : public Object {
  DXF_RECORD_MEMBERS(DxfEntitie)
 public:
  DxfEntitie() = default;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Stores one group of the entity into its field; codes the record does not use are ignored.
  virtual void take(const DxfGroup& group);
  // Called once the entity's groups are read.
  virtual void complete() {}
  // The entity name of the sequence that follows the record's own groups (VERTEX, ATTRIB), or null.
  virtual const char* sequenceName() const { return nullptr; }
  // A new member of that sequence, appended to the record's list and owned by it.
  virtual DxfEntitie* addSequenceMember();

  String layer;
  int colour = 256;
  String lineType;
};

class DxfLine : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfLine)
 public:
  DxfLine() = default;
  void take(const DxfGroup& group) override;

  DxfCoords start;
  DxfCoords end;
};

class DxfCircle : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfCircle)
 public:
  DxfCircle() = default;
  void take(const DxfGroup& group) override;

  DxfCoords centre;
  double radius = 0;
};

// Angles in degrees.
class DxfArc : public DxfCircle {
  DXF_RECORD_MEMBERS(DxfArc)
 public:
  DxfArc() = default;
  void take(const DxfGroup& group) override;

  double startAngle = 0;
  double endAngle = 0;
};

class DxfPoint : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfPoint)
 public:
  DxfPoint() = default;
  void take(const DxfGroup& group) override;

  DxfCoords at;
};

class DxfVertex : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfVertex)
 public:
  DxfVertex() = default;
  void take(const DxfGroup& group) override;

  DxfCoords at;
  int flags = 0;
  int indices[4] = {0, 0, 0, 0};
  double startWidth = 0;
  double endWidth = 0;
  double bulge = 0;
  double tangent = 0;
};

// Owns its vertices. A reader that keeps only the vertices' points (an import, which needs no
// more) leaves the vertex list empty and holds the points in vertexPoints: a polyline of a hundred
// thousand vertices is then not as many records.
class DxfPolyline : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfPolyline)
 public:
  DxfPolyline() = default;
  DxfPolyline(const DxfPolyline&) = delete;
  DxfPolyline& operator=(const DxfPolyline&) = delete;
  ~DxfPolyline() override;
  void take(const DxfGroup& group) override;
  const char* sequenceName() const override { return "VERTEX"; }
  DxfEntitie* addSequenceMember() override;
  // The points of its vertices: its vertex records', or the points a reader kept in their place.
  size_t pointCount() const;
  const DxfCoords& pointAt(size_t i) const;

  DxfCoords point;
  int flags = 0;
  int meshM = 0;
  int meshN = 0;
  int smoothM = 0;
  int smoothN = 0;
  double startWidth = 0;
  double endWidth = 0;
  OrderedCltn vertices;
  std::vector<DxfCoords> vertexPoints;
};

class DxfDimension : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfDimension)
 public:
  DxfDimension() = default;
  void take(const DxfGroup& group) override;

  DxfCoords definition;
  DxfCoords textMiddle;
  // The further definition points, codes 12 to 16.
  DxfCoords points[5];
  int type = 0;
  String text;
  double leaderLength = 0;
  double angle = 0;
  String blockName;
};

class DxfAttrib : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfAttrib)
 public:
  DxfAttrib() = default;
  void take(const DxfGroup& group) override;

  String tag;
  String value;
  DxfCoords start;
  DxfCoords alignment;
  double height = 0;
  double rotation = 0;
  double xScale = 0;
  double oblique = 0;
  String style;
  int flags = 0;
  int fieldLength = 0;
  int generation = 0;
  int horizontalJustification = 0;
  int verticalJustification = 0;
};

// Owns its attributes.
class DxfInsert : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfInsert)
 public:
  DxfInsert() = default;
  DxfInsert(const DxfInsert&) = delete;
  DxfInsert& operator=(const DxfInsert&) = delete;
  ~DxfInsert() override;
  void take(const DxfGroup& group) override;
  const char* sequenceName() const override { return "ATTRIB"; }
  DxfEntitie* addSequenceMember() override;

  String blockName;
  DxfCoords at;
  double xScale = 1.0;
  double yScale = 1.0;
  double zScale = 1.0;
  double rotation = 0;
  int columns = 0;
  int rows = 0;
  double columnSpacing = 0;
  double rowSpacing = 0;
  OrderedCltn attribs;
};

// Owns its entities.
class DxfBlock : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfBlock)
 public:
  DxfBlock() = default;
  DxfBlock(const DxfBlock&) = delete;
  DxfBlock& operator=(const DxfBlock&) = delete;
  ~DxfBlock() override;
  void take(const DxfGroup& group) override;

  String name;
  String secondName;
  int flags = 0;
  DxfCoords base;
  OrderedCltn entities;
};

class DxfText : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfText)
 public:
  DxfText() = default;
  void take(const DxfGroup& group) override;

  DxfCoords at;
  double height = 0;
  String text;
  double rotation = 0;
  double xScale = 0;
  double oblique = 0;
  String style;
  int generation = 0;
  int horizontalJustification = 0;
  int verticalJustification = 0;
  DxfCoords alignment;
};

class DxfSolid : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfSolid)
 public:
  DxfSolid() = default;
  void take(const DxfGroup& group) override;
  // A solid given three corners is a triangle: its fourth corner is its third.
  void complete() override;

  DxfCoords corners[4];

 private:
  bool fourthRead_ = false;
};

// A LAYER table entry, named by the inherited layer field; owns the records drawn on it.
class DxfLayer : public DxfEntitie {
  DXF_RECORD_MEMBERS(DxfLayer)
 public:
  DxfLayer() : DxfLayer(String()) {}
  explicit DxfLayer(const String& name);
  DxfLayer(const DxfLayer&) = delete;
  DxfLayer& operator=(const DxfLayer&) = delete;
  ~DxfLayer() override;

  const String& name() const { return layer; }

  int flags = 0;
  OrderedCltn entities;
};
