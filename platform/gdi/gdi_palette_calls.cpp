// Logical palettes: made, resized, edited and selected; PALETTEINDEX colours resolve through them.
#include <algorithm>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"

using namespace platform;

// Builds palettes as objects in the GdiObjects table, edits their entries through findPalette and
// attaches one to a DC through selectInto. Creation demands version 0x300 and at least one entry,
// and resizing refuses zero, so a palette made here keeps at least one. Stock palettes can be read
// and selected, but not resized or written.
HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return nullptr;
  std::vector<PALETTEENTRY> entries(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(GdiObjects::instance().add(std::make_unique<PaletteObject>(std::move(entries))));
}

BOOL ResizePalette(HPALETTE palette, UINT entries) {
  PaletteObject* p = findPalette(palette);
  if (!p || p->stock || entries == 0) return FALSE;
  // New slots start black, as the documentation leaves them unset.
  p->entries.resize(entries, PALETTEENTRY{0, 0, 0, 0});
  return TRUE;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  PaletteObject* p = findPalette(palette);
  if (!p || p->stock || !entries || start >= p->entries.size()) return 0;
  // start is below the size here, so the subtraction cannot wrap; with 10 entries, start 8 and
  // count 5, two are written.
  const UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::copy(entries, entries + n, p->entries.begin() + start);
  return n;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  const PaletteObject* p = findPalette(palette);
  if (!p) return 0;
  // A null buffer asks for the entry count, whatever start is.
  if (!entries) return UINT(p->entries.size());
  if (start >= p->entries.size()) return 0;
  const UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::copy(p->entries.begin() + start, p->entries.begin() + start + n, entries);
  return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  DeviceContext* context = findDC(dc);
  if (!context || !findPalette(palette)) return nullptr;
  return static_cast<HPALETTE>(selectInto(*context, palette));
}

UINT RealizePalette(HDC dc) {
  const DeviceContext* context = findDC(dc);
  if (!context) return UINT(GDI_ERROR);
  const PaletteObject* p = findPalette(context->palette);
  // Nothing is mapped: neither the DC nor its surface changes.
  return p ? UINT(p->entries.size()) : 0;
}
