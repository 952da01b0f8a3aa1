// Signals and hardware faults turned into fatal SYSERR errors.
//
// A signal sent to the program (kill, raise) arrives between any two instructions, where a throw
// cannot be taken safely: its handler only notes it, wakes the message loop's wait, and the error
// is raised at the next safe point (a step of the message loop, Sleep, or the next object check).
// A sent signal asks the program to end: once its error has been handled (the catcher deleted
// it, or dropped it and came to a safe point), the program ends with the signal, as a shell
// expects, after its line on the standard error. A program that comes to no safe point ends the
// same way when the grace time has passed. Only what cannot wait ends the program from inside the
// handler, with the report written directly: an abort (the program ends when the handler
// returns), a second signal while one is still noted, and a fault that cannot be unwound. A sent
// signal that ends the program outside its handler first runs the signal exit hook, so that the
// program gives back what other programs would otherwise find taken (its edit locks); so does the
// platform's abrupt end, when the display the program runs on has gone.
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <initializer_list>

#include "platform/runtime/abrupt_end.h"
#include "platform/runtime/wake.h"
#include "platform/win32/runtime.h"
#include "zun/error.h"
#include "zun/object.h"
#include "zun/qorexcep.h"
#include "zun/signalgrace.h"

volatile std::sig_atomic_t pendingSignalNumber = 0;

namespace {

// Set when the noted signal's error has been thrown: from then on its handling only ends.
volatile std::sig_atomic_t signalErrorThrown = 0;
// Set once the program has begun to end with the signal: the exit hook runs as ordinary code, its
// errors thrown and caught as any others, and no safe point raises the signal again.
volatile std::sig_atomic_t endingWithSignal = 0;
SignalExitHook signalExitHook = nullptr;

struct SignalText {
  int signal;
  const char* text;
  const char* name;
};
const SignalText kSignals[] = {
    {SIGABRT, "Program sent an abort()", "SIGABRT"}, {SIGFPE, "Floating Exception", "SIGFPE"},
    {SIGTERM, "Termination Request", "SIGTERM"},     {SIGILL, "Illegal Instruction", "SIGILL"},
    {SIGSEGV, "Segment Violation", "SIGSEGV"},       {SIGINT, "Terminal Interrupt", "SIGINT"},
    {SIGHUP, "Hangup", "SIGHUP"},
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
platform::AbruptEndHook previousAbruptEndHook = nullptr;
std::terminate_handler previousTerminate = nullptr;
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
void writeLine(const char* kind, const char* what, const char* detail) {
  for (const char* part : {"\nFATAL [SYSERR] ", kind, "(", what, "): ", detail, "\n"})
    platform::writeStandardError(part);
}

// The SYSERR message, as the log would show it at the fatal level, then the end of the program.
[[noreturn]] void endFromHandler(const char* kind, const char* what, const char* detail) {
  writeLine(kind, what, detail);
  _exit(1);
}

// The signal's line, then the end of the process as killed by the signal, which is what its
// sender and a shell look for. Safe inside a signal handler.
[[noreturn]] void killedBy(int sig) {
  const SignalText* s = signalText(sig);
  if (s) writeLine("System Signal ", s->text, s->name);
  struct sigaction fallBack;
  std::memset(&fallBack, 0, sizeof fallBack);
  fallBack.sa_handler = SIG_DFL;
  sigemptyset(&fallBack.sa_mask);
  sigaction(sig, &fallBack, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void onGraceOver(int) {
  if (pendingSignalNumber != 0) killedBy(pendingSignalNumber);
}

void armGrace() {
  itimerval grace{};
  grace.it_value.tv_sec = kSignalGraceMs / 1000;
  grace.it_value.tv_usec = (kSignalGraceMs % 1000) * 1000;
  setitimer(ITIMER_REAL, &grace, nullptr);
}

void onSignal(int sig, siginfo_t* info, void*) {
  const SignalText* s = signalText(sig);
  if (s == nullptr) return;
  // A processor fault that the translator did not take: returning would only repeat it.
  const bool fault = (sig == SIGSEGV || sig == SIGFPE || sig == SIGILL) && info && info->si_code > 0;
  if (fault || sig == SIGABRT) endFromHandler("System Signal ", s->text, "");
  if (pendingSignalNumber != 0) killedBy(sig);
  pendingSignalNumber = sig;
  armGrace();
  wakeMessageLoop();
  // The inline object checks then fail and take the full check, which raises the signal.
  liveObjectPages.closeRun();
}

void installSignal(int sig) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = onSignal;
  // Interrupted reads and writes carry on; the message loop's waits are woken by the handler.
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

SignalExitHook setSignalExitHook(SignalExitHook hook) {
  const SignalExitHook previous = signalExitHook;
  signalExitHook = hook;
  return previous;
}

namespace {

// The exit hook, once, run as ordinary code before the end.
void runSignalExitHook() {
  if (endingWithSignal) return;
  endingWithSignal = 1;
  if (signalExitHook == nullptr) return;
  // A fresh grace time for the hook: one that hangs while a signal is noted is still ended by it.
  armGrace();
  try {
    signalExitHook();
  } catch (QorException* e) {
    delete e;
  } catch (...) {
  }
}

}  // namespace

void endWithSignal(int sig) {
  runSignalExitHook();
  killedBy(sig);
}

int signalErrorRaised() { return signalErrorThrown && !endingWithSignal; }

void raiseNotedSignal() {
  if (endingWithSignal) return;
  const int sig = pendingSignalNumber;
  // Its error was caught and dropped, or is being reported by its catcher: the handling is over.
  if (signalErrorThrown) {
    if (std::uncaught_exceptions() == 0) endWithSignal(sig);
    return;
  }
  // Inside the handling of another error a throw would be fatal for the wrong reason, and during
  // unwinding it would end the program without a word: the signal waits for the next point.
  if (std::uncaught_exceptions() > 0 || inErrorState()) return;
  const SignalText* s = signalText(sig);
  if (!s) return;
  signalErrorThrown = 1;
  ExceptionAction(SYSERR, FATAL_SEVERITY, "System Signal ", s->text, "");
}

namespace {

// The error of a sent signal left the program's main (which was not started through the
// toolkit's entry): the signal ends it, not the run time's abort.
[[noreturn]] void onTerminate() {
  if (signalErrorThrown) endWithSignal(pendingSignalNumber);
  if (previousTerminate) previousTerminate();
  std::abort();
}

}  // namespace

void installSignalHandlers() {
  pendingSignalNumber = 0;
  signalErrorThrown = 0;
  endingWithSignal = 0;
  for (const SignalText& s : kSignals) installSignal(s.signal);
  std::signal(SIGALRM, onGraceOver);
  previousTerminate = std::set_terminate(onTerminate);
  previousTranslator = _set_se_translator(translateException);
  previousSafePoint = setMessageLoopSafePoint(raisePendingSignal);
  previousAbruptEndHook = platform::setAbruptEndHook(runSignalExitHook);
}

void removeSignalHandlers() {
  // A program that ends before its noted signal came to a safe point still ends with it.
  if (pendingSignalNumber != 0) endWithSignal(pendingSignalNumber);
  platform::setAbruptEndHook(previousAbruptEndHook);
  previousAbruptEndHook = nullptr;
  setMessageLoopSafePoint(previousSafePoint);
  previousSafePoint = nullptr;
  _set_se_translator(previousTranslator);
  previousTranslator = nullptr;
  for (const SignalText& s : kSignals) std::signal(s.signal, SIG_DFL);
  std::signal(SIGALRM, SIG_DFL);
  std::set_terminate(previousTerminate);
  previousTerminate = nullptr;
}
