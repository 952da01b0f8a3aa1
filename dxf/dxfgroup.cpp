// DxfGroup: a group's value read as a name, an int or a double.
#include "dxf/dxfgroup.h"

#include <climits>
#include <cmath>
#include <ostream>

QOR_DEFINE_CLASS(DxfGroup, Object, 1, QOR_READERS(DxfGroup), nullptr)

DxfGroup::DxfGroup(std::istream& in, DxfGroup& where) : Object(in, where) { illegalStreamConstructor(); }

DxfGroup::DxfGroup(int* fd, DxfGroup& where) : Object(fd, where) { illegalBinaryConstructor(); }

void DxfGroup::storer(std::ostream&) const { illegalStreamStorer(); }
void DxfGroup::storer(int*) const { illegalBinaryStorer(); }

void DxfGroup::printTo(std::ostream& out) const { out << "Group " << code_ << " : " << value_.chars(); }

void DxfGroup::set(int code, const String& value) {
  code_ = code;
  value_ = value;
}

void DxfGroup::normalize() {
  if (code_ == 0 || code_ == 2) value_ = value_.strip().toUpper();
}

int DxfGroup::intValue() const {
  // A hostile file may hold any number here: out of range (or not a number) has no int value.
  const double value = std::trunc(doubleValue());
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

double DxfGroup::doubleValue() const { return value_.toDouble(); }

String DxfGroup::asText() const {
  String text;
  text << code_ << ": " << value_;
  return text;
}
