// Signals and hardware faults turned into fatal SYSERR errors.
#include <csignal>
#include <cstring>

#include "platform/win32/runtime.h"
#include "zun/error.h"

namespace {

struct SignalText {
  int signal;
  const char* text;
};
const SignalText kSignals[] = {
    {SIGABRT, "Program sent an abort()"}, {SIGFPE, "Floating Exception"}, {SIGTERM, "Terminal Interrupt"},
    {SIGILL, "Illegal Instruction"},      {SIGSEGV, "Segment Violation"},
};

struct ExceptionName {
  unsigned int code;
  const char* name;
};
const ExceptionName kExceptionNames[] = {
    {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {EXCEPTION_BREAKPOINT, "EXCEPTION_BREAKPOINT"},
    {EXCEPTION_SINGLE_STEP, "EXCEPTION_SINGLE_STEP"},
    {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
    {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {EXCEPTION_INVALID_DISPOSITION, "EXCEPTION_INVALID_DISPOSITION"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {EXCEPTION_FLT_INEXACT_RESULT, "EXCEPTION_FLT_INEXACT_RESULT"},
    {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION"},
    {EXCEPTION_FLT_OVERFLOW, "EXCEPTION_FLT_OVERFLOW"},
    {EXCEPTION_FLT_STACK_CHECK, "EXCEPTION_FLT_STACK_CHECK"},
    {EXCEPTION_FLT_UNDERFLOW, "EXCEPTION_FLT_UNDERFLOW"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW"},
    {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
    {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW"},
};

_se_translator_function previousTranslator = nullptr;

void installSignal(int sig, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  // The handler leaves by throwing: the signal must not stay blocked afterwards.
  action.sa_flags = SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void onSignal(int sig) {
  installSignal(sig, onSignal);
  for (const SignalText& s : kSignals)
    if (s.signal == sig) ExceptionAction(SYSERR, FATAL_SEVERITY, "System Signal ", s.text, "");
}

void translateException(unsigned int code, EXCEPTION_POINTERS*) {
  ExceptionAction(SYSERR, FATAL_SEVERITY, "C Exception ", exceptionCodeName(code), "");
}

}  // namespace

const char* exceptionCodeName(unsigned int code) {
  for (const ExceptionName& e : kExceptionNames)
    if (e.code == code) return e.name;
  return "UNKNOWN C EXCEPTION";
}

void installSignalHandlers() {
  for (const SignalText& s : kSignals) installSignal(s.signal, onSignal);
  previousTranslator = _set_se_translator(translateException);
}

void removeSignalHandlers() {
  _set_se_translator(previousTranslator);
  previousTranslator = nullptr;
  for (const SignalText& s : kSignals) std::signal(s.signal, SIG_DFL);
}
