// DxfGroup: one group of a DXF file, a group code and the value line that follows it.
#pragma once

#include <cstring>
#include <string>

#include "zun/str.h"

extern Class class_DxfGroup;

class DxfGroup : public Object {
  QOR_CLASS_MEMBERS(DxfGroup)
 public:
  DxfGroup() = default;
  DxfGroup(int code, const String& value) : code_(code), value_(value) {}
  // Groups are never stored or read.
  DxfGroup(std::istream& in, DxfGroup& where);
  DxfGroup(int* fd, DxfGroup& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void printTo(std::ostream& out) const override;

  int code() const { return code_; }
  const String& value() const { return value_; }
  void set(int code, const char* value);
  // The code's digits as the file has them, for a code beyond int's range, which code() holds at
  // its bound.
  void setOversizedCode(const std::string& digits) { oversizedCode_ = digits; }
  // Names and markers (codes 2 and 0) are compared stripped and in upper case.
  void normalize();
  bool isMarker(const char* s) const { return code_ == 0 && std::strcmp(value_.chars(), s) == 0; }
  bool isName(const char* s) const { return code_ == 2 && std::strcmp(value_.chars(), s) == 0; }
  // The value as a double truncated toward zero, held within the range of int.
  int intValue() const;
  // The value read as a double; 0 when it cannot be read.
  double doubleValue() const;
  // The code, ": " and the value, as error messages show the group.
  String asText() const;

 private:
  int code_ = 0;
  String value_;
  std::string oversizedCode_;
};
