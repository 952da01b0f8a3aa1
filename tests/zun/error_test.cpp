// Errors: formats, severities, the table, the escalation of nested errors and faults.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "raised.h"
#include "zun/error.h"
#include "zun/library.h"

namespace {

// Checks how errors are named, formatted, thrown and logged, and when they end the program
// instead. An error is normally thrown as an exception, which raisedBy turns into a record of
// code, severity and message. A second error raised while the first is pending, or an unknown
// code, exits the process, so those cases run in a child process. The error table, log streams and
// log hook are shared by the whole process, so tests read the table's state first and redirect
// logging only for a while.
TEST(Errors, SeverityNames) {
  const struct {
    int severity;
    const char* name;
  } rows[] = {{0, "SUCCESS"}, {1, "ERROR"}, {-1, "INFO"}, {-2, "WARNING"},
              {-3, "ERROR"},  {-4, "FATAL"}, {7, "UNKNOWN SEVERITY CODE"}};
  // 1 and -3 share the name ERROR, and a number outside the known ones still gets a text.
  for (const auto& row : rows) EXPECT_STREQ(severityName(row.severity), row.name) << row.severity;
}

TEST(Errors, EverySeverityIsThrownWithItsCodeAndMessage) {
  const Raised warning = raisedBy([] { ExceptionAction(DELETENIL, WARNING_SEVERITY); });
  EXPECT_EQ(warning.code, DELETENIL);
  EXPECT_EQ(warning.severity, -2);
  EXPECT_EQ(warning.message, "[DELETENIL] Tried to delete the nil object");
  // The error state has to be clear again here, or the next raise would end the program instead of
  // being thrown.
  EXPECT_FALSE(inErrorState());

  const Raised assertion = raisedBy([] { ExceptionAction(ASSERTFLD, ERROR_SEVERITY, "n > 0", "zun/list", 42); });
  EXPECT_EQ(assertion.message, "[ASSERTFLD] Assertion failed \"n > 0\" in File zun/list: Line 42");
  EXPECT_EQ(raisedBy([] { ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "TAG", "a", "b", "c"); }).message,
            "[TAG] abc");
}

TEST(Errors, AssertionMacroNamesTheModuleAndLine) {
  // Has to stay directly above the assertion: a line put between them makes the expected number
  // wrong.
  const int line = __LINE__ + 1;
  const Raised r = raisedBy([] { QOR_ASSERT(1 + 1 == 3); });
  EXPECT_EQ(r.message, "[ASSERTFLD] Assertion failed \"1 + 1 == 3\" in File zun/error_test: Line " + std::to_string(line));
}

TEST(Errors, AMessageLongerThanTheBufferIsCutVisiblyAndThrown) {
  const std::string huge(20000, 'x');
  const Raised r = raisedBy([&] { ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "LONG", huge.c_str(), "", ""); });
  ASSERT_TRUE(r.thrown);
  // The limit covers the whole text: 7 characters of tag and blank, 9990 of the x's and 3 dots
  // make 10000.
  EXPECT_EQ(r.message.size(), 10000u);
  EXPECT_EQ(r.message.substr(0, 7), "[LONG] ");
  EXPECT_EQ(r.message.substr(r.message.size() - 3), "...");
}

TEST(Errors, NewCodesFollowTheLastAndTheTableGrowsByAHundredWhenFull) {
  // Read at run time, since codes added by earlier code in the same process stay in the table.
  const int before = lastErrorCode();
  for (int i = 0; i < 300; ++i) {
    const int capacity = errorTableCapacity();
    // Codes count from 0, so a last code of 199 fills a table of 200. This must be worked out
    // before newZUNerror changes both numbers.
    const bool full = capacity == lastErrorCode() + 1;
    EXPECT_EQ(newZUNerror("[TESTCODE] %s"), before + 1 + i);
    EXPECT_EQ(errorTableCapacity(), full ? capacity + 100 : capacity);
  }
  const int code = lastErrorCode();
  EXPECT_EQ(raisedBy([=] { ExceptionAction(code, ERROR_SEVERITY, "added"); }).message, "[TESTCODE] added");
}

TEST(Errors, ExceptionPrintsCodeAndMessage) {
  const struct {
    int code;
    const char* message;
    const char* printed;
  } rows[] = {{0, "", "QorException"}, {27, "bad ref", "QorException: 27, bad ref"}, {0, "text", "QorException: text"}};
  // Code 0 is left out of the text, and the colon goes too when the message is also empty.
  for (const auto& row : rows) {
    QorException e(row.code, row.message, ERROR_SEVERITY);
    std::ostringstream out;
    e.printTo(out);
    EXPECT_EQ(out.str(), row.printed);
  }
  clearErrorState();
}

TEST(Errors, LogWritesSeverityAndMessageToTheStreams) {
  std::ostringstream first, second;
  setLogStreams(&first, &second);
  logMessage(INFO_SEVERITY, "hello");
  // Both streams are local, so the log must let go of them before the test returns.
  setLogStreams(nullptr, &std::cerr);
  EXPECT_EQ(first.str(), "\nINFO hello\n");
  EXPECT_EQ(second.str(), "\nINFO hello\n");

  // Static, because a lambda that captures nothing could not reach an ordinary local.
  static std::string hooked;
  LogHook previous = setLogHook([](int severity, const char* message) {
    hooked = std::string(severityName(severity)) + message;
    return 1;
  });
  logMessage(FATAL_SEVERITY, "boxed");
  setLogHook(previous);
  EXPECT_EQ(hooked, "FATALboxed");
}

using ErrorsDeathTest = testing::Test;

// The second error is only a warning, yet it still ends the program: its own message is logged
// first, then the fatal one.
TEST(ErrorsDeathTest, AnErrorWhileAnotherIsPendingEndsTheProgramWithFailure) {
  EXPECT_EXIT(
      {
        try {
          ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "String", "at", 5);
        } catch (QorException*) {
          // Kept, not deleted: the library is still in its error state.
          ExceptionAction(DELETENIL, WARNING_SEVERITY);
        }
      },
      testing::ExitedWithCode(1),
      "WARNING \\[DELETENIL\\] Tried to delete the nil object\n\nFATAL \\[ZUN_NOCONTINUE\\] Sorry, cannot "
      "recover from previous error");
}

TEST(ErrorsDeathTest, AnUnknownCodeEndsTheProgramWithFailure) {
  EXPECT_EXIT(ExceptionAction(100000, ERROR_SEVERITY), testing::ExitedWithCode(1),
              "\\[BADERRNUM\\] Invalid error code: ExceptionAction\\(100000\\)");
}

// Kept out of line so that the compiler cannot fold the division away, and exempt from the
// sanitizer's check, which would otherwise report the zero before the processor faults.
__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) int divide(int a, int b) { return a / b; }

TEST(ErrorsFaults, IntegerDivisionByZeroIsAFatalSystemError) {
  // Volatile, so the divisor is read at run time and not known to the compiler.
  volatile int zero = 0;
  const Raised r = raisedBy([&] {
    volatile int quotient = divide(1, zero);
    (void)quotient;
  });
  EXPECT_EQ(r.code, SYSERR);
  EXPECT_EQ(r.severity, FATAL_SEVERITY);
  EXPECT_EQ(r.message, "[SYSERR] C Exception (EXCEPTION_INT_DIVIDE_BY_ZERO): ");
}

// A number without a name gets a fixed text, not null.
TEST(ErrorsFaults, ExceptionNames) {
  EXPECT_STREQ(exceptionCodeName(0xC0000005u), "EXCEPTION_ACCESS_VIOLATION");
  EXPECT_STREQ(exceptionCodeName(0xC00000FDu), "EXCEPTION_STACK_OVERFLOW");
  EXPECT_STREQ(exceptionCodeName(0x12345u), "UNKNOWN C EXCEPTION");
}

}  // namespace
