// The desktop clipboard through the X11 presenter: the program's text read by another client, and
// another client's text read by the program, with the loss of ownership reported to the owner.
#include "tests/platform/x11_fixture.h"

#include <X11/Xatom.h>

#include <algorithm>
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
// until the test is done with it. Given a piece size, it sends the text in pieces of that size (an
// INCR transfer), as programs send a large text.
class OtherOwner {
 public:
  OtherOwner(const std::string& displayName, std::string utf8, size_t piece = 0) : text_(std::move(utf8)), piece_(piece) {
    display_ = XOpenDisplay(displayName.c_str());
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
    incr_ = XInternAtom(display_, "INCR", False);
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
      if (event.type == PropertyNotify) sendNextPiece(event.xproperty);
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& r = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      reply.xselection.property = None;
      if (r.target == utf8String_ && piece_ > 0) {
        // The requestor's deleting the INCR property asks for the first piece.
        XSelectInput(display_, r.requestor, PropertyChangeMask);
        const long size = static_cast<long>(text_.size());
        XChangeProperty(display_, r.requestor, r.property, incr_, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        requestor_ = r.requestor;
        property_ = r.property;
        sent_ = 0;
        reply.xselection.property = r.property;
      } else if (r.target == utf8String_) {
        XChangeProperty(display_, r.requestor, r.property, utf8String_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
        reply.xselection.property = r.property;
      }
      XSendEvent(display_, r.requestor, False, NoEventMask, &reply);
      XFlush(display_);
    }
  }

  // Each deletion of the property by the requestor asks for the next piece; an empty one ends.
  void sendNextPiece(const XPropertyEvent& event) {
    if (event.window != requestor_ || event.atom != property_ || event.state != PropertyDelete) return;
    const size_t length = std::min(piece_, text_.size() - sent_);
    XChangeProperty(display_, requestor_, property_, utf8String_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text_.data() + sent_), static_cast<int>(length));
    sent_ += length;
    if (length == 0) {
      XSelectInput(display_, requestor_, NoEventMask);
      requestor_ = 0;
    }
    XFlush(display_);
  }

  std::string text_;
  size_t piece_;
  Display* display_ = nullptr;
  ::Window window_ = 0;
  Atom clipboard_ = None, utf8String_ = None, incr_ = None, stop_ = None;
  ::Window requestor_ = 0;
  Atom property_ = None;
  size_t sent_ = 0;
  std::thread thread_;
};

class X11ClipboardTest : public X11Test {
 protected:
  // The CLIPBOARD selection as the peer reads it converted to `target`, following a text sent in
  // pieces to its end; "(none)" when the owner refuses or does not answer within a few round trips.
  std::string paste(const char* target) {
    const ::Window requestor = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(peer_, requestor, PropertyChangeMask);
    const Atom property = XInternAtom(peer_, "PEER_PASTE", False);
    XConvertSelection(peer_, XInternAtom(peer_, "CLIPBOARD", False), XInternAtom(peer_, target, False), property,
                      requestor, CurrentTime);
    std::string text = "(none)";
    XEvent event;
    if (awaitPeerEvent(requestor, SelectionNotify, event) && event.xselection.property == property) {
      Atom type = None;
      text = takePeerProperty(requestor, property, type);
      if (type == XInternAtom(peer_, "INCR", False)) text = pastePieces(requestor, property);
    }
    XDestroyWindow(peer_, requestor);
    return text;
  }

 private:
  bool awaitPeerEvent(::Window requestor, int type, XEvent& event) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      settle();
      if (XCheckTypedWindowEvent(peer_, requestor, type, &event)) return true;
    }
    return false;
  }

  std::string takePeerProperty(::Window requestor, Atom property, Atom& type) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(peer_, requestor, property, 0, 0x7FFFFFFF, True, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    std::string text;
    if (data && format == 8) text.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return text;
  }

  // Each new value of the property is a piece; an empty one ends the text.
  std::string pastePieces(::Window requestor, Atom property) {
    std::string text;
    XEvent event;
    while (awaitPeerEvent(requestor, PropertyNotify, event)) {
      if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
      Atom type = None;
      const std::string piece = takePeerProperty(requestor, property, type);
      if (type == None) continue;
      if (piece.empty()) return text;
      text += piece;
    }
    return "(cut off)";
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

// A large text comes from another program in pieces; the pieces cut through characters, which
// arrive whole all the same.
TEST_F(X11ClipboardTest, ATextSentInPiecesIsReadWhole) {
  std::string large;
  while (large.size() < 100000) large += "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5 ";
  OtherOwner other(x11test::sharedXvfb().name(), large, 4093);
  settle();
  const std::optional<std::string> text = x11_->desktopClipboard()->readText();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), large.size());
  EXPECT_TRUE(*text == large);
}

// A large text goes to another program in pieces, each sent as the reader takes the one before,
// even one larger than a request to the display may carry (the server refused such an answer
// whole, and the reader got an empty text); a small one afterwards goes whole again.
TEST_F(X11ClipboardTest, ALargeTextGoesToAnotherProgramInPieces) {
  HWND window = createOwner();
  platform::DesktopClipboard* clipboard = x11_->desktopClipboard();
  const long units = XExtendedMaxRequestSize(peer_) > 0 ? XExtendedMaxRequestSize(peer_) : XMaxRequestSize(peer_);
  std::string large;
  while (large.size() < static_cast<size_t>(units) * 4 + 1000) large += "Gr\xC3\xBC\xC3\x9F" "e ";
  clipboard->offerText(window, large);
  EXPECT_TRUE(paste("UTF8_STRING") == large);
  clipboard->offerText(window, "small");
  EXPECT_EQ(paste("UTF8_STRING"), "small");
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
