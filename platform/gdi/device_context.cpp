// Device contexts: their table, object selection, colour resolution and the inks of pens and brushes.
#include "platform/gdi/device_context.h"

#include "platform/gdi/colour.h"
#include "platform/gdi/gdi_object.h"

namespace platform {

namespace {
constexpr int kFirstDCHandle = 0x40000;

// Swaps `slot` to `object`, keeping selection counts, and answers the previous object.
template <class H>
HGDIOBJ swapSelection(H& slot, HGDIOBJ object) {
  HGDIOBJ previous = slot;
  // The old object's count drops before the new one's rises, so selecting the same object again
  // leaves it as it was: 1, 0, 1. A slot that is still null on a new DC has no count to lower.
  if (GdiObject* old = GdiObjects::instance().find(previous)) --old->selections;
  // The lookup is not tested here because selectInto has already found `object`; any other caller
  // must do the same first.
  ++GdiObjects::instance().find(object)->selections;
  slot = static_cast<H>(object);
  return previous;
}

// A memory DC draws into its bitmap, all of it.
void bindBitmap(DeviceContext& dc, BitmapObject& bitmap) {
  dc.surface = &bitmap.surface;
  dc.origin = POINT{0, 0};
  // Replaces whatever clip the DC had: after a 32 by 16 bitmap is selected, the clip is {0, 0, 32,
  // 16}.
  dc.clip = RECT{0, 0, bitmap.surface.width, bitmap.surface.height};
}
}  // namespace

// The object's own kind picks the slot, so callers need not say what they pass. On a null return
// the DC and the selection counts are unchanged.
HGDIOBJ selectInto(DeviceContext& dc, HGDIOBJ object) {
  GdiObject* o = GdiObjects::instance().find(object);
  if (!o) return nullptr;
  switch (o->kind) {
    case GdiObject::Kind::Pen: return swapSelection(dc.pen, object);
    case GdiObject::Kind::Brush: return swapSelection(dc.brush, object);
    case GdiObject::Kind::Font: return swapSelection(dc.font, object);
    case GdiObject::Kind::Palette: return swapSelection(dc.palette, object);
    case GdiObject::Kind::Bitmap: {
      // A bitmap lives in one memory DC at a time; only the stock bitmap is shared.
      if (!dc.memory || (o->selections > 0 && !o->stock && dc.bitmap != object)) return nullptr;
      HGDIOBJ previous = swapSelection(dc.bitmap, object);
      bindBitmap(dc, *static_cast<BitmapObject*>(o));
      return previous;
    }
  }
  return nullptr;
}

// A top byte of 0x01 marks a palette index in the low 16 bits: 0x01000003 takes entry 3. An index
// past the end falls back to entry 0, and a missing or empty palette gives pixel 0, black.
uint32_t DeviceContext::resolve(COLORREF colour) const {
  if ((colour >> 24) == 0x01) {
    const PaletteObject* p = findPalette(palette);
    const size_t slot = colour & 0xFFFFu;
    if (!p || p->entries.empty()) return 0;
    const PALETTEENTRY& e = p->entries[slot < p->entries.size() ? slot : 0];
    return pixelOf(RGB(e.peRed, e.peGreen, e.peBlue));
  }
  // Any other top byte is dropped and the rest read as plain RGB, so 0x020000FF becomes pixel
  // 0xFF0000, red.
  return pixelOf(colour & 0x00FFFFFFu);
}

int DeviceContext::penStyle() const {
  const PenObject* p = findPen(pen);
  return p ? int(p->pen.lopnStyle & 0x0F) : PS_NULL;
}

int DeviceContext::penWidth() const {
  const PenObject* p = findPen(pen);
  // A width of 0, or a pen that is not found, counts as 1.
  return p && p->pen.lopnWidth.x > 1 ? p->pen.lopnWidth.x : 1;
}

Ink DeviceContext::penInk() const {
  const PenObject* p = findPen(pen);
  if (!p || penStyle() == PS_NULL) return Ink::none();
  return Ink::solid(resolve(p->pen.lopnColor), rop2);
}

Ink DeviceContext::brushInk(HBRUSH handle) const {
  const BrushObject* b = findBrush(handle);
  if (!b || b->brush.lbStyle == BS_NULL) return Ink::none();
  // Styles other than BS_NULL and BS_HATCHED end up as this solid ink.
  Ink ink = Ink::solid(resolve(b->brush.lbColor), rop2);
  if (b->brush.lbStyle == BS_HATCHED) {
    ink.hatch = int(b->brush.lbHatch);
    ink.opaqueGaps = bkMode == OPAQUE;
    ink.background = resolve(bkColour);
    // Hatches line up with the DC's origin, so adjacent outputs continue one pattern.
    ink.hatchOrigin = POINT{origin.x + brushOrigin.x, origin.y + brushOrigin.y};
  }
  return ink;
}

const FontInstance* DeviceContext::fontInstance() const {
  const FontObject* f = findFont(font);
  return f ? f->instance() : nullptr;
}

DeviceContexts& DeviceContexts::instance() {
  static DeviceContexts contexts;
  return contexts;
}

DeviceContexts::DeviceContexts() : table_(kFirstDCHandle) {}

// `memory` must be set before this call, since it decides whether the stock bitmap is selected,
// which also sets the surface and clip.
HDC DeviceContexts::add(std::unique_ptr<DeviceContext> dc) {
  GdiObjects& objects = GdiObjects::instance();
  selectInto(*dc, objects.stock(BLACK_PEN));
  selectInto(*dc, objects.stock(WHITE_BRUSH));
  selectInto(*dc, objects.stock(SYSTEM_FONT));
  selectInto(*dc, objects.stock(DEFAULT_PALETTE));
  if (dc->memory) selectInto(*dc, objects.stockBitmap());
  return handleOf<HDC>(table_.add(std::move(dc)));
}

DeviceContext* DeviceContexts::find(HDC dc) const { return table_.find(handleValue(dc)); }

bool DeviceContexts::remove(HDC handle) {
  std::unique_ptr<DeviceContext> dc = table_.remove(handleValue(handle));
  if (!dc) return false;
  // Lowering the counts lets a bitmap held here be selected into another memory DC. The objects
  // themselves are not deleted, and a null slot, such as the bitmap of a window's DC, is skipped.
  for (HGDIOBJ o : {HGDIOBJ(dc->pen), HGDIOBJ(dc->brush), HGDIOBJ(dc->font), HGDIOBJ(dc->bitmap),
                    HGDIOBJ(dc->palette)})
    if (GdiObject* object = GdiObjects::instance().find(o)) --object->selections;
  return true;
}

}  // namespace platform
