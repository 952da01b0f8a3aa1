// Reads a 766-byte icon file at its fixed positions into a 32-bit colour image and a mask.
#include "kelvarin/iconfile.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFileSize = 766;
constexpr int kSide = 32;
constexpr int kPaletteAt = 62;
constexpr int kColourAt = 126;
constexpr int kMaskAt = 638;
constexpr int kColourRow = 16;  // bytes of a 4-bit row
constexpr int kMaskRow = 4;     // bytes of a 1-bit row

// Paths use "/" on this system, whichever separator the caller wrote.
std::string nativePath(const char* fileName) {
  std::string path(fileName ? fileName : "");
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

HICON loadIconFile(HINSTANCE instance, const char* fileName) {
  std::array<uint8_t, kFileSize> file{};
  std::ifstream in(nativePath(fileName), std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(file.data()), kFileSize)) return nullptr;
  // The device rows go top down with two-byte padding; the file's rows go bottom up.
  std::vector<BYTE> colour(kSide * kSide * 4);
  std::vector<BYTE> mask(kSide * kMaskRow);
  for (int row = 0; row < kSide; ++row) {
    const int fileRow = kSide - 1 - row;
    for (int x = 0; x < kSide; ++x) {
      const uint8_t pair = file[kColourAt + fileRow * kColourRow + x / 2];
      const int index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
      const uint8_t* entry = &file[kPaletteAt + index * 4];
      BYTE* pixel = &colour[(row * kSide + x) * 4];
      pixel[0] = entry[0];
      pixel[1] = entry[1];
      pixel[2] = entry[2];
    }
    for (int b = 0; b < kMaskRow; ++b) mask[row * kMaskRow + b] = file[kMaskAt + fileRow * kMaskRow + b];
  }
  return CreateIcon(instance, kSide, kSide, 1, 32, mask.data(), colour.data());
}

int winPolygon(HDC dc, const POINT* points, int count) { return Polygon(dc, points, count); }
int winDrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIcon(dc, x, y, icon); }
