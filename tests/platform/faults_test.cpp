// The fault translator: hardware faults reach it with the documented exception codes.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/win32.h"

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
