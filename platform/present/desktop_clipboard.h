// The desktop's clipboard as the layer's clipboard module uses it; a presenter without one answers null.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/user.h"

namespace platform {

class DesktopClipboard {
 public:
  virtual ~DesktopClipboard() = default;
  // Makes the program the owner of the desktop's clipboard with `text` (system text, "\r\n" line
  // ends). `owner` hears WM_DESTROYCLIPBOARD when another program takes the clipboard.
  virtual void offerText(HWND owner, const std::string& text) = 0;
  virtual bool ownsClipboard() const = 0;
  // The clipboard's text (system text, "\r\n" line ends): the program's own while it owns it;
  // nullopt when there is none or its owner did not answer within a bounded wait.
  virtual std::optional<std::string> readText() = 0;
};

}  // namespace platform
