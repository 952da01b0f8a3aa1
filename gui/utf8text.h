// Counting and cutting the UTF-8 texts of panel icons by characters, so that no character of
// several bytes is ever split.
#pragma once

#include <string>

#include "zun/str.h"

namespace utf8text {

// Characters, not bytes, as the system counts them: a valid UTF-8 sequence is one, and so is each
// byte that starts none (the system shows it as its Windows-1252 character).
unsigned characterCount(const String& text);
// The byte offset of the character at index (the length when index is at or beyond the end).
unsigned byteOffset(const String& text, unsigned index);
// count characters from the character at first (fewer near the end).
String slice(const String& text, unsigned first, unsigned count);
// The text with count characters from the character at first removed, or with piece inserted
// before the character at index.
String erased(const String& text, unsigned first, unsigned count);
String inserted(const String& text, unsigned index, const String& piece);

// The code points of a text, one per character; a byte that starts no valid sequence gives its
// Windows-1252 character.
std::u32string decode(const String& text);
void append(std::string& out, char32_t codePoint);

}  // namespace utf8text
