// Signals sent to the program and faults that cannot be unwound: what the user sees, and how the
// program ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <functional>

#include "platform/win32/runtime.h"
#include "raised.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

struct SentSignal {
  int signal;
  const char* message;
};
const SentSignal kSentSignals[] = {
    {SIGTERM, "[SYSERR] System Signal (Terminal Interrupt): "},
    {SIGINT, "[SYSERR] System Signal (Interrupt): "},
    {SIGSEGV, "[SYSERR] System Signal (Segment Violation): "},
    {SIGFPE, "[SYSERR] System Signal (Floating Exception): "},
};

struct SafePoint {
  const char* name;
  std::function<void()> reach;
};

// A sent signal is only noted where it arrives; the next safe point raises it, once.
TEST(SentSignals, AreRaisedWithTheirOwnNameAtTheNextSafePoint) {
  const String live("live");
  OrderedCltn sequence;
  const SafePoint points[] = {
      {"a message loop step", [] { reachMessageLoopSafePoint(); }},
      {"checkObject", [&live] { checkObject(&live, "test", 0); }},
      // Its check of an object checked just before needs no call, yet it is a safe point too.
      {"an add to a sequence", [&] { sequence.add(const_cast<String*>(&live)); }},
  };
  for (const SafePoint& point : points) {
    for (const SentSignal& sent : kSentSignals) {
      const Raised atSending = raisedBy([&] { kill(getpid(), sent.signal); });
      EXPECT_FALSE(atSending.thrown) << sent.message;
      const Raised r = raisedBy(point.reach);
      EXPECT_EQ(r.code, SYSERR) << point.name << " " << sent.signal;
      EXPECT_EQ(r.severity, FATAL_SEVERITY) << point.name << " " << sent.signal;
      EXPECT_EQ(r.message, sent.message) << point.name;
      EXPECT_FALSE(raisedBy(point.reach).thrown) << "raised twice at " << point.name;
    }
  }
}

// While an error is being handled the noted signal waits, so that it is not mistaken for a second
// error of that handling.
TEST(SentSignals, WaitWhileAnErrorIsBeingHandled) {
  const String live("live");
  try {
    ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "String", "at", 5);
  } catch (QorException* e) {
    raise(SIGTERM);
    EXPECT_FALSE(raisedBy([&] { checkObject(&live, "catch", 0); }).thrown);
    delete e;
  }
  EXPECT_EQ(raisedBy([&] { checkObject(&live, "after", 0); }).message,
            "[SYSERR] System Signal (Terminal Interrupt): ");
}

using SignalsDeathTest = testing::Test;

__attribute__((noinline)) void abortLikeTheRunTime() { std::abort(); }

// Each of these cannot wait for a safe point: the handler reports and ends the program itself.
TEST(SignalsDeathTest, WhatCannotWaitEndsTheProgramWithItsLine) {
  EXPECT_EXIT(
      {
        kill(getpid(), SIGTERM);
        kill(getpid(), SIGTERM);
      },
      testing::ExitedWithCode(1), "\nFATAL \\[SYSERR\\] System Signal \\(Terminal Interrupt\\): \n$");
  EXPECT_EXIT(abortLikeTheRunTime(), testing::ExitedWithCode(1),
              "\nFATAL \\[SYSERR\\] System Signal \\(Program sent an abort\\(\\)\\): \n$");
  EXPECT_EXIT(std::terminate(), testing::ExitedWithCode(1), "System Signal \\(Program sent an abort\\(\\)\\)");
}

// Called through a pointer so that neither the compiler nor the sanitizers see the null argument.
size_t (*volatile lengthOf)(const char*) = std::strlen;
const char* volatile noText = nullptr;

volatile int unreachableDepth = -1;
__attribute__((noinline)) int descend(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == unreachableDepth) return 0;
  return descend(depth + 1) + frame[0];
}

TEST(SignalsDeathTest, AFaultThatCannotBeUnwoundEndsTheProgramNamingItsSignal) {
  EXPECT_EXIT(lengthOf(noText), testing::ExitedWithCode(1),
              "\nFATAL \\[SYSERR\\] C Exception \\(EXCEPTION_ACCESS_VIOLATION\\): SIGSEGV\n$");
  EXPECT_EXIT(descend(0), testing::ExitedWithCode(1),
              "\nFATAL \\[SYSERR\\] C Exception \\(EXCEPTION_STACK_OVERFLOW\\): SIGSEGV\n$");
}

}  // namespace
