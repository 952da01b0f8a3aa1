// CppWidget cursors: inherited from the parent while a child has none, chosen by X cursor names.
#include <cstring>

#include "kelvarin/widget.h"
#include "zun/str.h"

namespace {

struct NamedCursor {
  const char* name;
  LPCSTR cursor;
};

// Names the X version used; any other name shows the cross.
const NamedCursor kCursors[] = {
    {"watch", IDC_WAIT},
    {"hand2", IDC_UPARROW},
    {"fleur", IDC_SIZEALL},
    {"top_left_corner", IDC_SIZENWSE},
    {"bottom_right_corner", IDC_SIZENWSE},
    {"top_right_corner", IDC_SIZENESW},
    {"bottom_left_corner", IDC_SIZENESW},
    {"top_side", IDC_SIZENS},
    {"bottom_side", IDC_SIZENS},
    {"left_side", IDC_SIZEWE},
    {"right_side", IDC_SIZEWE},
    {"pirate", IDC_NO},
};

LPCSTR systemCursorFor(const char* name) {
  for (const NamedCursor& c : kCursors) {
    if (std::strcmp(c.name, name) == 0) return c.cursor;
  }
  return IDC_CROSS;
}

}  // namespace

HCURSOR CppWidget::setCursor(HCURSOR newCursor) {
  HCURSOR previous = cursor_;
  cursor_ = newCursor;
  applyCursor();
  return previous;
}

HCURSOR CppWidget::setCursorByName(const String& name) {
  if (name.length() == 0) {
    if (!cursor_) applyCursor();
    return cursor_;
  }
  return setCursor(LoadCursorA(nullptr, systemCursorFor(name.chars())));
}

void CppWidget::applyCursor() {
  if (cursor_) {
    SetCursor(cursor_);
  } else if (isChild() && parent_) {
    parent_->applyCursor();
  } else {
    cursor_ = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(cursor_);
  }
}
