// Signals sent to the program and faults that cannot be unwound: what the user sees, and how the
// program ends. A sent signal ends the program, so each case runs in a child process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <sstream>
#include <string>

#include "platform/runtime/abrupt_end.h"
#include "platform/runtime/clock.h"
#include "platform/win32/runtime.h"
#include "tests/zun/signal_sender.h"
#include "zun/error.h"
#include "zun/library.h"
#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/storetext.h"
#include "zun/str.h"

namespace {

struct SentSignal {
  int signal;
  const char* text;
  const char* name;
};
const SentSignal kSentSignals[] = {
    {SIGTERM, "Termination Request", "SIGTERM"},
    {SIGINT, "Terminal Interrupt", "SIGINT"},
    {SIGHUP, "Hangup", "SIGHUP"},
};

std::string caughtLine(const SentSignal& sent) {
  return std::string("caught \\[SYSERR\\] System Signal \\(") + sent.text + "\\): \n";
}

// A catcher that reports the error and deletes it, as the program's loops do; the program must
// not carry on past it.
[[noreturn]] void catchAndCarryOn(const std::function<void()>& reach) {
  try {
    reach();
  } catch (QorException* e) {
    std::fprintf(stderr, "caught %s\n", e->text());
    delete e;
  }
  std::fprintf(stderr, "carried on\n");
  std::exit(0);
}

struct SafePoint {
  const char* name;
  std::function<void()> reach;
};

using SentSignalsDeathTest = testing::Test;

// A sent signal is only noted where it arrives; the next safe point raises its error, and once
// its catcher has handled it the program ends as killed by the signal.
TEST(SentSignalsDeathTest, AreRaisedAtTheNextSafePointThenEndTheProgram) {
  static const String live("live");
  static OrderedCltn sequence;
  const SafePoint points[] = {
      {"a message loop step", [] { reachMessageLoopSafePoint(); }},
      {"checkObject", [] { checkObject(&live, "test", 0); }},
      // Its check of an object checked just before needs no call, yet it is a safe point too.
      {"an add to a sequence", [] { sequence.add(const_cast<String*>(&live)); }},
  };
  for (const SafePoint& point : points) {
    for (const SentSignal& sent : kSentSignals) {
      EXPECT_EXIT(
          {
            kill(getpid(), sent.signal);
            std::fprintf(stderr, "noted\n");
            catchAndCarryOn(point.reach);
          },
          testing::KilledBySignal(sent.signal), "^noted\n" + caughtLine(sent) + signalEndLine(sent.text, sent.name))
          << point.name;
    }
  }
}

// The exit hook runs once, as ordinary code, before a sent signal ends the program: the safe
// points and caught errors of its library calls do not cut it short, and its own error is dropped.
TEST(SentSignalsDeathTest, RunTheExitHookOnceBeforeTheEnd) {
  static const String live("live");
  EXPECT_EXIT(
      {
        setSignalExitHook([] {
          checkObject(&live, "hook", 0);
          try {
            ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "String", "at", 5);
          } catch (QorException* e) {
            delete e;
          }
          std::fprintf(stderr, "hook ran\n");
          ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "String", "at", 6);
        });
        raise(SIGHUP);
        catchAndCarryOn([] { checkObject(&live, "test", 0); });
      },
      testing::KilledBySignal(SIGHUP), "^" + caughtLine(kSentSignals[2]) + "hook ran\n" + signalEndLine("Hangup", "SIGHUP"));
}

// The platform's abrupt end (the display has gone) runs the same hook, after its own line and as
// ordinary code, and ends with its exit code: no signal's line, no second run of the hook.
TEST(SentSignalsDeathTest, TheAbruptEndRunsTheExitHookOnceAfterItsLine) {
  static const String live("live");
  EXPECT_EXIT(
      {
        setSignalExitHook([] {
          checkObject(&live, "hook", 0);
          std::fprintf(stderr, "hook ran\n");
          platform::endProgramAbruptly("ended again", 2);
        });
        platform::endProgramAbruptly("display gone", 1);
      },
      testing::ExitedWithCode(2), "^display gone\nhook ran\nended again\n$");
}

// While an error is being handled the noted signal waits, so that it is not mistaken for a second
// error of that handling.
TEST(SentSignalsDeathTest, WaitWhileAnErrorIsBeingHandled) {
  static const String live("live");
  EXPECT_EXIT(
      {
        try {
          ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "String", "at", 5);
        } catch (QorException* e) {
          raise(SIGTERM);
          checkObject(&live, "catch", 0);
          std::fprintf(stderr, "waited\n");
          delete e;
        }
        catchAndCarryOn([] { checkObject(&live, "after", 0); });
      },
      testing::KilledBySignal(SIGTERM), "^waited\n" + caughtLine(kSentSignals[0]) + signalEndLine("Termination Request", "SIGTERM"));
}

// A catch-all that drops the signal's error without handling it: the next safe point, or the next
// error, ends the program.
TEST(SentSignalsDeathTest, ADroppedErrorStillEndsTheProgram) {
  static const String live("live");
  EXPECT_EXIT(
      {
        raise(SIGINT);
        try {
          checkObject(&live, "dropped", 0);
        } catch (...) {
        }
        checkObject(&live, "next", 0);
        std::fprintf(stderr, "carried on\n");
        std::exit(0);
      },
      testing::KilledBySignal(SIGINT), "^" + signalEndLine("Terminal Interrupt", "SIGINT"));
  EXPECT_EXIT(
      {
        raise(SIGHUP);
        try {
          checkObject(&live, "dropped", 0);
        } catch (...) {
        }
        ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "String", "at", 5);
        std::exit(0);
      },
      testing::KilledBySignal(SIGHUP), "^" + signalEndLine("Hangup", "SIGHUP"));
}

// The three ways a program meets a signal while it is busy, with the signal sent by another
// process. Each ends with the signal's own line and as killed by it; none carries on.
[[noreturn]] void blockingWait(SignalSender& sender) {
  platform::Clock::useMonotonic();
  sender.ready();
  Sleep(3600 * 1000);
  std::fprintf(stderr, "slept through\n");
  std::exit(0);
}

volatile unsigned long spins = 0;

[[noreturn]] void loopWithoutLibraryCalls(SignalSender& sender) {
  sender.ready();
  for (;;) spins = spins + 1;
}

// A stored graph of 50 MB: a sequence of 5000 strings of 10000 characters, written out from the
// record of a stored one-string sequence, so that making it costs little beside reading it.
std::string largeGraph() {
  OrderedCltn one;
  one.add(new String("a"));
  std::ostringstream out;
  storeObject(out, one);
  one.destroyContents();
  const std::string sample = out.str();  // :OrderedCltn.N{16 1:String.M{1 2 "a"}\n}\n
  const size_t member = sample.find(":String");
  const std::string head = sample.substr(0, sample.rfind(' ', member)) + " 5000";
  const std::string fields = "{10000 10001 \"" + std::string(10000, 'x') + "\"}\n";
  std::string graph = head + sample.substr(member, sample.find('{', member) - member) + fields;
  graph.reserve(5000 * (fields.size() + 2) + head.size() + 64);
  for (int i = 1; i < 5000; ++i) graph.append("#2").append(fields);
  return graph + "}\n";
}

[[noreturn]] void largeRead(SignalSender& sender) {
  std::istringstream in(largeGraph());
  String error;
  sender.ready();
  Object* read = tryReadText(error, in, "OrderedCltn");
  if (read == nil) {
    std::fprintf(stderr, "read error: %s\n", error.chars());
    std::exit(3);
  }
  std::fprintf(stderr, "read whole\n");
  // The signal came after the read: it ends the program at the next safe point.
  blockingWait(sender);
}

struct Busy {
  const char* name;
  SignalSender::When when;
  void (*run)(SignalSender&);
};

// As a main that catches nothing: an error that leaves it ends in std::terminate.
void runAsMain(const Busy& busy, SignalSender& sender) noexcept { busy.run(sender); }

// The program's main never caught the error: it is not started through the toolkit's entry.
TEST(SentSignalsDeathTest, EndTheProgramInAWaitALongLoopAndARead) {
  const Busy kinds[] = {
      {"blocking wait", SignalSender::When::Asleep, blockingWait},
      {"long loop", SignalSender::When::Ready, loopWithoutLibraryCalls},
      {"50 MB read", SignalSender::When::Ready, largeRead},
  };
  for (const Busy& busy : kinds) {
    for (const SentSignal& sent : kSentSignals) {
      EXPECT_EXIT(
          {
            SignalSender sender(sent.signal, busy.when);
            runAsMain(busy, sender);
          },
          testing::KilledBySignal(sent.signal), "^(read whole\n)?" + signalEndLine(sent.text, sent.name))
          << busy.name;
    }
  }
}

// A read never reports a signal as damaged input: the signal's error passes through the reader.
TEST(SentSignalsDeathTest, AReadPassesTheSignalOn) {
  EXPECT_EXIT(
      {
        std::ostringstream out;
        storeObject(out, String("stored"));
        raise(SIGTERM);
        catchAndCarryOn([&out] {
          String error;
          std::istringstream in(out.str());
          tryReadText(error, in, "String");
          std::fprintf(stderr, "read error: %s\n", error.chars());
        });
      },
      testing::KilledBySignal(SIGTERM), "^" + caughtLine(kSentSignals[0]) + signalEndLine("Termination Request", "SIGTERM"));
}

// A program whose work ends before any safe point still ends with the noted signal.
TEST(SentSignalsDeathTest, ANotedSignalOutlivesTheLibrarysExit) {
  EXPECT_EXIT(
      {
        raise(SIGTERM);
        libraryExit(0);
        std::fprintf(stderr, "exited\n");
        std::exit(0);
      },
      testing::KilledBySignal(SIGTERM), "^" + signalEndLine("Termination Request", "SIGTERM"));
}

using SignalsDeathTest = testing::Test;

__attribute__((noinline)) void abortLikeTheRunTime() { std::abort(); }

// Each of these cannot wait for a safe point: the handler reports and ends the program itself.
TEST(SignalsDeathTest, WhatCannotWaitEndsTheProgramWithItsLine) {
  EXPECT_EXIT(
      {
        kill(getpid(), SIGTERM);
        kill(getpid(), SIGINT);
      },
      testing::KilledBySignal(SIGINT), "^" + signalEndLine("Terminal Interrupt", "SIGINT"));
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
