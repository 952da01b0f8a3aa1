// Conversions between the two line-end conventions.
#include "platform/present/x11_text.h"

namespace platform {

// Drops a '\r' only when a '\n' follows it, so a lone or trailing '\r' survives: "a\r\nb\r"
// becomes "a\nb\r".
std::string desktopLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::string systemLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // A '\n' that already follows a '\r' gets no second one, so "\r\n" passes through unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace platform
