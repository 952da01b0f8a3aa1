// The CLIPBOARD selection: owned and answered while the program holds the clipboard, read on request.
#pragma once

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

  // How long readText waits for another program to answer (milliseconds of real time).
  static constexpr int kReadTimeoutMs = 1000;

 private:
  void answerRequest(_XEvent& event);
  std::optional<std::string> convert(XId target);

  X11Connection& connection_;
  // An unmapped window that owns the selection and receives the converted text.
  XId window_ = 0;
  bool owned_ = false;
  HWND owner_ = nullptr;
  std::string text_;
};

}  // namespace platform
