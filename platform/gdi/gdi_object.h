// The GDI objects behind HPEN, HBRUSH, HFONT, HBITMAP and HPALETTE, and the table that names them.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/handles.h"
#include "platform/win32/gdi.h"

namespace platform {

class FontInstance;

struct GdiObject {
  enum class Kind { Pen, Brush, Font, Bitmap, Palette };
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;

  const Kind kind;
  bool stock = false;
  int selections = 0;  // how many DCs select it; a selected object cannot be deleted
};

struct PenObject : GdiObject {
  explicit PenObject(const LOGPEN& p) : GdiObject(Kind::Pen), pen(p) {}
  LOGPEN pen;
};

struct BrushObject : GdiObject {
  explicit BrushObject(const LOGBRUSH& b) : GdiObject(Kind::Brush), brush(b) {}
  LOGBRUSH brush;
};

struct FontObject : GdiObject {
  explicit FontObject(const LOGFONTA& f) : GdiObject(Kind::Font), font(f) {}
  // The rendered face, found on first use; null when no face can be had.
  const FontInstance* instance() const;
  LOGFONTA font;

 private:
  mutable const FontInstance* instance_ = nullptr;
};

struct BitmapObject : GdiObject {
  BitmapObject(int w, int h) : GdiObject(Kind::Bitmap), surface(w, h, 0) {}
  Surface surface;
};

struct PaletteObject : GdiObject {
  explicit PaletteObject(std::vector<PALETTEENTRY> e) : GdiObject(Kind::Palette), entries(std::move(e)) {}
  std::vector<PALETTEENTRY> entries;
};

// Owns every GDI object of the process, stock objects included (they are made on first use of
// the table and live as long as it).
class GdiObjects {
 public:
  static GdiObjects& instance();

  HGDIOBJ add(std::unique_ptr<GdiObject> object);
  GdiObject* find(HGDIOBJ handle) const;
  // The object if it is of kind T, else null.
  template <class T>
  T* find(HGDIOBJ handle, GdiObject::Kind kind) const {
    GdiObject* o = find(handle);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
  }
  // Deletes an object that no DC selects; stock objects stay (and count as deleted).
  bool remove(HGDIOBJ handle);

  HGDIOBJ stock(int index) const;
  // The 1 x 1 bitmap that every new memory DC selects.
  HBITMAP stockBitmap() const { return stockBitmap_; }
  int liveCount() const { return table_.liveCount(); }

 private:
  GdiObjects();
  void addStock(int index, std::unique_ptr<GdiObject> object);

  HandleTable<GdiObject> table_;
  std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> stock_{};
  HBITMAP stockBitmap_ = nullptr;
};

PenObject* findPen(HGDIOBJ h);
BrushObject* findBrush(HGDIOBJ h);
FontObject* findFont(HGDIOBJ h);
BitmapObject* findBitmap(HGDIOBJ h);
PaletteObject* findPalette(HGDIOBJ h);

}  // namespace platform
