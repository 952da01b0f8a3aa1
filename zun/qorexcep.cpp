// QorException: code, message and severity of one raised error.
#include "zun/qorexcep.h"

#include <ostream>

QOR_DEFINE_CLASS(QorException, Object, 1, QOR_NO_READERS, nullptr)

QorException::QorException() : code_(0), severity_(ERROR_SEVERITY) {}

QorException::QorException(int code, const char* message, int severity)
    : code_(code), message_(message), severity_(severity) {}

QorException::~QorException() { clearErrorState(); }

int QorException::isEqual(const Object& other) const {
  return other.isSpeciesOf(*species()) && static_cast<const QorException&>(other).code_ == code_;
}

void QorException::printTo(std::ostream& out) const {
  out << className();
  if (code_ != 0) out << ": " << code_;
  if (message_.length() != 0) out << (code_ != 0 ? ", " : ": ") << message_;
}
