// The numbers of a DXF file as the conversion takes them: coordinates held within a drawing's
// reach, angles within one turn, turns exact at every quarter, an arc's start and extent.
#pragma once

#include "zun/floatpoint.h"

class DxfBlock;
class DxfInsert;
struct DxfCoords;

namespace dxfgeometry {

extern const double kPi;

// A coordinate a drawing object can hold, draw and store: no number is 0, and a huge one (a
// hostile file's "1e999") is held at the reach of a drawing.
double bounded(double v);

// The point relative to base in single precision, as dimensions are computed: a difference beyond
// float's range is held at its bound.
FloatPoint relativePoint(const DxfCoords& point, const DxfCoords& base);

// An angle of the file in degrees within one turn; one that is no finite number is 0.
double degrees(double angle);

struct Turn {
  double cosine;
  double sine;
};

// The turn by an angle of the file, exact at every quarter: in radians the cosine of a quarter turn
// comes out as 6e-17 and the sine of a half turn as 1e-16, which would lean a door turned upright
// and take a door turned half for one turned at a slant.
Turn turnOf(double angle);

// An arc's start and extent from the file's angles: each angle is taken within one turn first,
// the start lowered by a turn when it lies past the end. Writers store a full circle as an arc
// from 0 to 360 (or 90 to 450): its ends meet, but the angles differ, so it runs a whole turn.
struct ArcAngles {
  double start;
  double extent;
};
ArcAngles arcAngles(double startAngle, double endAngle);

// A drawing's arc holds its extent in whole 64ths of a degree: a shorter one is drawn as nothing.
bool tooShortToDraw(const ArcAngles& angles);

// Where a block's records lie in the drawing: a point p of them is drawn at offset + M p,
// M = (a b; c d), in the file's coordinates. M is the product of the inserts' rotations and scales.
struct Affine {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double offsetX = 0;
  double offsetY = 0;
  // Every entry is a finite number.
  bool finite() const;
  // The placement of the records of the block the insert places here: the block's point p lands
  // at insertion point + R S (p - base point), S the insert's scales and R its rotation. The
  // insertion and base points are held within reach as every other coordinate is.
  Affine inserting(const DxfInsert& insert, const DxfBlock& block) const;
  // The point where p is drawn, before it is held within reach.
  void place(double x, double y, double& placedX, double& placedY) const;
};

}  // namespace dxfgeometry
