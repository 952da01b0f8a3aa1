// Pictures read back by programs independent of ours: GIF files through netpbm's giftopnm, PostScript
// pages through Ghostscript; and the colour table of a GIF file read from its header.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kt {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixels in rows; alpha 0 is transparent, 255 opaque.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  std::vector<int> alpha;
  Rgb at(int x, int y) const { return pixels.at(static_cast<size_t>(y * width + x)); }
  int alphaAt(int x, int y) const { return alpha.empty() ? 255 : alpha.at(static_cast<size_t>(y * width + x)); }
  // The smallest box holding every pixel of the colour: x0, y0, x1, y1 inclusive; x0 -1 when none.
  std::vector<int> boxOf(const Rgb& colour) const {
    std::vector<int> box{-1, -1, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (at(x, y) != colour) continue;
        if (box[0] < 0) box = {x, y, x, y};
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
      }
    return box;
  }
};

// Exit status of a command run through the shell.
inline int runShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A binary netpbm picture: bitmap (P4, 1 black), grey map (P5) or pixel map (P6), its samples
// scaled to 0 .. 255. With grey set, the samples of a grey map become the alpha values.
inline bool readNetpbm(const std::string& path, Picture& picture, bool grey) {
  std::istringstream in(fileBytes(path));
  std::string magic;
  int maxval = 1;
  in >> magic >> picture.width >> picture.height;
  if (magic != "P4") in >> maxval;
  in.get();
  if ((magic != "P4" && magic != "P5" && magic != "P6") || maxval <= 0 || maxval > 255) return false;
  const auto sample = [&] { return in.get() * 255 / maxval; };
  for (int y = 0; y < picture.height; ++y) {
    int bits = 0, left = 0;
    for (int x = 0; x < picture.width; ++x) {
      int r, g, b;
      if (magic == "P4") {
        if (left == 0) bits = in.get(), left = 8;
        r = g = b = (bits >> --left) & 1 ? 0 : 255;
      } else if (magic == "P5") {
        r = g = b = sample();
      } else {
        r = sample(), g = sample(), b = sample();
      }
      if (grey)
        picture.alpha.push_back(r);
      else
        picture.pixels.push_back(Rgb{r, g, b});
    }
  }
  return bool(in);
}

// The GIF decoded by giftopnm, with its transparency as alpha.
inline Picture decodeGif(const std::string& path) {
  Picture picture;
  const std::string command = "giftopnm -alphaout='" + path + ".alpha' '" + path + "' > '" + path + ".ppm' 2>/dev/null";
  EXPECT_EQ(runShell(command), 0) << command;
  EXPECT_TRUE(readNetpbm(path + ".ppm", picture, false)) << path;
  Picture alpha;
  if (readNetpbm(path + ".alpha", alpha, true)) picture.alpha = alpha.alpha;
  std::remove((path + ".ppm").c_str());
  std::remove((path + ".alpha").c_str());
  return picture;
}

// The global colour table of GIF bytes, in index order.
inline std::vector<Rgb> gifPalette(const std::string& gif) {
  std::vector<Rgb> palette;
  if (gif.size() < 13 || gif.compare(0, 3, "GIF") != 0) return palette;
  const auto packed = static_cast<unsigned char>(gif[10]);
  if (!(packed & 0x80)) return palette;
  const size_t entries = size_t(1) << ((packed & 7) + 1);
  for (size_t i = 0; i < entries && 13 + 3 * i + 2 < gif.size(); ++i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(gif[13 + 3 * i + k]); };
    palette.push_back(Rgb{byte(0), byte(1), byte(2)});
  }
  return palette;
}

// The PostScript page rendered by Ghostscript at the resolution (dots per inch); options such as
// -dEPSCrop (the picture cut to the page's bounding box) go before the file.
inline Picture renderPostScript(const std::string& path, int dpi, const std::string& options = "") {
  Picture picture;
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER " + options + " -sDEVICE=png16m -r" + std::to_string(dpi) +
                              " -sOutputFile='" + path + ".png' '" + path + "' >/dev/null 2>&1 && pngtopnm '" + path +
                              ".png' > '" + path + ".ppm' 2>/dev/null";
  EXPECT_EQ(runShell(command), 0) << command;
  EXPECT_TRUE(readNetpbm(path + ".ppm", picture, false)) << path;
  std::remove((path + ".png").c_str());
  std::remove((path + ".ppm").c_str());
  return picture;
}

}  // namespace kt
