// The numbers of a DXF file as the conversion takes them: coordinates held within a drawing's
// reach, angles within one turn, turns exact at every quarter, an arc's start and extent.
#pragma once

#include "zun/floatpoint.h"

struct DxfCoords;

namespace dxfgeometry {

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

}  // namespace dxfgeometry
