// The system's text encoding: UTF-8, where a byte that starts no valid sequence stands for its
// Windows-1252 character, so that text of any origin shows, measures and edits whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// One character of system text: its code point and how many bytes it takes (1 for a byte that is
// not valid UTF-8 where it stands).
struct TextChar {
  uint32_t codePoint;
  int length;
};

// The character starting at byte `at` (0 <= at < text.size()). Overlong forms, surrogates, code
// points past U+10FFFF and cut-off sequences are not valid UTF-8.
TextChar charAt(std::string_view text, size_t at);
// Where the character after the one at `at` starts (text.size() at most).
size_t nextCharStart(std::string_view text, size_t at);
// Where the character ending at `at` starts (0 at least); a byte inside a valid sequence never is one.
size_t previousCharStart(std::string_view text, size_t at);
// How many characters the text holds: what it shows as, not its bytes.
size_t characterCount(std::string_view text);
// Whether `at` lies between characters, not inside a valid sequence.
bool isCharBoundary(std::string_view text, size_t at);
// Whether `bytes` begin a UTF-8 sequence that more bytes could complete.
bool isIncompleteChar(std::string_view bytes);

// The code point a byte has in Windows-1252; the five bytes that code page leaves undefined map
// to themselves.
uint32_t unicodeOfCp1252(unsigned char byte);
void appendUtf8(std::string& out, uint32_t codePoint);

// System text as other programs take it: valid UTF-8 (each stray byte as its Windows-1252
// character), or Latin-1 with "?" for what Latin-1 lacks.
std::string utf8OfSystemText(std::string_view text);
std::string latin1OfSystemText(std::string_view text);
// Latin-1 text (as older X clients send it) as system text.
std::string systemTextOfLatin1(std::string_view text);

}  // namespace platform
