// Code points of document text: UTF-8 read a character at a time, bytes that are not UTF-8 taken
// as code page 1252 (the code page older files were typed in), and the 1252 byte of a character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codepage {

// The character starting at text[at] (at < length); at moves past it. A byte that does not start
// a well-formed UTF-8 sequence, and the bytes of an overlong form, a surrogate or a value past
// U+10FFFF, are one code page 1252 character each.
char32_t next(const char* text, size_t length, size_t& at);

// The code page 1252 byte of the character, or -1 when the code page has none. Bytes below 0x80
// are ASCII.
int windows1252Byte(char32_t c);

// Whether any byte is 0x80 or above.
bool hasEightBitBytes(const char* text, size_t length);

}  // namespace codepage
