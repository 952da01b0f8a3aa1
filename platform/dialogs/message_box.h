// Message boxes: a caption, a text, an icon and a row of buttons, answered in a modal loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace platform {

// The buttons of a box type, in the order shown, as dialog results.
std::vector<int> messageBoxButtons(UINT type);
// The answer to closing the box or pressing Escape; 0 when the box cannot be closed that way.
int messageBoxCloseAnswer(UINT type);
// The label of a button result ("OK", "&Yes", ...).
const char* messageBoxLabel(int result);

// Tests may answer boxes without showing them; null shows them again. Answers the responder it
// replaces, so that a test may pass boxes on to it.
using MessageBoxResponder = std::function<int(const std::string& text, const std::string& caption, UINT type)>;
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder);

}  // namespace platform
