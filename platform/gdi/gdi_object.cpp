// The GDI object table and the stock objects.
#include "platform/gdi/gdi_object.h"

#include <cstring>

#include "platform/gdi/font_engine.h"

namespace platform {

namespace {
constexpr int kFirstObjectHandle = 0x10000;

std::unique_ptr<GdiObject> stockBrush(COLORREF colour, UINT style = BS_SOLID) {
  return std::make_unique<BrushObject>(LOGBRUSH{style, colour, 0});
}

std::unique_ptr<GdiObject> stockPen(COLORREF colour, UINT style = PS_SOLID) {
  return std::make_unique<PenObject>(LOGPEN{style, POINT{0, 0}, colour});
}

std::unique_ptr<GdiObject> stockFont(const char* face, LONG height, BYTE pitchAndFamily) {
  LOGFONTA f{};
  f.lfHeight = height;
  f.lfWeight = FW_NORMAL;
  f.lfCharSet = ANSI_CHARSET;
  f.lfPitchAndFamily = pitchAndFamily;
  // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays
  // terminated.
  std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return std::make_unique<FontObject>(f);
}

// The twenty colours that a palette device reserves, as the default palette lists them.
std::vector<PALETTEENTRY> defaultPaletteEntries() {
  // A row's position is its palette index, black at 0 and white at 19, so reordering rows changes
  // what an index means.
  static const BYTE rgb[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                  {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                  {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  std::vector<PALETTEENTRY> entries;
  for (const auto& c : rgb) entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  return entries;
}
}  // namespace

// The pointer is kept after the first success, so a later change to `font` would not alter the
// face. A null result is not remembered: the next call asks the engine again.
const FontInstance* FontObject::instance() const {
  if (!instance_) instance_ = FontEngine::instance().instanceFor(font);
  return instance_;
}

GdiObjects& GdiObjects::instance() {
  static GdiObjects objects;
  return objects;
}

// Each object is filed under its Windows stock number, and a number given no object here keeps a
// null slot in stock_.
GdiObjects::GdiObjects() : table_(kFirstObjectHandle) {
  addStock(WHITE_BRUSH, stockBrush(RGB(255, 255, 255)));
  addStock(LTGRAY_BRUSH, stockBrush(RGB(192, 192, 192)));
  addStock(GRAY_BRUSH, stockBrush(RGB(128, 128, 128)));
  addStock(DKGRAY_BRUSH, stockBrush(RGB(64, 64, 64)));
  addStock(BLACK_BRUSH, stockBrush(RGB(0, 0, 0)));
  addStock(NULL_BRUSH, stockBrush(0, BS_NULL));
  addStock(WHITE_PEN, stockPen(RGB(255, 255, 255)));
  addStock(BLACK_PEN, stockPen(RGB(0, 0, 0)));
  addStock(NULL_PEN, stockPen(0, PS_NULL));
  addStock(OEM_FIXED_FONT, stockFont("Courier New", 16, FIXED_PITCH | FF_MODERN));
  addStock(ANSI_FIXED_FONT, stockFont("Courier New", 16, FIXED_PITCH | FF_MODERN));
  addStock(ANSI_VAR_FONT, stockFont("MS Sans Serif", 16, VARIABLE_PITCH | FF_SWISS));
  // An empty name matches nothing in mapFace's table, so the pitch and family bits decide:
  // FF_SWISS leads to the sans family.
  addStock(SYSTEM_FONT, stockFont("", 16, VARIABLE_PITCH | FF_SWISS));
  addStock(DEVICE_DEFAULT_FONT, stockFont("", 16, VARIABLE_PITCH | FF_SWISS));
  addStock(DEFAULT_PALETTE, std::make_unique<PaletteObject>(defaultPaletteEntries()));
  addStock(SYSTEM_FIXED_FONT, stockFont("Courier New", 16, FIXED_PITCH | FF_MODERN));
  // A negative height asks for the character height without internal leading, whereas the positive
  // 16 of the other fonts is the whole cell height.
  addStock(DEFAULT_GUI_FONT, stockFont("MS Sans Serif", -11, VARIABLE_PITCH | FF_SWISS));
  auto bitmap = std::make_unique<BitmapObject>(1, 1);
  // This bitmap has no stock number and so bypasses addStock. The flag must be set by hand, or
  // remove() would take it out of the table once no DC selects it.
  bitmap->stock = true;
  stockBitmap_ = static_cast<HBITMAP>(add(std::move(bitmap)));
}

// The index must be below stock_.size(). The flag is set first because the move hands the object
// over to the table.
void GdiObjects::addStock(int index, std::unique_ptr<GdiObject> object) {
  object->stock = true;
  stock_[size_t(index)] = add(std::move(object));
}

// A handle is the table's integer widened to pointer size, not an address, so it must never be
// dereferenced; find() and remove() cast it back.
HGDIOBJ GdiObjects::add(std::unique_ptr<GdiObject> object) {
  return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(table_.add(std::move(object))));
}

GdiObject* GdiObjects::find(HGDIOBJ handle) const {
  return table_.find(static_cast<int>(reinterpret_cast<intptr_t>(handle)));
}

bool GdiObjects::remove(HGDIOBJ handle) {
  GdiObject* o = find(handle);
  // Selection is tested before the stock flag, so a stock object that some DC still selects gives
  // false, and an unselected one gives true yet stays in the table.
  if (!o || o->selections > 0) return false;
  if (!o->stock) table_.remove(static_cast<int>(reinterpret_cast<intptr_t>(handle)));
  return true;
}

HGDIOBJ GdiObjects::stock(int index) const {
  // Numbers outside the array give null, as do those inside it that the constructor left unfilled.
  if (index < 0 || index >= int(stock_.size())) return nullptr;
  return stock_[size_t(index)];
}

// The kind passed must belong to the type named in the template argument: find<T> compares only
// the kind before its static_cast. With the pairs below, a handle of another kind gives null
// instead of a wrongly typed object.
PenObject* findPen(HGDIOBJ h) { return GdiObjects::instance().find<PenObject>(h, GdiObject::Kind::Pen); }
BrushObject* findBrush(HGDIOBJ h) { return GdiObjects::instance().find<BrushObject>(h, GdiObject::Kind::Brush); }
FontObject* findFont(HGDIOBJ h) { return GdiObjects::instance().find<FontObject>(h, GdiObject::Kind::Font); }
BitmapObject* findBitmap(HGDIOBJ h) {
  return GdiObjects::instance().find<BitmapObject>(h, GdiObject::Kind::Bitmap);
}
PaletteObject* findPalette(HGDIOBJ h) {
  return GdiObjects::instance().find<PaletteObject>(h, GdiObject::Kind::Palette);
}

}  // namespace platform
