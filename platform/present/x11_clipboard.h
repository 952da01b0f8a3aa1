// The CLIPBOARD selection: owned and answered while the program holds the clipboard, read on request.
#pragma once

#include <vector>

#include "platform/present/desktop_clipboard.h"
#include "platform/present/x11_connection.h"

union _XEvent;

namespace platform {

class X11Clipboard : public DesktopClipboard {
 public:
  explicit X11Clipboard(X11Connection& connection);
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  void offerText(HWND owner, const std::string& text) override;
  bool ownsClipboard() const override { return owned_; }
  std::optional<std::string> readText() override;

  // Answers requests for the selection and notices its loss; false for events it does not take.
  bool handleEvent(_XEvent& event);

  // How long readText waits for another program to answer, or for the next piece of a text sent
  // in pieces (milliseconds of real time), and the largest text it takes.
  static constexpr int kReadTimeoutMs = 1000;
  static constexpr size_t kLargestReadBytes = size_t{256} << 20;
  // The largest text answered in one property; a larger one goes in pieces of this size.
  static constexpr size_t kPieceBytes = size_t{256} << 10;

 private:
  void answerRequest(_XEvent& event);
  bool putText(XId requestor, XId property, XId type, const std::string& text);
  size_t pieceBytes() const;
  bool sendNextPiece(const _XEvent& event);
  bool dropTransfer(XId requestor);
  std::optional<std::string> convert(XId target);
  std::optional<std::string> takeProperty(XId& type);
  std::optional<std::string> readPieces();
  bool awaitEvent(int type, _XEvent& event);

  X11Connection& connection_;
  // An unmapped window that owns the selection and receives the converted text.
  XId window_ = 0;
  bool owned_ = false;
  HWND owner_ = nullptr;
  std::string text_;
  // Texts being sent in pieces, one per requestor window, each with what went out so far.
  struct Transfer {
    XId requestor, property, type;
    std::string text;
    size_t sent;
  };
  std::vector<Transfer> transfers_;
};

}  // namespace platform
