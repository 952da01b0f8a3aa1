// The "C" locale installed around the C library's number formatting and scanning.
#include "zun/classicloc.h"

namespace {

// Made once and kept: the thread's locale may point at it at any time.
locale_t classicLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

ClassicLocale::ClassicLocale() : previous_(uselocale(classicLocale())) {}

ClassicLocale::~ClassicLocale() { uselocale(previous_); }
