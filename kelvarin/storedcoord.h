// Coordinates of stored drawing objects read back: files come from outside, and a coordinate
// that is not a finite number would reach every driver's conversion to its output units.
#pragma once

#include <iosfwd>

// One stored coordinate: a 32-bit float in the text or the binary form; RDFAIL when the input
// holds none or one that is not finite.
float readStoredCoordinate(std::istream& in);
float readStoredCoordinate(int* fd);
// The coordinate the text form gives back for a finite value that DrawIcon::storeFloat wrote.
float storedCoordinateOf(double value);
// RDFAIL unless value is finite; what names the field in the error.
void checkStoredCoordinate(double value, const char* what);
