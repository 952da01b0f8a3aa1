// The layer's system cursors as X cursor-font cursors, created once and defined on the windows.
#pragma once

#include <map>

#include "platform/present/x11_connection.h"

namespace platform {

class X11Cursors {
 public:
  explicit X11Cursors(X11Connection& connection) : connection_(connection) {}
  ~X11Cursors();
  X11Cursors(const X11Cursors&) = delete;
  X11Cursors& operator=(const X11Cursors&) = delete;

  // The X cursor of an IDC_* number (the arrow for 0 or an unknown one).
  XId cursorFor(int cursorId);
  // The cursor-font shape of an IDC_* number.
  static unsigned shapeOf(int cursorId);

 private:
  X11Connection& connection_;
  std::map<unsigned, XId> fontCursors_;
};

}  // namespace platform
