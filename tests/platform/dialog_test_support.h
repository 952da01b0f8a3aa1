// Test helper for the system dialogs: input given once the dialog waits for the user.
#pragma once

#include <memory>

#include "platform/testing.h"
#include "platform/win32.h"

// Presses a key the first time the dialog waits for the user.
inline void pressWhenIdle(BYTE key) {
  auto pressed = std::make_shared<bool>(false);
  wintest::setIdleHandler([key, pressed]() {
    if (*pressed) return false;
    *pressed = true;
    wintest::pressKey(key);
    return true;
  });
}
