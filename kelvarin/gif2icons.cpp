// Gif2Icons: gd decodes the picture; the pixel grid is merged into rectangles of one colour.
#include "kelvarin/gif2icons.h"

#include <gd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "kelvarin/drawline.h"
#include "zun/fileutil.h"
#include "zun/str.h"

// Reads a GIF, lays its palette indexes out as a grid of one-pixel cells and greedily merges them
// into larger rectangles, which become coloured drawing objects. The size in the file's header is
// checked before decoding, and the number of rectangles before any object is made. The two merge
// methods call each other to bring a neighbour up to the size needed, and both work in place on
// the shared grid. The decoded image must outlive the merging, because cells hold palette indexes
// whose colours are looked up only at the end.
QOR_DEFINE_CLASS(Gif2Icons, Object, 1, QOR_READERS(Gif2Icons), nullptr)

namespace {

// Neither deleter tests for null, since unique_ptr calls its deleter only for a pointer that is
// set.
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};
struct ImageDestroy {
  void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};

// The picture's logical screen, which bounds every image in the file: gd refuses an image that
// does not fit it. False when the file does not begin as a GIF.
bool screenSize(FILE* file, unsigned& width, unsigned& height) {
  unsigned char head[10];
  if (std::fread(head, 1, sizeof head, file) != sizeof head || head[0] != 'G' || head[1] != 'I' || head[2] != 'F')
    return false;
  // Sizes are stored low byte first: the bytes 0x40 0x01 give 64 + 256 = 320.
  width = head[6] | head[7] << 8;
  height = head[8] | head[9] << 8;
  // Rewound because the decoder has to read the header again from the start.
  return std::fseek(file, 0, SEEK_SET) == 0;
}

}  // namespace

Gif2Icons::Gif2Icons(unsigned columns, unsigned rows) { resize(columns, rows); }

Gif2Icons::Gif2Icons(std::istream& in, Gif2Icons& where) : Object(in, where) { illegalStreamConstructor(); }

Gif2Icons::Gif2Icons(int* fd, Gif2Icons& where) : Object(fd, where) { illegalBinaryConstructor(); }

void Gif2Icons::resize(unsigned columns, unsigned rows) {
  cells_.assign(size_t(columns) * rows, Cell());
  columns_ = columns;
  rows_ = rows;
}

Gif2Icons::Cell* Gif2Icons::cellAt(unsigned x, unsigned y) {
  if (x >= columns_ || y >= rows_) return nullptr;
  // With 10 rows, the pixel (2, 3) is at index 23. The bounds are tested first, so the merges may
  // ask for a cell just past the edge and get null.
  Cell& cell = cells_[size_t(x) * rows_ + y];
  return cell.width ? &cell : nullptr;
}

OrderedCltn Gif2Icons::iconsFromGif(const String& fileName) {
  String message;
  OrderedCltn icons = iconsFromGif(fileName, message);
  if (icons.size() == 0 && message.length() > 0) std::cerr << message.chars() << "\n";
  return icons;
}

OrderedCltn Gif2Icons::iconsFromGif(const String& fileName, String& message) {
  OrderedCltn icons(16);
  message = "";
  std::unique_ptr<FILE, FileClose> file(openRegularForReading(toNativePath(fileName).chars(), "rb"));
  unsigned width = 0, height = 0;
  if (!file || !screenSize(file.get(), width, height)) {
    message = fileName + " is not a GIF picture";
    return icons;
  }
  // 4096 by 4096 pixels is exactly the limit and still passes.
  if (uint64_t(width) * height > kPixelLimit) {
    message = formatToString("%s is too large to import: %u x %u pixels, at most %llu", fileName.chars(), width,
                             height, static_cast<unsigned long long>(kPixelLimit));
    return icons;
  }
  std::unique_ptr<gdImage, ImageDestroy> image(gdImageCreateFromGif(file.get()));
  file.reset();
  if (!image) {
    message = fileName + " is not a GIF picture that can be read";
    return icons;
  }
  resize(gdImageSX(image.get()), gdImageSY(image.get()));
  for (unsigned x = 0; x < columns_; ++x)
    for (unsigned y = 0; y < rows_; ++y) cells_[size_t(x) * rows_ + y] = Cell{1, 1, gdImageGetPixel(image.get(), x, y)};

  size_t rectangles = 0;
  for (unsigned x = 0; x < columns_; ++x)
    for (unsigned y = 0; y < rows_; ++y) {
      if (!cellAt(x, y)) continue;
      bool changed = true;
      // Growing one way can open the other, so both are repeated until neither changes a cell. In
      // a 2 by 2 area of one colour, the first cell grows to width 2, then the lower row is merged
      // to width 2 and absorbed, and a second round finds nothing. The loop ends because every
      // change removes a cell.
      while (changed) {
        const bool right = mergeRight(x, y, 0);
        const bool down = mergeDown(x, y, 0);
        changed = right || down;
      }
    }
  for (const Cell& cell : cells_) rectangles += cell.width != 0;
  if (rectangles > kRectangleLimit) {
    message = formatToString("%s is too detailed to import: it would give %zu rectangles, at most %zu",
                             fileName.chars(), rectangles, kRectangleLimit);
    resize(1, 1);
    return icons;
  }

  // The count is at most kRectangleLimit here, so the cast loses nothing.
  icons.reSize(static_cast<unsigned>(rectangles));
  for (unsigned x = 0; x < columns_; ++x)
    for (unsigned y = 0; y < rows_; ++y) {
      Cell* cell = cellAt(x, y);
      if (!cell) continue;
      FillRect* rect = new FillRect(x, y, cell->width, cell->height);
      rect->foreground(formatToString("#%02x%02x%02x", gdImageRed(image.get(), cell->colour),
                                      gdImageGreen(image.get(), cell->colour), gdImageBlue(image.get(), cell->colour)));
      icons.add(rect);
    }
  resize(1, 1);
  return icons;
}

// There must be a cell at (x, y), as the result of cellAt is used untested. The result is also
// true when only a neighbour grew and this cell did not.
bool Gif2Icons::mergeRight(unsigned x, unsigned y, uint32_t limit) {
  Cell& cell = *cellAt(x, y);
  if (limit > 0 && cell.width >= limit) return false;
  bool changed = false;
  for (;;) {
    const unsigned nx = x + cell.width;
    Cell* neighbour = cellAt(nx, y);
    if (!neighbour) break;
    // The neighbour may grow only to this cell's height. If it stops short or would overshoot, the
    // heights differ and the test below ends the merge.
    if (neighbour->height < cell.height) changed |= mergeDown(nx, y, cell.height);
    if (neighbour->height != cell.height || neighbour->colour != cell.colour ||
        (limit > 0 && cell.width + neighbour->width > limit))
      break;
    cell.width += neighbour->width;
    *neighbour = Cell();
    changed = true;
  }
  return changed;
}

bool Gif2Icons::mergeDown(unsigned x, unsigned y, uint32_t limit) {
  Cell& cell = *cellAt(x, y);
  if (limit > 0 && cell.height >= limit) return false;
  bool changed = false;
  for (;;) {
    const unsigned ny = y + cell.height;
    Cell* neighbour = cellAt(x, ny);
    if (!neighbour) break;
    if (neighbour->width < cell.width) changed |= mergeRight(x, ny, cell.width);
    if (neighbour->width != cell.width || neighbour->colour != cell.colour ||
        (limit > 0 && cell.height + neighbour->height > limit))
      break;
    // The absorbed cell is cleared after its height is added, so cellAt no longer finds it and it
    // yields no rectangle of its own.
    cell.height += neighbour->height;
    *neighbour = Cell();
    changed = true;
  }
  return changed;
}

void Gif2Icons::storer(std::ostream&) const { illegalStreamStorer(); }

void Gif2Icons::storer(int*) const { illegalBinaryStorer(); }
