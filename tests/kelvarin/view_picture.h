// Test helper: a drawing shown in a graphic view, read back pixel by pixel as a picture.
#pragma once

#include <vector>

#include "kelvarin/drawer.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/kelvarin/picture_readers.h"

namespace kt {

// A view of width x height pixels showing the world at scaleX by scaleY pixels a unit, in a window
// of its own.
class ShownView {
 public:
  ShownView(int width, int height, double scaleX, double scaleY) : top_("picture"), width_(width), height_(height) {
    view_ = new CppGraphic(&top_, "view", 0, 1, 1);
    view_->resize(width + 2, height + 2);
    view_->world(0, 0, width / scaleX, height / scaleY);
    top_.show();
  }

  // The icons as the view shows them; they stay the caller's.
  Picture picture(const std::vector<class DrawIcon*>& icons) {
    for (class DrawIcon* icon : icons) view_->addIcon(icon);
    view_->redraw();
    wintest::runUntilIdle();
    Picture picture;
    picture.width = width_, picture.height = height_;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const COLORREF c = wintest::pixel(view_->view()->getHWnd(), x, y);
        picture.pixels.push_back(Rgb{GetRValue(c), GetGValue(c), GetBValue(c)});
      }
    view_->removeAllIcons();
    return picture;
  }

  // Measures texts as this view draws them, as the view printed from does.
  Drawer* drawer() const { return view_->drawer(); }

 private:
  CppTopLevel top_;
  CppGraphic* view_;  // the window's child
  int width_, height_;
};

// The icon in a view of width x height pixels at scale pixels a world unit; the icon stays the
// caller's.
inline Picture viewPictureXY(class DrawIcon* icon, int width, int height, double scale, double scaleY) {
  return ShownView(width, height, scale, scaleY).picture({icon});
}

inline Picture viewPicture(class DrawIcon* icon, int width, int height, double scale) {
  return viewPictureXY(icon, width, height, scale, scale);
}

}  // namespace kt
