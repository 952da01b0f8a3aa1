// GifDrawer: the output driver that renders a drawing into a palette image through gd and writes
// it as a GIF picture.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvarin/drawer.h"
#include "zun/translcoord.h"

struct gdImageStruct;

extern Class class_GifDrawer;

// The whole drawing is rendered by the constructor; writeGif then writes it. Palette index 0 is
// the print background ("background" resolves to the colour "printBackground"); every other
// colour name takes the next index the first time it is used, names compared without letter
// case. Texts are drawn in gd's bitmap fonts, aligned on their box's top-left corner; wider
// characters than the widest font has are drawn enlarged.
class GifDrawer : public Drawer {
  QOR_CLASS_MEMBERS(GifDrawer)
 public:
  // The class creator refuses: a driver is made for one drawing.
  GifDrawer();
  // icons: DrawIcons, drawn in order. world is mapped onto image, a pixel rectangle at (0, 0).
  // landscape is not used. monochrome reduces every colour to black or white by its luminance
  // against the background's; without fillBackground the background colour is transparent.
  GifDrawer(const OrderedCltn& icons, const FloatRect& world, const FloatRect& image, int landscape, int monochrome,
            int fillBackground);
  GifDrawer(const GifDrawer&) = delete;
  GifDrawer& operator=(const GifDrawer&) = delete;
  // Both refuse with ILLEGALMETHOD.
  GifDrawer(std::istream& in, GifDrawer& where);
  GifDrawer(int* fd, GifDrawer& where);
  ~GifDrawer() override;

  // Writes the picture through a temporary file renamed over the name, so that a failed write
  // leaves any previous picture in place. 1 written; 0 with message set.
  int writeGif(const String& fileName, String& message);
  int writeGif(const String& fileName);
  // The GIF bytes of the picture.
  std::string gifBytes() const;

  void drawLine(CppGC** gc, double x, double y, double dx, double dy) override;
  void drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
               int fill) override;
  void drawRect(CppGC** gc, double x, double y, double width, double height, int fill) override;
  // A filled slice: the picture has no thick lines.
  void drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height, int start,
                    int extent) override;
  void drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode) override;
  void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                  double height, int image, int alignment) override;
  // Refuses with ILLEGALMETHOD: a picture is drawn once.
  void erase(CppGC** gc, class DrawIcon* icon) override;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  // A pixel box with its sizes made non-negative.
  struct PixelBox {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
  };

  // The palette index of the colour name, allocated on first use.
  int colorIndex(const char* name);
  int foregroundIndex(CppGC* gc);
  // The plain index, or gd's styled colour set to 5 pixels on, 5 off for a dashed line style.
  int lineColor(CppGC* gc);
  PixelBox pixelBox(double x, double y, double width, double height) const;
  // The top-left pixel of a text of that size placed in the box by the alignment code.
  struct TextPlace {
    int left, top;
  };
  static TextPlace placeInBox(const PixelBox& box, int64_t width, int64_t height, int alignment);
  // An arc under a degree (angles in 64ths, counter-clockwise): the chord between its ends, or
  // the triangle they make with the centre for a slice.
  void drawSmallArc(CppGC* gc, const PixelBox& box, int start, int extent, int fill);
  // At (x, y), each character charWidth wide and charHeight high.
  void drawEnlargedText(CppGC* gc, const std::string& text, int x, int y, int charWidth, int charHeight, int image,
                        int colour);
  // A copy of main palette entries into a temporary image, in the order given: their indexes
  // there are 0, 1, ...
  void copyColors(gdImageStruct* into, std::initializer_list<int> mainIndexes) const;

  int monochrome_ = 0;
  float backgroundLuminance_ = 0;
  std::vector<std::string> colorNames_;                 // lower case; position = palette index
  std::unordered_map<std::string, int> indexOfName_;    // every spelling met, to its index
  struct ImageRelease {
    void operator()(gdImageStruct* image) const;
  };
  std::unique_ptr<gdImageStruct, ImageRelease> image_;
  TranslCoord worldToImage_;
  std::vector<int> points_;                             // x, y pairs of a point list, reused
};
