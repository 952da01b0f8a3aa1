// LoadIconA, CreateIcon, DestroyIcon and DrawIcon.
#include "platform/resources/builtin_icons.h"
#include "platform/win32/gdi.h"
#include "platform/win32/kernel.h"

using namespace platform;

namespace {

// Finds or builds icons in the icon table and paints them pixel by pixel on a device context.
// Loading turns a name or number into a picture and gives its shared icon; creating unpacks the
// caller's mask and colour rows into a new icon that is not shared. Destroying and drawing start
// from a table lookup, so a handle that names nothing fails there.
bool bitAt(const BYTE* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// Device-dependent rows are padded to two bytes.
size_t rowBytes(int width, int bits) { return static_cast<size_t>((width * bits + 15) / 16 * 2); }

}  // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  int picture = -1;
  // A number passed in place of a name must be told apart first, since namedIconPicture would read
  // it as an address.
  if (IS_INTRESOURCE(name)) {
    // Numbered icons are the system's, asked for without an instance; the program has none.
    if (!instance) picture = systemIconPicture(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
  } else {
    picture = namedIconPicture(name);
  }
  if (picture < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return sharedIcon(picture);
}

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPerPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
  const int bits = planes * bitsPerPixel;
  if (width <= 0 || height <= 0 || !andBits || !xorBits || (bits != 1 && bits != 24 && bits != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Icon icon;
  icon.width = width;
  icon.height = height;
  // For a width of 17 the mask row takes (17 + 15) / 16 * 2 = 4 bytes, a 24-bit colour row (408 +
  // 15) / 16 * 2 = 52.
  const size_t maskRow = rowBytes(width, 1), colourRow = rowBytes(width, bits);
  for (int y = 0; y < height; ++y) {
    const BYTE* mask = andBits + static_cast<size_t>(y) * maskRow;
    const BYTE* colour = xorBits + static_cast<size_t>(y) * colourRow;
    for (int x = 0; x < width; ++x) {
      icon.mask.push_back(bitAt(mask, x) ? 1 : 0);
      if (bits == 1) {
        icon.colour.push_back(bitAt(colour, x) ? RGB(255, 255, 255) : RGB(0, 0, 0));
      } else {
        const BYTE* p = colour + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
        // The bytes lie in the order blue, green, red; at 32 bits the fourth byte is skipped.
        icon.colour.push_back(RGB(p[2], p[1], p[0]));
      }
    }
  }
  return addIcon(std::move(icon));
}

BOOL DestroyIcon(HICON icon) {
  const Icon* found = findIcon(icon);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A shared (loaded) icon stays for its other users.
  if (!found->shared) removeIcon(icon);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON handle) {
  const Icon* icon = findIcon(handle);
  if (!icon || !dc) return FALSE;
  for (int row = 0; row < icon->height; ++row)
    for (int col = 0; col < icon->width; ++col) {
      const size_t i = static_cast<size_t>(row * icon->width + col);
      const COLORREF colour = icon->colour[i];
      // Where the mask is 1 the colour is XORed with the screen: white inverts it, and black would
      // change nothing, so that pixel is skipped.
      if (!icon->mask[i]) {
        SetPixel(dc, x + col, y + row, colour);
      } else if (colour != 0) {
        SetPixel(dc, x + col, y + row, GetPixel(dc, x + col, y + row) ^ colour);
      }
    }
  return TRUE;
}
