// ClassicLocale: numbers are written and read in the classic "C" locale, whatever the user's.
#pragma once

#include <locale.h>

// While it lives, the C library's formatting and scanning on this thread use the "C" locale.
class ClassicLocale {
 public:
  ClassicLocale();
  ~ClassicLocale();
  ClassicLocale(const ClassicLocale&) = delete;
  ClassicLocale& operator=(const ClassicLocale&) = delete;

 private:
  locale_t previous_;
};
