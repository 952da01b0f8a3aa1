// The fault translator: hardware faults reach it with the documented exception codes.
#include <gtest/gtest.h>

#include <setjmp.h>

#include <csignal>
#include <cstring>

#include "platform/runtime/clock.h"
#include "platform/win32.h"
#include "tests/platform/wake_test_support.h"

namespace {

struct Translated {
  unsigned int code;
};

void throwCode(unsigned int code, EXCEPTION_POINTERS*) { throw Translated{code}; }

__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) int divide(int a, int b) { return a / b; }

TEST(FaultTranslator, IntegerDivisionByZeroArrivesAsItsExceptionCode) {
  _set_se_translator(throwCode);
  volatile int zero = 0;
  unsigned int code = 0;
  try {
    volatile int quotient = divide(1, zero);
    (void)quotient;
  } catch (const Translated& t) {
    code = t.code;
  }
  _set_se_translator(nullptr);
  EXPECT_EQ(code, EXCEPTION_INT_DIVIDE_BY_ZERO);
}

// A translator that cannot throw leaves by jumping back, as a test may; it notes what it was told.
sigjmp_buf translatorExit;
unsigned translatedCode = 0;
unsigned translatedFlags = 0;
void noteAndJumpBack(unsigned int code, EXCEPTION_POINTERS* info) {
  translatedCode = code;
  translatedFlags = info->ExceptionRecord->ExceptionFlags;
  siglongjmp(translatorExit, 1);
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

// Only a fault in the program's own code may be left by throwing; a stack overflow is named as
// such, and the translator still runs because the handler has a stack of its own.
TEST(FaultTranslator, MarksTheFaultsThatCannotBeUnwound) {
  struct Row {
    const char* what;
    void (*fault)();
    unsigned code, flags;
  };
  const Row rows[] = {
      {"division in the program", [] { (void)divide(1, 0 * unreachableDepth); }, EXCEPTION_INT_DIVIDE_BY_ZERO, 0},
      {"null text in the C library", [] { (void)lengthOf(noText); }, EXCEPTION_ACCESS_VIOLATION,
       EXCEPTION_CANNOT_UNWIND},
      {"endless recursion", [] { (void)descend(0); }, EXCEPTION_STACK_OVERFLOW, EXCEPTION_CANNOT_UNWIND},
  };
  for (const Row& r : rows) {
    translatedCode = translatedFlags = 0;
    _set_se_translator(noteAndJumpBack);
    if (sigsetjmp(translatorExit, 1) == 0) r.fault();
    _set_se_translator(nullptr);
    EXPECT_EQ(translatedCode, r.code) << r.what;
    EXPECT_EQ(translatedFlags, r.flags) << r.what;
  }
}

int safePointsReached = 0;
void countSafePoint() { ++safePointsReached; }

// Every retrieval passes the safe point first, whether or not a message waits.
TEST(MessageLoopSafePoint, EveryRetrievalReachesIt) {
  const MessageLoopSafePoint previous = setMessageLoopSafePoint(countSafePoint);
  MSG msg;
  safePointsReached = 0;
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(safePointsReached, 1);
  PostMessageA(nullptr, WM_USER, 0, 0);
  GetMessageA(&msg, nullptr, 0, 0);
  EXPECT_EQ(safePointsReached, 2);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(setMessageLoopSafePoint(previous), &countSafePoint);
}

// A signal ends the loop's wait for a timer an hour away on the real clock: the wait wakes up and
// the loop passes its safe point again.
TEST(MessageLoopSafePoint, ASignalWakesTheWaitForATimer) {
  platform::Clock::useMonotonic();
  const UINT_PTR timer = SetTimer(nullptr, 0, 3600 * 1000, nullptr);
  EXPECT_EQ(waketest::safePointsUntilSignalled(), 2);
  KillTimer(nullptr, timer);
  platform::Clock::useVirtual(platform::kVirtualClockStart);
}

TEST(FaultTranslator, MapsSignalsToTheDocumentedCodes) {
  struct Row {
    int signal, code;
    unsigned expected;
  };
  const Row rows[] = {
      {SIGFPE, FPE_INTDIV, 0xC0000094u}, {SIGFPE, FPE_FLTDIV, 0xC000008Eu}, {SIGSEGV, SEGV_MAPERR, 0xC0000005u},
      {SIGILL, ILL_ILLOPC, 0xC000001Du}, {SIGBUS, BUS_ADRALN, 0x80000002u}, {SIGTERM, 0, 0u},
  };
  for (const Row& r : rows) EXPECT_EQ(faultExceptionCode(r.signal, r.code), r.expected) << r.signal;
}

TEST(FaultTranslator, RemovingItRestoresTheEarlierDisposition) {
  struct sigaction before;
  sigaction(SIGFPE, nullptr, &before);
  _set_se_translator(throwCode);
  EXPECT_EQ(_set_se_translator(nullptr), &throwCode);
  struct sigaction after;
  sigaction(SIGFPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
