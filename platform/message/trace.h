// The message trace: every message sent, posted and dispatched, in order, when a test asks for it.
#pragma once

#include <vector>

#include "platform/win32/user.h"

namespace platform {

enum class MessageEvent { Sent, Posted, Dispatched };

struct TracedMessage {
  MessageEvent event;
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

void traceMessage(MessageEvent event, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void setMessageTracing(bool on);
std::vector<TracedMessage> takeTracedMessages();

}  // namespace platform
