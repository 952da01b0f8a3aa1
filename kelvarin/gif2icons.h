// Gif2Icons: a GIF picture turned into filled rectangles, one per area of one colour, so that the
// drawing editor can import pictures as vector drawing objects.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "zun/object.h"
#include "zun/orderedc.h"

class String;

extern Class class_Gif2Icons;

// One pixel is one world unit, the picture's top-left corner at the world origin. Every pixel
// starts as a cell of its own; neighbouring cells of one colour and a common side are merged into
// larger rectangles, and each rectangle left becomes a FillRect coloured "#rrggbb", in column
// order (left to right, each column top to bottom). Transparency is not taken into account.
class Gif2Icons : public Object {
  QOR_CLASS_MEMBERS(Gif2Icons)
 public:
  // The largest picture read: a picture above it is refused before it is decoded.
  static constexpr uint64_t kPixelLimit = uint64_t(1) << 24;
  // The most rectangles a picture may give (a photograph gives about one a pixel).
  static constexpr size_t kRectangleLimit = size_t(1) << 20;

  // The class creator's: a grid of one cell.
  Gif2Icons() : Gif2Icons(1, 1) {}
  Gif2Icons(unsigned columns, unsigned rows);
  Gif2Icons(const Gif2Icons&) = delete;
  Gif2Icons& operator=(const Gif2Icons&) = delete;
  // Both refuse with ILLEGALMETHOD.
  Gif2Icons(std::istream& in, Gif2Icons& where);
  Gif2Icons(int* fd, Gif2Icons& where);
  ~Gif2Icons() override = default;

  // The picture's FillRects, the caller's to delete; empty when the file cannot be read as a GIF
  // picture, or is refused (too many pixels or rectangles), with message saying why.
  OrderedCltn iconsFromGif(const String& fileName, String& message);
  // The same; a refusal is written on the error stream.
  OrderedCltn iconsFromGif(const String& fileName);
  // An empty grid of the new size.
  void resize(unsigned columns, unsigned rows);

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  // A cell lives in the grid at its top-left pixel; a width of 0 marks a pixel covered by a cell
  // that starts elsewhere.
  struct Cell {
    uint32_t width = 0, height = 0;
    int colour = 0;
  };

  Cell* cellAt(unsigned x, unsigned y);
  // Each grows the cell at (x, y) through its right (lower) neighbours of its own height (width)
  // and colour, first growing a shorter (narrower) neighbour to fit; a limit above 0 caps the
  // size reached. True when any cell changed.
  bool mergeRight(unsigned x, unsigned y, uint32_t limit);
  bool mergeDown(unsigned x, unsigned y, uint32_t limit);

  std::vector<Cell> cells_;  // column by column
  unsigned columns_ = 0;
  unsigned rows_ = 0;
};
