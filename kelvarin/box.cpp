// CppBox: the first stacking and the re-stacking on resize.
#include "kelvarin/box.h"

#include <algorithm>

#include "zun/orderedc.h"

// Stacks child widgets in a row or a column, as horizontal_ says. The first stacking, in manage,
// derives the box's size from the children; after that a resize works the other way and fits the
// children's cross size to the box.
QOR_DEFINE_CLASS(CppBox, CppComposite, 1, QOR_READERS(CppBox), nullptr)

namespace {

constexpr int kMargin = 2;
constexpr int kSpacing = 4;
constexpr int kRestackSpacing = 2;
// The cross size a re-stacked child loses to the margins.
constexpr int kCrossLoss = 6;

}  // namespace

CppBox::CppBox(CppWidget* parent, const char* name, int flag) : CppComposite(parent, name, flag) {
  createWindow("QorWindow", name, static_cast<int>(WS_CHILD | WS_VISIBLE), 0, 0, CW_USEDEFAULT, CW_USEDEFAULT);
}

CppBox::CppBox() : CppComposite(nullptr, "CppBox", 1) { illegalMethod("creator"); }

// Example for a column of children 50 x 20 and 70 x 30: they are put at y 2 and 26, the box
// becomes 76 x 60, and both children end up 70 wide.
void CppBox::manage() {
  int x = kMargin, y = kMargin, maxWidth = 0, maxHeight = 0;
  const int count = static_cast<int>(children()->size());
  for (int i = 0; i < count; ++i) {
    CppWidget* c = child(i);
    // Done before the child is measured, so that a size it takes on while being managed counts.
    manageChild(c);
    int cx, cy, w, h;
    c->widgetRect(cx, cy, w, h);
    c->moveTo(x, y);
    if (horizontal_) {
      x += w + kSpacing;
      maxHeight = std::max(maxHeight, h);
    } else {
      y += h + kSpacing;
      maxWidth = std::max(maxWidth, w);
    }
  }
  if (horizontal_) {
    x -= kSpacing;
    y += maxHeight;
  } else {
    x += maxWidth;
    y -= kSpacing;
  }
  CppWidget::resize(x + kSpacing, y + kSpacing);
  // A second pass, since the largest cross size is known only after the first.
  for (int i = 0; i < count; ++i) {
    CppWidget* c = child(i);
    if (horizontal_)
      c->setHeight(maxHeight);
    else
      c->setWidth(maxWidth);
  }
  setManaged(1);
}

void CppBox::resize(int width, int height) {
  CppWidget::resize(width, height);
  if (isManaged()) restack();
}

// Keeps each child's length and returns the position after the last one, spacing included: widths
// 20 and 30 give 56, and no children give 2.
int CppBox::restack() {
  int at = kMargin;
  int bx, by, boxWidth, boxHeight;
  CppWidget::widgetRect(bx, by, boxWidth, boxHeight);
  const int count = static_cast<int>(children()->size());
  for (int i = 0; i < count; ++i) {
    CppWidget* c = child(i);
    // Skipped widgets keep their geometry and take up no room.
    if (!c->isChild()) continue;
    int cx, cy, w, h;
    c->widgetRect(cx, cy, w, h);
    if (horizontal_) {
      c->setGeometry(at, kMargin, w, boxHeight - kCrossLoss);
      at += w + kRestackSpacing;
    } else {
      c->setGeometry(kMargin, at, boxWidth - kCrossLoss, h);
      at += h + kRestackSpacing;
    }
  }
  return at;
}

void CppBox::fitToChildren() {
  // The base class's resize is used below because the children are already placed; the box's own
  // would stack them again.
  const int length = restack();
  if (horizontal_)
    CppWidget::resize(length, height());
  else
    CppWidget::resize(width(), length);
  redraw(1);
}
