// The language's number texts: a value written as "%f" writes it and read as strtod reads it, with
// the same result, but without the C library's general paths for the texts the language holds.
#pragma once

#include <cstddef>

namespace numbertext {

// Room for the "%f" text of any double, its end included.
constexpr size_t kRoom = 512;

// Writes value's "%f" text into out (kRoom bytes) and returns its length.
size_t format(double value, char* out);

// strtod's value of text.
double read(const char* text);

}  // namespace numbertext
