// Signals and hardware faults turned into fatal SYSERR errors.
//
// A signal sent to the program (kill, raise) arrives between any two instructions, where a throw
// cannot be taken safely: its handler only notes it, and the error is raised at the next safe point
// (a step of the message loop, or the next object check). Only what cannot wait ends the program
// from inside the handler, with the report written directly: an abort (the program ends when the
// handler returns), a second signal while one is still noted, and a fault that cannot be unwound.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>

#include "platform/win32/runtime.h"
#include "zun/error.h"
#include "zun/object.h"

volatile std::sig_atomic_t pendingSignalNumber = 0;

namespace {

struct SignalText {
  int signal;
  const char* text;
  const char* name;
};
const SignalText kSignals[] = {
    {SIGABRT, "Program sent an abort()", "SIGABRT"}, {SIGFPE, "Floating Exception", "SIGFPE"},
    {SIGTERM, "Terminal Interrupt", "SIGTERM"},      {SIGILL, "Illegal Instruction", "SIGILL"},
    {SIGSEGV, "Segment Violation", "SIGSEGV"},       {SIGINT, "Interrupt", "SIGINT"},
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
MessageLoopSafePoint previousSafePoint = nullptr;

const SignalText* signalText(int sig) {
  for (const SignalText& s : kSignals)
    if (s.signal == sig) return &s;
  return nullptr;
}

const char* faultSignalName(unsigned int code) {
  switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "SIGFPE";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION: return "SIGILL";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR: return "SIGBUS";
    default: return "SIGSEGV";
  }
}

// Only write(2) here: the handler may have interrupted the allocator or a stream.
void writeText(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

// The SYSERR message, as the log would show it at the fatal level, then the end of the program.
[[noreturn]] void endFromHandler(const char* kind, const char* what, const char* detail) {
  writeText("\nFATAL [SYSERR] ");
  writeText(kind);
  writeText("(");
  writeText(what);
  writeText("): ");
  writeText(detail);
  writeText("\n");
  _exit(1);
}

void onSignal(int sig, siginfo_t* info, void*) {
  const SignalText* s = signalText(sig);
  if (s == nullptr) return;
  // A processor fault that the translator did not take: returning would only repeat it.
  const bool fault = (sig == SIGSEGV || sig == SIGFPE || sig == SIGILL) && info && info->si_code > 0;
  if (fault || sig == SIGABRT || pendingSignalNumber != 0) endFromHandler("System Signal ", s->text, "");
  pendingSignalNumber = sig;
  // The inline object checks then fail and take the full check, which raises the signal.
  liveObjectPages.closeRun();
}

void installSignal(int sig) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = onSignal;
  // Interrupted reads and writes carry on; the waits of the message loop return early anyway.
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void translateException(unsigned int code, EXCEPTION_POINTERS* info) {
  if (info && info->ExceptionRecord && (info->ExceptionRecord->ExceptionFlags & EXCEPTION_CANNOT_UNWIND))
    endFromHandler("C Exception ", exceptionCodeName(code), faultSignalName(code));
  ExceptionAction(SYSERR, FATAL_SEVERITY, "C Exception ", exceptionCodeName(code), "");
}

}  // namespace

const char* exceptionCodeName(unsigned int code) {
  for (const ExceptionName& e : kExceptionNames)
    if (e.code == code) return e.name;
  return "UNKNOWN C EXCEPTION";
}

void raiseNotedSignal() {
  // Inside the handling of another error a throw would be fatal for the wrong reason, and during
  // unwinding it would end the program without a word: the signal waits for the next point.
  if (std::uncaught_exceptions() > 0 || inErrorState()) return;
  const SignalText* s = signalText(pendingSignalNumber);
  pendingSignalNumber = 0;
  if (s) ExceptionAction(SYSERR, FATAL_SEVERITY, "System Signal ", s->text, "");
}

void installSignalHandlers() {
  pendingSignalNumber = 0;
  for (const SignalText& s : kSignals) installSignal(s.signal);
  previousTranslator = _set_se_translator(translateException);
  previousSafePoint = setMessageLoopSafePoint(raisePendingSignal);
}

void removeSignalHandlers() {
  setMessageLoopSafePoint(previousSafePoint);
  previousSafePoint = nullptr;
  _set_se_translator(previousTranslator);
  previousTranslator = nullptr;
  for (const SignalText& s : kSignals) std::signal(s.signal, SIG_DFL);
  pendingSignalNumber = 0;
}
