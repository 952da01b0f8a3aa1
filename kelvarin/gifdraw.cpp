// GifDrawer: drawing objects mapped onto gd's palette image, its bitmap fonts and its GIF writer.
#include "kelvarin/gifdraw.h"

#include <gd.h>
#include <gdfontg.h>
#include <gdfontl.h>
#include <gdfontmb.h>
#include <gdfonts.h>
#include <gdfontt.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "kelvarin/cppgc.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/printcolors.h"
#include "kelvarin/safesave.h"
#include "platform/gdi/system_text.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"

QOR_DEFINE_CLASS(GifDrawer, Drawer, 1, QOR_READERS(GifDrawer), nullptr)

namespace {

constexpr int kPaletteSize = 256;
constexpr int kDashLength = 5;
constexpr int kFullTurn64 = 360 * 64;
constexpr int kHalfTurn64 = 180 * 64;

// gd's fonts from the widest down; each one's size is gd's own.
gdFontPtr fontForWidth(int charWidth) {
  const gdFontPtr fonts[] = {gdFontGetGiant(), gdFontGetLarge(), gdFontGetMediumBold(), gdFontGetSmall()};
  for (gdFontPtr font : fonts)
    if (font->w <= charWidth) return font;
  return gdFontGetTiny();
}

// Device coordinates stay far inside an int, so that gd's own arithmetic on them cannot overflow.
int offPictureSafe(int64_t coordinate) {
  constexpr int64_t kFar = int64_t(1) << 29;
  return static_cast<int>(std::max(-kFar, std::min(kFar, coordinate)));
}

// gd's fonts are in ISO 8859-2; these are the code points of its bytes 0xA0 to 0xFF.
constexpr uint16_t kLatin2High[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The UTF-8 text as bytes of gd's fonts, one a character, "?" for what they lack.
std::string fontBytesOf(const String& text) {
  const std::string_view utf8(text.chars(), text.length());
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const platform::TextChar c = platform::charAt(utf8, i);
    i += static_cast<size_t>(c.length);
    if (c.codePoint < 0x80) {
      out += static_cast<char>(c.codePoint);
      continue;
    }
    const uint16_t* found = std::find(std::begin(kLatin2High), std::end(kLatin2High), c.codePoint);
    out += found == std::end(kLatin2High) ? '?' : static_cast<char>(0xA0 + (found - std::begin(kLatin2High)));
  }
  return out;
}

unsigned char* bytesOf(const std::string& text) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(text.c_str()));
}

}  // namespace

void GifDrawer::ImageRelease::operator()(gdImageStruct* image) const { gdImageDestroy(image); }

GifDrawer::GifDrawer() { illegalMethod("creator"); }

GifDrawer::GifDrawer(std::istream& in, GifDrawer& where) : Drawer(in, where, SubclassReader()) {
  illegalStreamConstructor();
}

GifDrawer::GifDrawer(int* fd, GifDrawer& where) : Drawer(fd, where, SubclassReader()) { illegalBinaryConstructor(); }

GifDrawer::GifDrawer(const OrderedCltn& icons, const FloatRect& world, const FloatRect& image, int, int monochrome,
                     int fillBackground)
    : monochrome_(monochrome), worldToImage_(image, world) {
  const int width = static_cast<int>(image.width());
  const int height = static_cast<int>(image.height());
  image_.reset(gdImageCreate(std::max(width, 1), std::max(height, 1)));
  QOR_ASSERT_TEXT(image_ != nullptr, "gdImageCreate");
  // A new palette image holds index 0 in every pixel, and the background takes index 0: the
  // picture starts filled with it, with no pass over its pixels.
  colorIndex("background");
  Iterator it(icons);
  while (Object* ob = it.next())
    static_cast<class DrawIcon*>(castPnt(class_DrawIcon, ob, QOR_CAST_SOURCE, __LINE__))->draw(this);
  if (!fillBackground) gdImageColorTransparent(image_.get(), 0);
}

GifDrawer::~GifDrawer() = default;

std::string GifDrawer::gifBytes() const {
  int size = 0;
  void* bytes = gdImageGifPtr(image_.get(), &size);
  QOR_ASSERT_TEXT(bytes != nullptr, "gdImageGifPtr");
  std::string gif(static_cast<const char*>(bytes), static_cast<size_t>(size));
  gdFree(bytes);
  return gif;
}

int GifDrawer::writeGif(const String& fileName, String& message) {
  const std::string gif = gifBytes();
  return objfiles::replaceSafely(
      fileName, [&gif](std::ostream& out) { out.write(gif.data(), static_cast<std::streamsize>(gif.size())); },
      message, nullptr);
}

int GifDrawer::writeGif(const String& fileName) {
  String message;
  return writeGif(fileName, message);
}

int GifDrawer::colorIndex(const char* name) {
  const auto known = indexOfName_.find(name);
  if (known != indexOfName_.end()) return known->second;
  const std::string lower = printcolors::lowerCase(name);
  const auto same = std::find(colorNames_.begin(), colorNames_.end(), lower);
  if (same != colorNames_.end()) {
    const int index = static_cast<int>(same - colorNames_.begin());
    indexOfName_.emplace(name, index);
    return index;
  }
  const int index = static_cast<int>(colorNames_.size());
  QOR_ASSERT_TEXT(index < kPaletteSize, "Too colors");
  COLORREF rgb;
  if (lower == "background") {
    rgb = CppGC::resolveColor(Symbol("printBackground"));
    backgroundLuminance_ = static_cast<float>(printcolors::luminance(rgb));
    if (monochrome_) rgb = RGB(255, 255, 255);
  } else {
    rgb = CppGC::resolveColor(Symbol(name));
    if (monochrome_) rgb = printcolors::blackOrWhite(rgb, backgroundLuminance_);
  }
  const int allocated = gdImageColorAllocate(image_.get(), GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  QOR_ASSERT_TEXT(allocated == index, "colorIndex == index");
  colorNames_.push_back(lower);
  indexOfName_.emplace(name, index);
  return index;
}

int GifDrawer::foregroundIndex(CppGC* gc) { return colorIndex(gc->foreground().chars()); }

int GifDrawer::lineColor(CppGC* gc) {
  const int colour = foregroundIndex(gc);
  if (gc->lineStyle() == 0) return colour;
  int style[2 * kDashLength];
  std::fill(style, style + kDashLength, colour);
  std::fill(style + kDashLength, style + 2 * kDashLength, gdTransparent);
  gdImageSetStyle(image_.get(), style, 2 * kDashLength);
  return gdStyled;
}

GifDrawer::PixelBox GifDrawer::pixelBox(double x, double y, double width, double height) const {
  const int ax = worldToImage_.absX(x), bx = worldToImage_.absX(x + width);
  const int ay = worldToImage_.absY(y), by = worldToImage_.absY(y + height);
  return PixelBox{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

void GifDrawer::copyColors(gdImageStruct* into, std::initializer_list<int> mainIndexes) const {
  for (int index : mainIndexes)
    gdImageColorAllocate(into, gdImageRed(image_.get(), index), gdImageGreen(image_.get(), index),
                         gdImageBlue(image_.get(), index));
}

void GifDrawer::drawLine(CppGC** gc, double x, double y, double dx, double dy) {
  gdImageLine(image_.get(), worldToImage_.absX(x), worldToImage_.absY(y), worldToImage_.absX(x + dx),
              worldToImage_.absY(y + dy), lineColor(*gc));
}

void GifDrawer::drawRect(CppGC** gc, double x, double y, double width, double height, int fill) {
  const PixelBox box = pixelBox(x, y, width, height);
  if (fill)
    gdImageFilledRectangle(image_.get(), box.x0, box.y0, box.x1, box.y1, foregroundIndex(*gc));
  else
    gdImageRectangle(image_.get(), box.x0, box.y0, box.x1, box.y1, lineColor(*gc));
}

void GifDrawer::drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode) {
  if (offsets.size() == 0) return;
  points_.clear();
  points_.push_back(worldToImage_.absX(x));
  points_.push_back(worldToImage_.absY(y));
  Iterator it(offsets);
  while (Object* ob = it.next()) {
    const FloatPoint& step = *QOR_CAST(FloatPoint, ob);
    x += step.x();
    y += step.y();
    points_.push_back(worldToImage_.absX(x));
    points_.push_back(worldToImage_.absY(y));
  }
  const int count = static_cast<int>(points_.size() / 2);
  gdPointPtr vertices = reinterpret_cast<gdPointPtr>(points_.data());
  static_assert(sizeof(gdPoint) == 2 * sizeof(int), "gd's points are x, y pairs of ints");
  if (mode == 0) {
    const int colour = lineColor(*gc);
    for (int i = 1; i < count; ++i)
      gdImageLine(image_.get(), vertices[i - 1].x, vertices[i - 1].y, vertices[i].x, vertices[i].y, colour);
  } else if (mode == 1) {
    gdImagePolygon(image_.get(), vertices, count, lineColor(*gc));
  } else {
    gdImageFilledPolygon(image_.get(), vertices, count, foregroundIndex(*gc));
  }
}

void GifDrawer::drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
                        int fill) {
  if (extent == 0) return;
  // A box given from its opposite corner mirrors the arc across that side, as the screen shows it.
  if (width < 0) start = kHalfTurn64 - start, extent = -extent;
  if (height < 0) start = -start, extent = -extent;
  start = (start % kFullTurn64 + kFullTurn64) % kFullTurn64;
  const PixelBox box = pixelBox(x, y, width, height);
  if (box.width() == 0 || box.height() == 0) return;
  const int cx = box.x0 + box.width() / 2, cy = box.y0 + box.height() / 2;
  // gd measures whole degrees clockwise in the image, where y grows downwards.
  const int s = -(start / 64);
  const int e = -(extent / 64);
  int from = 0, to = 360;
  if (std::abs(extent) < kFullTurn64) {
    // Under a degree both ends fall on the same whole degree, which gd draws as a full turn.
    if (e == 0) return drawSmallArc(*gc, box, start, extent, fill);
    from = e < 0 ? s + e : s;
    to = e < 0 ? s : s + e;
    while (from < 0) from += 360;
    while (from >= 360) from -= 360;
    while (to > 360) to -= 360;
  }
  // gd fills the slice as one polygon of the arc's points and the centre: a flood fill from inside
  // would leak through the gaps that rounding leaves between a thin slice's radii and its arc.
  if (fill)
    gdImageFilledArc(image_.get(), cx, cy, box.width(), box.height(), from, to, foregroundIndex(*gc), gdPie);
  else
    gdImageArc(image_.get(), cx, cy, box.width(), box.height(), from, to, lineColor(*gc));
}

void GifDrawer::drawSmallArc(CppGC* gc, const PixelBox& box, int start, int extent, int fill) {
  const double cx = box.x0 + box.width() / 2.0, cy = box.y0 + box.height() / 2.0;
  const auto pointAt = [&](int angle64) {
    const double theta = angle64 / 64.0 * M_PI / 180;
    return gdPoint{static_cast<int>(std::lround(cx + box.width() / 2.0 * std::cos(theta))),
                   static_cast<int>(std::lround(cy - box.height() / 2.0 * std::sin(theta)))};
  };
  gdPoint corners[3] = {gdPoint{static_cast<int>(cx), static_cast<int>(cy)}, pointAt(start), pointAt(start + extent)};
  // Both ends on one pixel: nothing, as on the screen.
  if (corners[1].x == corners[2].x && corners[1].y == corners[2].y) return;
  if (fill)
    gdImageFilledPolygon(image_.get(), corners, 3, foregroundIndex(gc));
  else
    gdImageLine(image_.get(), corners[1].x, corners[1].y, corners[2].x, corners[2].y, lineColor(gc));
}

void GifDrawer::drawThickArc(CppGC** gc, double, double x, double y, double width, double height, int start,
                             int extent) {
  drawArc(gc, x, y, width, height, start, extent, 1);
}

void GifDrawer::drawString(CppGC** gc, const String& text, const String&, double x, double y, double width,
                           double height, int image, int alignment) {
  if (text.length() == 0) return;
  const std::string bytes = fontBytesOf(text);
  const int n = static_cast<int>(bytes.size());
  const PixelBox box = pixelBox(x, y, width, height);
  const int charWidth = std::abs(worldToImage_.absDX(width / n));
  const int colour = foregroundIndex(*gc);
  // The text's own size: the enlarged one fills its box (a box without height gets the giant
  // font's proportions), a built-in font takes the cells of its glyphs.
  const bool enlarged = gdFontGetGiant()->w < charWidth;
  const gdFontPtr font = enlarged ? gdFontGetGiant() : fontForWidth(charWidth);
  const int64_t textWidth = enlarged ? int64_t(charWidth) * n : int64_t(font->w) * n;
  const int64_t textHeight = !enlarged        ? font->h
                             : box.height() > 0 ? box.height()
                                                : int64_t(charWidth) * font->h / font->w;
  const TextPlace place = placeInBox(box, textWidth, textHeight, alignment);
  if (enlarged) {
    drawEnlargedText(*gc, bytes, place.left, place.top, charWidth, static_cast<int>(std::min<int64_t>(textHeight, INT32_MAX)),
                     image, colour);
    return;
  }
  if (image)
    gdImageFilledRectangle(image_.get(), place.left - 1, place.top - 1, place.left + font->w * n + 1,
                           place.top + font->h + 1, colorIndex((*gc)->background().chars()));
  gdImageString(image_.get(), font, place.left, place.top, bytesOf(bytes), colour);
}

// As the screen aligns a text in its box: left, centred or right; on the box's bottom as its
// baseline, centred, at the top or at the bottom. A gd glyph cell has about a fifth of its
// height below the baseline.
GifDrawer::TextPlace GifDrawer::placeInBox(const PixelBox& box, int64_t width, int64_t height, int alignment) {
  int64_t left = box.x0, top = int64_t(box.y1) - height * 4 / 5;
  switch ((alignment >> 4) & 0xF) {
    case 1: left = box.x0 + (int64_t(box.width()) - width) / 2; break;
    case 2: left = box.x1 - width; break;
    default: break;
  }
  switch (alignment & 0xF) {
    case 1: top = box.y0 + (int64_t(box.height()) - height) / 2; break;
    case 2: top = box.y0; break;
    case 3: top = box.y1 - height; break;
    default: break;
  }
  return TextPlace{offPictureSafe(left), offPictureSafe(top)};
}

// Drawn in the widest font in an image of its own, then scaled onto the picture pixel by pixel,
// only where it lands on the picture: a text from a file may be far larger than any picture.
void GifDrawer::drawEnlargedText(CppGC* gc, const std::string& text, int x, int y, int charWidth, int charHeight,
                                 int image, int colour) {
  const gdFontPtr font = gdFontGetGiant();
  const int n = static_cast<int>(text.size());
  const int w = font->w * n + 2, h = font->h + 2;
  const int background = image ? colorIndex(gc->background().chars()) : 0;
  std::unique_ptr<gdImageStruct, ImageRelease> enlarged(gdImageCreate(w, h));
  if (!enlarged) return;
  copyColors(enlarged.get(), {0, colour, background});
  gdImageFilledRectangle(enlarged.get(), 0, 0, w - 1, h - 1, image ? 2 : 0);
  gdImageString(enlarged.get(), font, 1, 1, bytesOf(text), 1);
  // Index 0 is left out (transparent); 1 and 2 are the main palette's text and background.
  const int mainIndex[3] = {0, colour, background};
  const int64_t left = int64_t(x) - 1, top = int64_t(y) - 1;
  const int64_t width = int64_t(charWidth) * n + 2, height = int64_t(charHeight) + 2;
  const int64_t fromX = std::max<int64_t>(left, 0), toX = std::min<int64_t>(left + width, gdImageSX(image_.get()));
  const int64_t fromY = std::max<int64_t>(top, 0), toY = std::min<int64_t>(top + height, gdImageSY(image_.get()));
  for (int64_t py = fromY; py < toY; ++py)
    for (int64_t px = fromX; px < toX; ++px) {
      const int source = gdImageGetPixel(enlarged.get(), static_cast<int>((px - left) * w / width),
                                         static_cast<int>((py - top) * h / height));
      if (source != 0) gdImageSetPixel(image_.get(), static_cast<int>(px), static_cast<int>(py), mainIndex[source]);
    }
}

void GifDrawer::erase(CppGC**, class DrawIcon*) { illegalMethod("erase"); }

void GifDrawer::storer(std::ostream&) const { illegalStreamStorer(); }

void GifDrawer::storer(int*) const { illegalBinaryStorer(); }
