// Test helper: a blocking GetMessageA that only a signal from another process can end. The
// signal's handler wakes the loop; the loop's safe point then posts the message that ends the
// wait, as the class library's safe point raises the signal's error.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "platform/runtime/wake.h"
#include "platform/win32.h"
#include "tests/zun/signal_sender.h"

namespace waketest {

inline volatile std::sig_atomic_t signalled = 0;
inline int safePoints = 0;

inline void onSignal(int) {
  signalled = 1;
  wakeMessageLoop();
}

inline void postOnceSignalled() {
  ++safePoints;
  if (signalled) PostMessageA(nullptr, WM_USER, 0, 0);
}

// Blocks in GetMessageA until SIGUSR1 comes; answers how many safe points the loop passed.
inline int safePointsUntilSignalled() {
  struct sigaction action, previous;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onSignal;
  sigaction(SIGUSR1, &action, &previous);
  const MessageLoopSafePoint previousPoint = setMessageLoopSafePoint(postOnceSignalled);
  signalled = 0;
  safePoints = 0;
  SignalSender sender(SIGUSR1, SignalSender::When::Asleep);
  sender.ready();
  MSG msg;
  GetMessageA(&msg, nullptr, 0, 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  setMessageLoopSafePoint(previousPoint);
  sigaction(SIGUSR1, &previous, nullptr);
  return safePoints;
}

}  // namespace waketest
