// Test helper: a drawing shown in a graphic view, read back pixel by pixel as a picture.
#pragma once

#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/kelvarin/picture_readers.h"

namespace kt {

// The icon in a view of width x height pixels at scale pixels a world unit; the icon stays the
// caller's.
inline Picture viewPictureXY(class DrawIcon* icon, int width, int height, double scale, double scaleY) {
  CppTopLevel top("picture");
  CppGraphic* view = new CppGraphic(&top, "view", 0, 1, 1);
  view->resize(width + 2, height + 2);
  view->world(0, 0, width / scale, height / scaleY);
  view->addIcon(icon);
  top.show();
  view->redraw();
  wintest::runUntilIdle();
  Picture picture;
  picture.width = width, picture.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = wintest::pixel(view->view()->getHWnd(), x, y);
      picture.pixels.push_back(Rgb{GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  view->removeAllIcons();
  return picture;
}

inline Picture viewPicture(class DrawIcon* icon, int width, int height, double scale) {
  return viewPictureXY(icon, width, height, scale, scale);
}

}  // namespace kt
