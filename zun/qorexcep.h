// QorException: what every library error throws, as a pointer the catcher takes over and deletes.
#pragma once

#include "zun/str.h"

extern Class class_QorException;

class QorException : public Object {
  QOR_CLASS_MEMBERS(QorException)
 public:
  QorException();
  QorException(int code, const char* message, int severity);
  QorException(std::istream& in, QorException& where);
  QorException(int* fd, QorException& where);
  // Deleting the exception ends the library's error state.
  ~QorException() override;

  int code() const { return code_; }
  const String& message() const { return message_; }
  const char* text() const { return message_.chars(); }
  int severity() const { return severity_; }

  int isEqual(const Object& other) const override;
  unsigned hashValue() const override { return static_cast<unsigned>(code_); }
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void resetCopy() override;

 private:
  int code_;
  String message_;
  int severity_;
};
