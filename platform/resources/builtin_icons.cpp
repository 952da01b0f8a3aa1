// Our own 32 x 32 pictures, drawn from a few shapes: no image files are needed at run time.
#include "platform/resources/builtin_icons.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/win32/gdi.h"

namespace platform {
namespace {

enum Picture { Application, Error, Question, Warning, Information, Editor, MinimizedIcon, Panel, PictureCount };

// A transparent 32 x 32 picture painted shape by shape.
class Canvas {
 public:
  Canvas() {
    icon_.colour.assign(32 * 32, 0);
    icon_.mask.assign(32 * 32, 1);
  }
  void set(int x, int y, COLORREF c) {
    if (x < 0 || y < 0 || x >= 32 || y >= 32) return;
    icon_.colour[static_cast<size_t>(y * 32 + x)] = c;
    icon_.mask[static_cast<size_t>(y * 32 + x)] = 0;
  }
  void rect(int l, int t, int r, int b, COLORREF c) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) set(x, y, c);
  }
  void frame(int l, int t, int r, int b, COLORREF c) {
    rect(l, t, r, t + 1, c);
    rect(l, b - 1, r, b, c);
    rect(l, t, l + 1, b, c);
    rect(r - 1, t, r, b, c);
  }
  // A disc of radius r around the pixel centre (cx, cy), with a one-pixel rim.
  void disc(int cx, int cy, int r, COLORREF fill, COLORREF rim) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x) {
        const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d <= r * r) set(x, y, d > (r - 1) * (r - 1) ? rim : fill);
      }
  }
  // A thick line from (x0, y0) to (x1, y1), `w` pixels across.
  void line(int x0, int y0, int x1, int y1, int w, COLORREF c) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = x0 + (x1 - x0) * i / (steps ? steps : 1), y = y0 + (y1 - y0) * i / (steps ? steps : 1);
      rect(x - w / 2, y - w / 2, x - w / 2 + w, y - w / 2 + w, c);
    }
  }
  // The triangle with its apex at (16, top) and its base on `bottom`, `half` pixels each side.
  void warningTriangle(int top, int bottom, int half, COLORREF fill, COLORREF rim) {
    for (int y = top; y < bottom; ++y) {
      const int span = half * (y - top) / (bottom - top);
      for (int x = 16 - span; x <= 16 + span; ++x)
        set(x, y, (x == 16 - span || x == 16 + span || y == bottom - 1) ? rim : fill);
    }
  }
  Icon take() { return std::move(icon_); }

 private:
  Icon icon_;
};

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(192, 192, 192),
                   kDark = RGB(128, 128, 128), kBlue = RGB(0, 0, 160), kRed = RGB(200, 0, 0),
                   kYellow = RGB(255, 220, 0), kGreen = RGB(0, 140, 0), kNavy = RGB(0, 0, 128);

Icon draw(int picture) {
  Canvas c;
  switch (picture) {
    case Application:
      c.rect(2, 4, 30, 28, kWhite);
      c.rect(2, 4, 30, 9, kNavy);
      c.frame(2, 4, 30, 28, kBlack);
      break;
    case Error:
      c.disc(15, 15, 14, kRed, kBlack);
      c.line(10, 10, 20, 20, 3, kWhite);
      c.line(20, 10, 10, 20, 3, kWhite);
      break;
    case Question:
      c.disc(15, 15, 14, kBlue, kBlack);
      c.rect(11, 7, 20, 10, kWhite);
      c.rect(18, 9, 21, 15, kWhite);
      c.rect(14, 14, 19, 17, kWhite);
      c.rect(14, 16, 17, 19, kWhite);
      c.rect(14, 21, 17, 24, kWhite);
      break;
    case Warning:
      c.warningTriangle(2, 29, 14, kYellow, kBlack);
      c.rect(15, 10, 18, 21, kBlack);
      c.rect(15, 23, 18, 26, kBlack);
      break;
    case Information:
      c.disc(15, 15, 14, kBlue, kBlack);
      c.rect(14, 7, 17, 10, kWhite);
      c.rect(14, 12, 17, 23, kWhite);
      c.rect(12, 22, 19, 24, kWhite);
      break;
    case Editor:
      // A written page with a pencil across it.
      c.rect(5, 2, 24, 30, kWhite);
      c.frame(5, 2, 24, 30, kBlack);
      for (int y = 7; y < 27; y += 4) c.rect(8, y, 21, y + 1, kDark);
      c.line(27, 6, 13, 24, 3, kYellow);
      c.line(13, 24, 11, 27, 2, kBlack);
      break;
    case MinimizedIcon:
      // A small diagram: two boxes joined by a line, in a window.
      c.rect(1, 3, 31, 29, kWhite);
      c.rect(1, 3, 31, 8, kNavy);
      c.frame(1, 3, 31, 29, kBlack);
      c.frame(5, 12, 14, 19, kBlue);
      c.frame(18, 20, 27, 27, kBlue);
      c.line(14, 15, 22, 20, 1, kBlack);
      break;
    case Panel:
      // A panel of six buttons.
      c.rect(2, 2, 30, 30, kGrey);
      c.frame(2, 2, 30, 30, kBlack);
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
          const int l = 6 + col * 11, t = 6 + row * 8;
          c.rect(l, t, l + 9, t + 6, row == 0 ? kGreen : row == 1 ? kBlue : kRed);
          c.frame(l, t, l + 9, t + 6, kBlack);
        }
      break;
    default:
      break;
  }
  return c.take();
}

}  // namespace

int systemIconPicture(int id) {
  switch (id) {
    case 32512:  // IDI_APPLICATION
    case 32517:  // IDI_WINLOGO
      return Application;
    case 32513: return Error;
    case 32514: return Question;
    case 32515: return Warning;
    case 32516: return Information;
    default: return -1;
  }
}

int namedIconPicture(const char* name) {
  static const std::pair<const char*, int> names[] = {
      {"EDITOR", Editor}, {"MINIMIZEDICON", MinimizedIcon}, {"PANEL", Panel}};
  for (const auto& n : names)
    if (strcasecmp(n.first, name) == 0) return n.second;
  return -1;
}

HICON sharedIcon(int picture) {
  static std::map<int, HICON>* made = new std::map<int, HICON>;
  const auto it = made->find(picture);
  // The layer's reset empties the icon table: a remembered handle is checked before it is used.
  if (it != made->end()) {
    const Icon* icon = findIcon(it->second);
    if (icon && icon->shared && icon->resource == picture) return it->second;
  }
  Icon icon = draw(picture);
  icon.shared = true;
  icon.resource = picture;
  const HICON handle = addIcon(std::move(icon));
  (*made)[picture] = handle;
  return handle;
}

}  // namespace platform
