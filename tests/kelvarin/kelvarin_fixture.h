// Small widgets and helpers the toolkit's tests share.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvarin/composit.h"
#include "kelvarin/loop.h"
#include "kelvarin/primitiv.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "zun/cback.h"
#include "zun/qorexcep.h"

namespace kt {

// A child window of the given size that may take the focus and keeps a font as controls do.
class Pane : public CppPrimitive {
 public:
  Pane(CppWidget* parent, const char* name, int width = 40, int height = 20, int focusable = 1)
      : CppPrimitive(parent, name, 0) {
    createWindow("QorWindow", name, WS_CHILD | WS_VISIBLE, 0, 0, width, height);
    setTraversalOn(focusable);
  }

 protected:
  LRESULT handleMessage(const WidgetMessage& m) override {
    if (m.message == WM_SETFONT) return font_ = static_cast<WPARAM>(m.wParam), 0;
    if (m.message == WM_GETFONT) return static_cast<LRESULT>(font_);
    return CppPrimitive::handleMessage(m);
  }

 private:
  WPARAM font_ = 0;
};

// A composite with a child window of its own.
class Box : public CppComposite {
 public:
  Box(CppWidget* parent, const char* name, int width = 200, int height = 100) : CppComposite(parent, name, 0) {
    createWindow("QorWindow", name, WS_CHILD | WS_VISIBLE, 0, 0, width, height);
  }
};

// What a stream receives while it lives.
class StreamCapture {
 public:
  explicit StreamCapture(std::ostream& stream) : stream_(stream), old_(stream.rdbuf(text_.rdbuf())) {}
  ~StreamCapture() { stream_.rdbuf(old_); }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;
  std::string text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::ostringstream text_;
  std::streambuf* old_;
};

class ErrCapture : public StreamCapture {
 public:
  ErrCapture() : StreamCapture(std::cerr) {}
};

class OutCapture : public StreamCapture {
 public:
  OutCapture() : StreamCapture(std::cout) {}
};

// A widget's rectangle in its parent, as widgetRect answers it.
struct Rect {
  int x, y, width, height;
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

inline Rect rectOf(CppWidget* w) {
  Rect r{};
  w->widgetRect(r.x, r.y, r.width, r.height);
  return r;
}

// Runs f, which must raise; answers the error code (the exception is deleted).
template <typename F>
int raisedCode(F f) {
  try {
    f();
  } catch (QorException* e) {
    const int code = e->code();
    delete e;
    return code;
  }
  return -1;
}

// The reasons of the firings recorded by recordReason, in order.
inline std::vector<std::string>& firedReasons() {
  static std::vector<std::string> reasons;
  return reasons;
}
inline int recordReason(Cback& cb) {
  firedReasons().push_back(cb.reason().chars());
  return 0;
}

// Runs loop steps of the toolkit (with its accelerator step) while anything is waiting.
inline void drain() { processPendingEvents(); }

}  // namespace kt
