// PostScript pages holding an RGB image.
#include "platform/print/postscript_image.h"

namespace platform {

namespace {

// One length byte covers at most this many: repeats use 129 (257 - 128) to 255, literals 0 to 127,
// which leaves 128 free as the end marker.
constexpr size_t kMaxRun = 128;

// The RGB bytes of the surface, rows top to bottom.
std::vector<uint8_t> rgbBytes(const Surface& page) {
  std::vector<uint8_t> bytes;
  bytes.reserve(page.pixels.size() * 3);
  for (uint32_t p : page.pixels) {
    bytes.push_back(static_cast<uint8_t>(p >> 16));
    bytes.push_back(static_cast<uint8_t>(p >> 8));
    bytes.push_back(static_cast<uint8_t>(p));
  }
  return bytes;
}

// How many times bytes[i] repeats from i on (at most kMaxRun).
size_t runAt(const std::vector<uint8_t>& bytes, size_t i) {
  size_t n = 1;
  while (i + n < bytes.size() && n < kMaxRun && bytes[i + n] == bytes[i]) ++n;
  return n;
}

}  // namespace

std::vector<uint8_t> runLengthEncode(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t run = runAt(bytes, i);
    if (run >= 2) {
      // A repeat is its length byte, then the value once: five bytes of 7 become 252, 7.
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(bytes[i]);
      i += run;
      continue;
    }
    // A literal stretch lasts until a repeat starts or it is full.
    size_t end = i + 1;
    while (end < bytes.size() && end - i < kMaxRun && runAt(bytes, end) < 2) ++end;
    // Literals store their length less one: three differing bytes give 2, then the bytes
    // themselves.
    out.push_back(static_cast<uint8_t>(end - i - 1));
    out.insert(out.end(), bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(end));
    i = end;
  }
  // The end marker, written even for empty input, is where RunLengthDecode stops.
  out.push_back(128);
  return out;
}

std::string ascii85Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  size_t column = 0;
  auto put = [&](char c) {
    out += c;
    if (++column == 72) {
      out += '\n';
      column = 0;
    }
  };
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const size_t n = std::min<size_t>(4, bytes.size() - i);
    uint32_t group = 0;
    // A short last group is padded with zero bytes at its low end.
    for (size_t k = 0; k < 4; ++k) group = (group << 8) | (k < n ? bytes[i + k] : 0u);
    // Only a full group may shrink to 'z'; a single trailing zero byte gives "!!", from which the
    // decoder recovers the length.
    if (group == 0 && n == 4) {
      put('z');
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + group % 85);
      group /= 85;
    }
    // n bytes need n + 1 digits; the rest come from the padding and are dropped.
    for (size_t k = 0; k < n + 1; ++k) put(digits[k]);
  }
  // Bypasses put, so a line break never splits the end mark.
  out += "~>";
  return out;
}

void writePostScriptHeader(std::ostream& out, double widthPoints, double heightPoints) {
  out << "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 " << static_cast<int>(widthPoints + 0.5) << " "
      << static_cast<int>(heightPoints + 0.5) << "\n%%Pages: (atend)\n%%LanguageLevel: 2\n%%EndComments\n";
}

void writePostScriptPage(std::ostream& out, const Surface& page, int number, double widthPoints, double heightPoints) {
  // The scale stretches the unit square over the page, and the negative height in ImageMatrix puts
  // the surface's first row at the top, since PostScript's y axis points up.
  out << "%%Page: " << number << " " << number << "\n"
      << "gsave\n/DeviceRGB setcolorspace\n"
      << widthPoints << " " << heightPoints << " scale\n"
      << "<< /ImageType 1 /Width " << page.width << " /Height " << page.height
      << " /BitsPerComponent 8 /Decode [0 1 0 1 0 1]\n"
      << "   /ImageMatrix [" << page.width << " 0 0 -" << page.height << " 0 " << page.height << "]\n"
      << "   /DataSource currentfile /ASCII85Decode filter /RunLengthDecode filter >> image\n"
      << ascii85Encode(runLengthEncode(rgbBytes(page))) << "\ngrestore\nshowpage\n";
}

// Supplies the page count that the header deferred with "(atend)".
void writePostScriptTrailer(std::ostream& out, int pages) {
  out << "%%Trailer\n%%Pages: " << pages << "\n%%EOF\n";
}

}  // namespace platform
