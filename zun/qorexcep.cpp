// QorException: code, message and severity of one raised error.
#include "zun/qorexcep.h"

#include <istream>
#include <new>
#include <ostream>

#include "zun/storebin.h"
#include "zun/storetext.h"

// Carries an error's code, message and severity, and stores and restores them. After the base part
// both storers write code, severity and then message, and the reader constructors take them back
// in that order, which is not the order of the fields in the class. Destroying an instance also
// clears the library's error state.
QOR_DEFINE_CLASS(QorException, Object, 1, QOR_READERS(QorException), nullptr)

QorException::QorException() : code_(0), severity_(ERROR_SEVERITY) {}

QorException::QorException(int code, const char* message, int severity)
    : code_(code), message_(message), severity_(severity) {}

QorException::QorException(std::istream& in, QorException& where) : Object(in, where), code_(0), severity_(0) {
  in >> code_ >> severity_;
  readText(in, message_);
}

QorException::QorException(int* fd, QorException& where) : Object(fd, where), code_(0), severity_(0) {
  readBin(fd, code_);
  readBin(fd, severity_);
  readBinary(fd, message_);
}

// Runs for an instance that was merely copied or read from a stream too, not just for one that was
// thrown.
QorException::~QorException() { clearErrorState(); }

void QorException::storer(std::ostream& out) const {
  Object::storer(out);
  out << code_ << " " << severity_;
  message_.storeText(out);
}

void QorException::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, code_);
  writeBin(fd, severity_);
  message_.storeBinary(fd);
}

int QorException::isEqual(const Object& other) const {
  // The code alone decides, in step with hashValue: the same code with different messages still
  // compares equal.
  return other.isSpeciesOf(*species()) && static_cast<const QorException&>(other).code_ == code_;
}

void QorException::printTo(std::ostream& out) const {
  out << className();
  if (code_ != 0) out << ": " << code_;
  // With code 0 the message directly follows the class name and a colon; with code 7 it comes
  // after ": 7, ".
  if (message_.length() != 0) out << (code_ != 0 ? ", " : ": ") << message_;
}

// Made anew in place, the message is registered live and its characters are the copy's own.
void QorException::resetCopy() {
  Object::resetCopy();
  // The local copy comes first because message_ cannot be the source of its own construction in
  // place.
  const String message(message_);
  new (&message_) String(message);
}
