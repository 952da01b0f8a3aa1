// The desktop clipboard through the X11 presenter: the program's text read by another client, and
// another client's text read by the program, with the loss of ownership reported to the owner.
#include "tests/platform/x11_fixture.h"

#include <X11/Xatom.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/present/desktop_clipboard.h"
#include "platform/win32.h"

namespace {

int destroyedClipboard = 0;

LRESULT CALLBACK owner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROYCLIPBOARD) ++destroyedClipboard;
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND createOwner() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = owner;
  wc.lpszClassName = "X11ClipboardOwner";
  RegisterClassA(&wc);
  destroyedClipboard = 0;
  return CreateWindowExA(0, "X11ClipboardOwner", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                         nullptr);
}

// Another program that owns CLIPBOARD with UTF-8 text and answers requests on its own thread,
// until the test is done with it.
class OtherOwner {
 public:
  OtherOwner(const std::string& displayName, std::string utf8) : text_(std::move(utf8)) {
    display_ = XOpenDisplay(displayName.c_str());
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
    stop_ = XInternAtom(display_, "QOR_TEST_STOP", False);
    XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    XSync(display_, False);
    thread_ = std::thread([this] { serve(); });
  }
  ~OtherOwner() {
    Display* d = XOpenDisplay(DisplayString(display_));
    XEvent stop{};
    stop.xclient.type = ClientMessage;
    stop.xclient.window = window_;
    stop.xclient.message_type = stop_;
    stop.xclient.format = 32;
    XSendEvent(d, window_, False, NoEventMask, &stop);
    XCloseDisplay(d);
    thread_.join();
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

 private:
  void serve() {
    for (;;) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ClientMessage && event.xclient.message_type == stop_) return;
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& r = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      reply.xselection.property = None;
      if (r.target == utf8String_) {
        XChangeProperty(display_, r.requestor, r.property, utf8String_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
        reply.xselection.property = r.property;
      }
      XSendEvent(display_, r.requestor, False, NoEventMask, &reply);
      XFlush(display_);
    }
  }

  std::string text_;
  Display* display_ = nullptr;
  ::Window window_ = 0;
  Atom clipboard_ = None, utf8String_ = None, stop_ = None;
  std::thread thread_;
};

class X11ClipboardTest : public X11Test {
 protected:
  // The CLIPBOARD selection as the peer reads it converted to `target`; "(none)" when the owner
  // refuses or does not answer within a few round trips.
  std::string paste(const char* target) {
    const ::Window requestor = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(peer_, "PEER_PASTE", False);
    XConvertSelection(peer_, XInternAtom(peer_, "CLIPBOARD", False), XInternAtom(peer_, target, False), property,
                      requestor, CurrentTime);
    std::string text = "(none)";
    XEvent notify;
    bool answered = false;
    for (int attempt = 0; attempt < 20 && !answered; ++attempt) {
      settle();
      answered = XCheckTypedWindowEvent(peer_, requestor, SelectionNotify, &notify);
    }
    if (answered && notify.xselection.property == property) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(peer_, requestor, property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                         &data);
      if (data) {
        text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
      }
    }
    XDestroyWindow(peer_, requestor);
    return text;
  }
};

TEST_F(X11ClipboardTest, TextCopiedInTheProgramIsReadByAnotherClient) {
  HWND window = createOwner();
  platform::DesktopClipboard* clipboard = x11_->desktopClipboard();
  ASSERT_NE(clipboard, nullptr);
  clipboard->offerText(window, "Caf\xE9 \x80\r\nline two");
  EXPECT_TRUE(clipboard->ownsClipboard());
  EXPECT_EQ(paste("UTF8_STRING"), "Caf\xC3\xA9 \xE2\x82\xAC\nline two");
  EXPECT_EQ(paste("STRING"), "Caf\xE9 ?\nline two");
}

TEST_F(X11ClipboardTest, TextOfAnotherClientIsReadAndItsOwnershipEndsOurs) {
  HWND window = createOwner();
  platform::DesktopClipboard* clipboard = x11_->desktopClipboard();
  clipboard->offerText(window, "ours");
  {
    OtherOwner other(x11test::sharedXvfb().name(), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\nend \xE2\x98\x83");
    settle();
    EXPECT_EQ(destroyedClipboard, 1);
    EXPECT_FALSE(clipboard->ownsClipboard());
    const std::optional<std::string> text = clipboard->readText();
    ASSERT_TRUE(text.has_value());
    // The UTF-8 arrives byte for byte, the snowman too; line ends become CR LF.
    EXPECT_EQ(*text, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\r\nend \xE2\x98\x83");
  }
  EXPECT_TRUE(IsWindow(window));
}

// Copy and paste as the program does them, with the Win32 calls, against another X client.
TEST_F(X11ClipboardTest, Win32CallsCopyToAndPasteFromAnotherClient) {
  HWND window = createOwner();
  const char copied[] = "Se\xF1or \x80" "1\r\nzwei";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof copied);
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), copied, sizeof copied);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(window));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(paste("UTF8_STRING"), "Se\xC3\xB1or \xE2\x82\xAC" "1\nzwei");

  OtherOwner other(x11test::sharedXvfb().name(), "Stra\xC3\x9F" "e \xE2\x82\xAC" "2\ndrei");
  settle();
  EXPECT_EQ(destroyedClipboard, 1);
  ASSERT_TRUE(OpenClipboard(window));
  const HANDLE pasted = GetClipboardData(CF_TEXT);
  ASSERT_NE(pasted, nullptr);
  const std::string text = static_cast<const char*>(GlobalLock(pasted));
  GlobalUnlock(pasted);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(text, "Stra\xC3\x9F" "e \xE2\x82\xAC" "2\r\ndrei");
}

}  // namespace
