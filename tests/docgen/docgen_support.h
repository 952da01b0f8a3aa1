// Test helpers: the text a writer produces; the library error a call raises comes from the
// class library's tests.
#pragma once

#include <sstream>
#include <string>

#include "tests/zun/raised.h"
#include "zun/filestream.h"

// Everything f writes to the Ostream it is handed.
template <typename F>
std::string written(F f) {
  std::ostringstream text;
  Ostream out(&text);
  f(out);
  return text.str();
}

// One node's text in each of the four formats.
struct Outputs {
  std::string ascii, html, latex, rtf;
};
