// DxfGroup: a group's value read as a name, an int or a double.
#include "dxf/dxfgroup.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <ostream>

QOR_DEFINE_CLASS(DxfGroup, Object, 1, QOR_READERS(DxfGroup), nullptr)

DxfGroup::DxfGroup(std::istream& in, DxfGroup& where) : Object(in, where) { illegalStreamConstructor(); }

DxfGroup::DxfGroup(int* fd, DxfGroup& where) : Object(fd, where) { illegalBinaryConstructor(); }

void DxfGroup::storer(std::ostream&) const { illegalStreamStorer(); }
void DxfGroup::storer(int*) const { illegalBinaryStorer(); }

void DxfGroup::printTo(std::ostream& out) const { out << "Group " << code_ << " : " << value_.chars(); }

void DxfGroup::set(int code, const char* value) {
  code_ = code;
  value_ = value;
  if (!oversizedCode_.empty()) oversizedCode_.clear();
}

void DxfGroup::normalize() {
  if (code_ != 0 && code_ != 2) return;
  // Most names are written normalised already; only the others are copied.
  const char* text = value_.chars();
  const unsigned n = value_.length();
  bool normal = n == 0 || (!std::isspace(static_cast<unsigned char>(text[0])) &&
                           !std::isspace(static_cast<unsigned char>(text[n - 1])));
  for (unsigned i = 0; normal && i < n; ++i) normal = !std::islower(static_cast<unsigned char>(text[i]));
  if (!normal) value_ = value_.strip().toUpper();
}

int DxfGroup::intValue() const {
  // A hostile file may hold any number here: out of range (or not a number) has no int value.
  const double value = std::trunc(doubleValue());
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// As the class library reads a number ("%lf" in the C locale): leading white space skipped, the
// longest number at the start taken; without the scan's per-call cost, as a large drawing reads
// millions of numbers. The library's exact conversion reads the plain decimals writers put; what it
// does not take as the C library does (a sign "+", a hexadecimal number, a number beyond double's
// range, none at all) goes to the C library.
double DxfGroup::doubleValue() const {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  const char* text = value_.chars();
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  double plain = 0;
  const auto read = std::from_chars(text, value_.chars() + value_.length(), plain);
  if (read.ec == std::errc() && *read.ptr != 'x' && *read.ptr != 'X') return plain;
  char* end = nullptr;
  const double value = strtod_l(text, &end, classic);
  return end == text ? 0.0 : value;
}

String DxfGroup::asText() const {
  String text;
  if (oversizedCode_.empty())
    text << code_;
  else
    text << oversizedCode_.c_str();
  text << ": " << value_;
  return text;
}
