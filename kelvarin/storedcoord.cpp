// Reading stored coordinates with their checks.
#include "kelvarin/storedcoord.h"

#include <cmath>
#include <istream>
#include <sstream>
#include <string>

#include "kelvarin/drawicon.h"
#include "zun/error.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

float readStoredCoordinate(std::istream& in) {
  float value = 0;
  in >> value;
  // Has to come before the finite check: a failed extraction leaves 0 in value, which is finite
  // and would pass for a real coordinate.
  checkReadState(in);
  checkStoredCoordinate(value, "coordinate");
  return value;
}

float readStoredCoordinate(int* fd) {
  float value = 0;
  readBin(fd, value);
  checkStoredCoordinate(value, "coordinate");
  return value;
}

// Goes through the text form itself, so the result carries whatever rounding storeFloat's digits
// and the 32-bit float bring.
float storedCoordinateOf(double value) {
  std::stringstream text;
  DrawIcon::storeFloat(text, value);
  float back = 0;
  text >> back;
  return back;
}

void checkStoredCoordinate(double value, const char* what) {
  if (!std::isfinite(value)) ExceptionAction(RDFAIL, ERROR_SEVERITY, (std::string("a stored ") + what + " that is not a finite number").c_str());
}
