// Reading stored coordinates with their checks.
#include "kelvarin/storedcoord.h"

#include <cmath>
#include <istream>
#include <string>

#include "zun/error.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

float readStoredCoordinate(std::istream& in) {
  float value = 0;
  in >> value;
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

void checkStoredCoordinate(double value, const char* what) {
  if (!std::isfinite(value)) ExceptionAction(RDFAIL, ERROR_SEVERITY, (std::string("a stored ") + what + " that is not a finite number").c_str());
}
