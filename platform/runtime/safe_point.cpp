// The message loop's safe point: kept in the run time, so that the class library can set it
// without linking the message loop.
#include "platform/win32/runtime.h"

namespace {
MessageLoopSafePoint safePoint = nullptr;
}  // namespace

MessageLoopSafePoint setMessageLoopSafePoint(MessageLoopSafePoint hook) {
  const MessageLoopSafePoint previous = safePoint;
  safePoint = hook;
  return previous;
}

void reachMessageLoopSafePoint() {
  if (safePoint) safePoint();
}
