// The peer of the program's first window in startup.sh: a bare Xlib program that opens a window
// titled "Bare Xlib Window" with a menu-bar-like band, a frame and a line of text, draws it on
// each expose and waits.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 400, 300, 1,
                                            BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, "Bare Xlib Window");
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  const Colormap colours = DefaultColormap(display, screen);
  XColor grey, blue, exact;
  XAllocNamedColor(display, colours, "grey80", &grey, &exact);
  XAllocNamedColor(display, colours, "navy", &blue, &exact);
  const char* text = "File  Edit  View";
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != Expose || event.xexpose.count != 0) continue;
    XSetForeground(display, gc, grey.pixel);
    XFillRectangle(display, window, gc, 0, 0, 400, 20);
    XSetForeground(display, gc, blue.pixel);
    XFillRectangle(display, window, gc, 10, 30, 380, 250);
    XSetForeground(display, gc, BlackPixel(display, screen));
    XDrawString(display, window, gc, 6, 14, text, static_cast<int>(std::strlen(text)));
  }
}
