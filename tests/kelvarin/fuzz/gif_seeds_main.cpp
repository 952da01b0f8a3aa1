// Writes the GIF import fuzz target's seeds into a folder and its dictionary into a file:
// gif_import_fuzz_seeds FOLDER DICTIONARY. The seeds reach every kind of block a GIF file holds:
// global and local colour tables, graphic control (transparency), comment, plain text and
// application (animation) extensions, interlaced images, and the older signature.
#include <gd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string bytesOf(void* data, int size) {
  std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
  gdFree(data);
  return bytes;
}

gdImagePtr checkerboard(int width, int height, int colours) {
  gdImagePtr image = gdImageCreate(width, height);
  for (int c = 0; c < colours; ++c) gdImageColorAllocate(image, (c * 97) & 255, (c * 53) & 255, (c * 29) & 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) gdImageSetPixel(image, x, y, ((x / 2) + y) % colours);
  return image;
}

std::string gifOf(gdImagePtr image) {
  int size = 0;
  void* data = gdImageGifPtr(image, &size);
  gdImageDestroy(image);
  return bytesOf(data, size);
}

// The first image's descriptor (","): extensions are put in front of it.
std::string withBlockBeforeImage(const std::string& gif, const std::string& block) {
  const size_t table = 13 + (gif[10] & 0x80 ? 3u << ((gif[10] & 7) + 1) : 0);
  return gif.substr(0, table) + block + gif.substr(table);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER DICTIONARY\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<std::pair<std::string, std::string>> seeds;
  const std::string plain = gifOf(checkerboard(6, 4, 3));
  seeds.emplace_back("plain.gif", plain);
  gdImagePtr transparent = checkerboard(5, 5, 4);
  gdImageColorTransparent(transparent, 1);
  seeds.emplace_back("transparent.gif", gifOf(transparent));
  gdImagePtr interlaced = checkerboard(9, 17, 5);
  gdImageInterlace(interlaced, 1);
  seeds.emplace_back("interlaced.gif", gifOf(interlaced));
  seeds.emplace_back("flat.gif", gifOf(checkerboard(40, 30, 1)));
  seeds.emplace_back("many-colours.gif", gifOf(checkerboard(32, 32, 256)));

  // Two frames with colour tables of their own, after the looping application extension.
  gdImagePtr first = checkerboard(8, 8, 2);
  int size = 0;
  std::string animation = bytesOf(gdImageGifAnimBeginPtr(first, &size, 1, 0), size);
  animation += bytesOf(gdImageGifAnimAddPtr(first, &size, 1, 0, 0, 10, gdDisposalNone, nullptr), size);
  gdImagePtr second = checkerboard(8, 8, 3);
  animation += bytesOf(gdImageGifAnimAddPtr(second, &size, 1, 2, 2, 10, gdDisposalRestoreBackground, first), size);
  animation += bytesOf(gdImageGifAnimEndPtr(&size), size);
  gdImageDestroy(first);
  gdImageDestroy(second);
  seeds.emplace_back("animation.gif", animation);

  seeds.emplace_back("comment.gif", withBlockBeforeImage(plain, std::string("\x21\xFE\x05hello\x00", 9)));
  seeds.emplace_back("plain-text.gif",
                     withBlockBeforeImage(plain, std::string("\x21\x01\x0C", 3) + std::string(12, '\x01') +
                                                     std::string("\x03" "abc" "\x00", 5)));
  std::string older = plain;
  older[4] = '7';
  seeds.emplace_back("older.gif", older);

  for (const auto& seed : seeds) {
    std::ofstream out(folder + "/" + seed.first, std::ios::binary);
    out << seed.second;
    if (!out) return 1;
  }
  std::ofstream dictionary(argv[2], std::ios::binary);
  dictionary << "\"GIF89a\"\n\"GIF87a\"\n\"\\x21\\xF9\\x04\"\n\"\\x21\\xFE\"\n\"\\x21\\x01\\x0C\"\n"
                "\"\\x21\\xFF\\x0BNETSCAPE2.0\"\n\"\\x2C\"\n\"\\x3B\"\n\"\\x00\\x10\\x00\\x10\"\n\"\\xFF\\xFF\"\n";
  return dictionary ? 0 : 1;
}
