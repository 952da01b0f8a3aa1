// Finding a process's windows as the X11 bench does, on a tree this test builds as window managers
// do: top levels of the root, clients inside frames, clients of other processes, a frame not shown,
// a client iconified and asked back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/platform/x11_xvfb.h"
// Xlib last: its macros would rename names above.
#include "tests/platform/x11_program_windows.h"

namespace {

class Tree {
 public:
  explicit Tree(Display* d) : d_(d) {}
  ::Window window(::Window parent, int x, int y, int width, int height, bool mapped = true) {
    const ::Window w = XCreateSimpleWindow(d_, parent, x, y, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height), 0, 0, 0);
    if (mapped) XMapWindow(d_, w);
    return w;
  }
  // A client: its process and title, and WM_STATE where a window manager took it.
  ::Window client(::Window parent, int x, int y, long pid, const char* title, bool managed, bool mapped = true,
                  long wmState = NormalState) {
    const ::Window w = window(parent, x, y, 100, 60, mapped);
    XChangeProperty(d_, w, XInternAtom(d_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XStoreName(d_, w, title);
    if (managed) {
      long state[2] = {wmState, 0};  // no icon window
      const Atom wmState = XInternAtom(d_, "WM_STATE", False);
      XChangeProperty(d_, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(state), 2);
    }
    return w;
  }

 private:
  Display* d_;
};

// Under a reparenting window manager the root's children are frames, where the bench saw none of
// the program's windows and played no event; each client is found in its frame, placed on the
// root, in the frames' order, and a window inside a client is the client's own.
TEST(ProgramWindows, FoundAtTheRootAndInsideFramesOfAWindowManager) {
  const x11test::PrivateXvfb& server = x11test::sharedXvfb();
  ASSERT_FALSE(server.name().empty()) << server.problem();
  Display* d = XOpenDisplay(server.name().c_str());
  ASSERT_NE(d, nullptr);
  const ::Window root = DefaultRootWindow(d);
  const long mine = 4000001, other = 4000002;
  Tree tree(d);
  // Bottom to top.
  tree.client(root, 10, 10, mine, "bare", false);
  const ::Window frame = tree.window(root, 200, 100, 300, 200);
  const ::Window border = tree.window(frame, 4, 20, 290, 170);
  const ::Window framed = tree.client(border, 2, 3, mine, "framed", true);
  tree.client(framed, 5, 5, mine, "inside the client", false);
  const ::Window otherFrame = tree.window(root, 50, 400, 200, 100);
  tree.client(otherFrame, 0, 0, other, "another process", true);
  const ::Window hiddenFrame = tree.window(root, 600, 10, 200, 100, false);
  tree.client(hiddenFrame, 0, 0, mine, "in a frame not shown", true);
  tree.client(root, 700, 500, mine, "not shown", false, false);
  const ::Window popup = tree.client(root, 30, 40, mine, "popup", false);
  XSync(d, False);

  const std::vector<x11test::ShownWindow> shown = x11test::shownWindowsOf(d, static_cast<pid_t>(mine));
  std::vector<std::string> found;
  for (const x11test::ShownWindow& w : shown)
    found.push_back(w.title + " at " + std::to_string(w.x) + "," + std::to_string(w.y) + " " +
                    std::to_string(w.width) + "x" + std::to_string(w.height));
  EXPECT_EQ(found, (std::vector<std::string>{"bare at 10,10 100x60", "framed at 206,123 100x60", "popup at 30,40 100x60"}));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].id, framed);
  EXPECT_EQ(shown[2].id, popup);
  EXPECT_EQ(x11test::shownWindowsOf(d, static_cast<pid_t>(other)).size(), 1u);
  // Its windows go with the connection.
  XCloseDisplay(d);
}

// A program that minimised itself under a window manager shows no window: the bench waited on
// nothing until its time ended. Its iconified client is found in the unmapped frame (other
// processes' and shown ones are not), and bringing it back asks the manager, which holds the
// root's redirection, both ways: a map request and _NET_ACTIVE_WINDOW.
TEST(ProgramWindows, AnIconifiedClientIsFoundAndAskedBackFromTheWindowManager) {
  const x11test::PrivateXvfb& server = x11test::sharedXvfb();
  ASSERT_FALSE(server.name().empty()) << server.problem();
  Display* manager = XOpenDisplay(server.name().c_str());
  Display* d = XOpenDisplay(server.name().c_str());
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(d, nullptr);
  const long mine = 4000011, other = 4000012;
  Tree tree(d);
  const ::Window root = DefaultRootWindow(d);
  const ::Window iconicFrame = tree.window(root, 10, 10, 120, 90, false);
  const ::Window iconic = tree.client(iconicFrame, 0, 20, mine, "iconified", true, false, IconicState);
  tree.client(tree.window(root, 300, 10, 120, 90, false), 0, 20, other, "another's", true, false, IconicState);
  tree.client(tree.window(root, 300, 300, 120, 90), 0, 20, mine, "shown", true);
  XSync(d, False);
  EXPECT_EQ(x11test::iconicWindowsOf(d, static_cast<pid_t>(mine)), std::vector<::Window>{iconic});
  EXPECT_TRUE(x11test::shownWindowsOf(d, static_cast<pid_t>(other)).empty());

  // A reparenting manager redirects what goes on in its frames as on the root.
  XSelectInput(manager, root, SubstructureRedirectMask);
  XSelectInput(manager, iconicFrame, SubstructureRedirectMask);
  XSync(manager, False);
  x11test::bringBack(d, iconic);
  XSync(d, False);
  XSync(manager, False);
  std::vector<std::string> asked;
  XEvent e;
  while (XPending(manager) > 0) {
    XNextEvent(manager, &e);
    if (e.type == MapRequest && e.xmaprequest.window == iconic) asked.push_back("map");
    if (e.type == ClientMessage && e.xclient.window == iconic &&
        e.xclient.message_type == XInternAtom(manager, "_NET_ACTIVE_WINDOW", False))
      asked.push_back("activate");
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"map", "activate"}));
  // The redirection goes with the manager's connection.
  XCloseDisplay(manager);
  XCloseDisplay(d);
}

}  // namespace
