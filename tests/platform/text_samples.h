// The texts every UTF-8 test runs over: ASCII, two-, three- and four-byte characters, and bytes
// that are no UTF-8 at all, with what other programs see of each.
#pragma once

#include <string>
#include <vector>

namespace texttest {

struct TextSample {
  const char* name;    // a test name's part
  std::string text;    // the system's bytes
  std::string utf8;    // as other programs take it: valid UTF-8 (a stray byte as its Windows-1252 character)
  std::string latin1;  // as Latin-1, "?" for what it lacks
  int firstLength;     // bytes of the first and the last character
  int lastLength;
};

inline const std::vector<TextSample>& textSamples() {
  static const std::vector<TextSample> samples{
      {"Ascii", "plain 1", "plain 1", "plain 1", 1, 1},
      {"Accent", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9", 2, 2},
      {"Euro", "\xE2\x82\xAC 5 \xE2\x82\xAC", "\xE2\x82\xAC 5 \xE2\x82\xAC", "? 5 ?", 3, 3},
      {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", "??", 3, 3},
      {"Emoji", "\xF0\x9F\x98\x80 ok \xF0\x9F\x98\x80", "\xF0\x9F\x98\x80 ok \xF0\x9F\x98\x80", "? ok ?", 4, 4},
      // A Latin-1 "é", a Windows-1252 euro and a cut-off three-byte sequence: one character per byte.
      {"InvalidBytes", "\xE9t\xC3\xA9 \x80 \xE2\x82", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC3\xA2\xE2\x80\x9A",
       "\xE9t\xE9 ? \xE2?", 1, 1},
  };
  return samples;
}

}  // namespace texttest
