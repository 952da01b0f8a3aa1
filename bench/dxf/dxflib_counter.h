// What libdxflib hands over while it reads, counted so that its reading is not optimised away.
#pragma once

#include <dl_creationadapter.h>

struct DxflibCounter : DL_CreationAdapter {
  long entities = 0;
  void addLine(const DL_LineData&) override { ++entities; }
  void addCircle(const DL_CircleData&) override { ++entities; }
  void addArc(const DL_ArcData&) override { ++entities; }
  void addText(const DL_TextData&) override { ++entities; }
  void addPolyline(const DL_PolylineData&) override { ++entities; }
  void addVertex(const DL_VertexData&) override { ++entities; }
  void addInsert(const DL_InsertData&) override { ++entities; }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { ++entities; }
};
