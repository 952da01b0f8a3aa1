// Pushing a top level's surface pixels into its X window: MIT-SHM where possible, XPutImage otherwise.
#pragma once

#include <vector>

#include "platform/gdi/surface.h"
#include "platform/present/x11_connection.h"
#include "platform/win32/types.h"

struct _XImage;
struct _XGC;

namespace platform {

class X11Image {
 public:
  explicit X11Image(X11Connection& connection);
  ~X11Image();
  X11Image(const X11Image&) = delete;
  X11Image& operator=(const X11Image&) = delete;

  // Copies `area` (surface pixels, clipped to the surface) of `surface` to the same place in `window`.
  void push(XId window, const Surface& surface, const RECT& area) { pushAll(window, surface, {area}); }
  // The same for several areas of one state of the surface, with one wait for the server in all.
  void pushAll(XId window, const Surface& surface, const std::vector<RECT>& areas);
  bool usesShm() const { return shmWanted_; }

 private:
  bool ensureShm(int width, int height);
  // One area, already clipped to the surface, through the shared segment or copied into the request.
  void putShared(XId window, const Surface& surface, const RECT& area);
  void putCopied(XId window, const Surface& surface, const RECT& area);
  void releaseShm();

  X11Connection& connection_;
  _XGC* gc_ = nullptr;
  bool shmWanted_;
  _XImage* shmImage_ = nullptr;
  // The segment (XShmSegmentInfo) lives in the source file; Xlib's type needs its headers.
  struct Segment;
  Segment* segment_ = nullptr;
  // A put the server may still be reading from the segment: wait before writing it again with a
  // later state of the surface. Areas of one state may share pixels: they write the same values.
  bool putPending_ = false;
};

}  // namespace platform
