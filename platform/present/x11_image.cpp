// X11Image: one shared-memory image as large as the window, or XPutImage straight from the surface.
#include "platform/present/x11_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace platform {

// Brings rectangles of a surface to the same place in an X window. pushAll picks one path per call
// through ensureShm, clips each area, then hands it to putShared or putCopied. The shared path
// keeps its image and segment between calls, and putPending_ makes the next call wait before it
// overwrites pixels the server may still be reading. The first failure to set up shared memory
// clears shmWanted_, and from then on the copied path serves each call.
struct X11Image::Segment {
  XShmSegmentInfo info{};
};

X11Image::X11Image(X11Connection& connection) : connection_(connection), shmWanted_(connection.hasShm()) {
  gc_ = XCreateGC(connection_.display(), connection_.root(), 0, nullptr);
}

X11Image::~X11Image() {
  releaseShm();
  XFreeGC(connection_.display(), gc_);
}

// shmImage_ and segment_ are set and cleared together, so testing the image alone tells whether
// there is anything to free.
void X11Image::releaseShm() {
  if (!shmImage_) return;
  Display* d = connection_.display();
  // The server must be done with the segment before it goes.
  XShmDetach(d, &segment_->info);
  XSync(d, False);
  XDestroyImage(shmImage_);
  shmdt(segment_->info.shmaddr);
  delete segment_;
  segment_ = nullptr;
  shmImage_ = nullptr;
  putPending_ = false;
}

bool X11Image::ensureShm(int width, int height) {
  if (!shmWanted_) return false;
  // A larger image serves a smaller surface: 800x600 is kept for 640x480, but 640x700 needs a new
  // one because the height falls short.
  if (shmImage_ && shmImage_->width >= width && shmImage_->height >= height) return true;
  releaseShm();
  Display* d = connection_.display();
  auto* segment = new Segment;
  XImage* image = XShmCreateImage(d, static_cast<Visual*>(connection_.visual()), static_cast<unsigned>(connection_.depth()), ZPixmap,
                                  nullptr, &segment->info, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
  if (image) {
    // The size comes from bytes_per_line, since Xlib decides the row padding.
    segment->info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height,
                                 IPC_CREAT | 0600);
  }
  // putShared writes four bytes per pixel, so any other pixel size also ends the use of shared
  // memory.
  if (!image || segment->info.shmid < 0 || image->bits_per_pixel != 32) {
    if (image) XDestroyImage(image);
    if (image && segment->info.shmid >= 0) shmctl(segment->info.shmid, IPC_RMID, nullptr);
    delete segment;
    shmWanted_ = false;
    return false;
  }
  segment->info.shmaddr = image->data = static_cast<char*>(shmat(segment->info.shmid, nullptr, 0));
  segment->info.readOnly = False;
  const bool attached = segment->info.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(d, &segment->info);
  // The server must have handled the attach before the id is marked for removal, as attaching to a
  // removed id is not portable.
  XSync(d, False);
  // Marked for removal at once: the segment then goes when both sides detach, even after a crash.
  shmctl(segment->info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (segment->info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment->info.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    delete segment;
    shmWanted_ = false;
    return false;
  }
  shmImage_ = image;
  segment_ = segment;
  return true;
}

void X11Image::pushAll(XId window, const Surface& surface, const std::vector<RECT>& areas) {
  const bool shared = ensureShm(surface.width, surface.height);
  if (shared && putPending_) {
    // One wait covers the whole call; the puts below do not wait for each other.
    XSync(connection_.display(), False);
    putPending_ = false;
  }
  for (const RECT& area : areas) {
    // On a 640x480 surface the area {-5, 10, 50, 700} becomes {0, 10, 50, 480}.
    const RECT r{std::max<LONG>(0, area.left), std::max<LONG>(0, area.top), std::min<LONG>(surface.width, area.right),
                 std::min<LONG>(surface.height, area.bottom)};
    // An empty or inverted rectangle must stop here, because the widths below are cast to
    // unsigned.
    if (r.right <= r.left || r.bottom <= r.top) continue;
    if (shared)
      putShared(window, surface, r);
    else
      putCopied(window, surface, r);
  }
}

void X11Image::putShared(XId window, const Surface& surface, const RECT& r) {
  const size_t width = static_cast<size_t>(r.right - r.left);
  // The two strides differ when the image is wider than the surface. With an 800 pixel image and a
  // 640 pixel surface, row 2 at left 10 goes from pixel 1290 to byte 6440.
  for (LONG y = r.top; y < r.bottom; ++y)
    std::memcpy(shmImage_->data + static_cast<size_t>(y) * static_cast<size_t>(shmImage_->bytes_per_line) +
                    static_cast<size_t>(r.left) * 4,
                &surface.pixels[static_cast<size_t>(y) * static_cast<size_t>(surface.width) + static_cast<size_t>(r.left)],
                width * 4);
  // False asks for no completion event, so XSync in pushAll is what tells that the server has
  // finished reading.
  XShmPutImage(connection_.display(), window, gc_, shmImage_, static_cast<int>(r.left), static_cast<int>(r.top),
               static_cast<int>(r.left), static_cast<int>(r.top), static_cast<unsigned>(width),
               static_cast<unsigned>(r.bottom - r.top), False);
  putPending_ = true;
}

// Without shared memory the surface's own pixels are the image: Xlib copies them into the request.
void X11Image::putCopied(XId window, const Surface& surface, const RECT& r) {
  Display* d = connection_.display();
  // The image only borrows the surface's pixels; the const_cast is there for Xlib's signature, and
  // XPutImage just reads them.
  XImage* image = XCreateImage(d, static_cast<Visual*>(connection_.visual()), static_cast<unsigned>(connection_.depth()), ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(surface.pixels.data())),
                               static_cast<unsigned>(surface.width), static_cast<unsigned>(surface.height), 32,
                               surface.width * 4);
  if (!image) return;
  XPutImage(d, window, gc_, image, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.left),
            static_cast<int>(r.top), static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
  // XDestroyImage would otherwise free the pixels, which belong to the surface's vector.
  image->data = nullptr;
  XDestroyImage(image);
}

}  // namespace platform
