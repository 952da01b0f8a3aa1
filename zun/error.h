// The one error mechanism: the error table, ExceptionAction, the log and the fault handlers.
#pragma once

#include <csignal>
#include <iosfwd>

// Built-in error codes; the order is the table's.
enum ZunErrorCode : int {
  ANY = 0,
  ALLOCFAIL,
  ALLOCSIZE,
  ASSERTFLD,
  BADARGCL,
  BADARGCLM,
  BADARGS,
  BADARGSP,
  BADARGSPM,
  BADCLASS,
  BADERRNUM,
  BADOBJECT,
  BADPTR,
  BADSPEC,
  CASTBADCL,
  CASTBADOB,
  DELETENIL,
  DRVDCLASSRSP,
  FREEFORMERR,  // "[%s] %s%s%s": a tag and three texts
  ILLEGALMETHOD,
  INDEXRANGE,
  NOTINIT,
  NOTYET,
  RDABSTCLASS,
  RDBADTYP,
  RDEOF,
  RDFAIL,
  RDREFERR,
  RDSYNERR,
  RDUNKCLASS,
  RDVERSERR,
  RDWRONGCLASS,
  READBINERR,
  READBINUNDFL,
  STOREBINERR,
  STRINGOV,
  SYSERR,
  TOOMANYERRS,
};

enum ZunSeverity : int {
  SUCCESS_SEVERITY = 0,
  ERROR_SEVERITY = 1,
  INFO_SEVERITY = -1,
  WARNING_SEVERITY = -2,
  ERROR_ALT_SEVERITY = -3,
  FATAL_SEVERITY = -4,
};

// Formats the code's message with the arguments (as printf does) and throws it as a
// `QorException*`, whatever the severity. While an earlier error is still being handled, the
// error is fatal instead (the escalation: exit, abort, exit, abort).
void ExceptionAction(int code, int severity, ...);

// Appends a format (the pointer is kept, not a copy) and returns its new code, 38 onward.
int newZUNerror(const char* format);

void logMessage(int severity, const char* message);
const char* severityName(int severity);
void setLogStreams(std::ostream* first, std::ostream* second);
void setMessageBufferSize(unsigned n);
int errorTableCapacity();
int lastErrorCode();
void initErrorTable();
void freeErrorTable();

// Clears the library's in-error state; for catchers that keep or drop the exception object
// instead of deleting it.
void clearErrorState();
int inErrorState();

// Reports an exception that nobody handled: the text "{ Unhandled exception CODE for process
// NAME }" is fired on Qor under "AbortErrorCback" (call data the whole report as a String) and
// logged at FATAL. Answers 1.
int reportUnhandledException(int code, const char* processName, const char* text);

// Receives every logged message; a non-zero answer means it was taken care of.
typedef int (*LogHook)(int severity, const char* message);
LogHook setLogHook(LogHook hook);

// Installs the handlers of SIGABRT, SIGFPE, SIGTERM, SIGILL, SIGSEGV, SIGINT and SIGHUP and the
// fault translator. A signal sent to the program is noted by its handler, which wakes the message
// loop's wait, and raised as a fatal SYSERR error at the next safe point: a step of the message
// loop, Sleep, or the next object check. Its catcher may report it; when the error's handling is
// over (the exception deleted or its error state cleared, or a safe point reached outside its
// unwinding), the program ends with the signal (`endWithSignal`). A program that handles it
// within no grace time (a long loop without safe points) or ends without one ends the same way.
// An abort, a second signal before the first has ended the program, and a fault that cannot be
// unwound (a stack overflow, a fault inside the C library) end the program at once, the abort and
// the fault with exit status 1 after the error's line on the standard error. The platform's abrupt
// end runs the signal exit hook too while the handlers are installed.
void installSignalHandlers();
// Ends the program with a noted signal that never came to a safe point, else restores the
// default handling.
void removeSignalHandlers();

// The signal noted by the handler, or 0.
extern volatile std::sig_atomic_t pendingSignalNumber;
void raiseNotedSignal();
// Raises the noted signal's error, if any; a safe point, where throwing is allowed.
inline void raisePendingSignal() {
  if (pendingSignalNumber != 0) raiseNotedSignal();
}
// True once the noted signal's error was thrown. A catcher that turns errors into a failure of its
// own (a reader, a save) passes this one on with `throw;`.
int signalErrorRaised();
// Runs the signal exit hook (once), then writes the signal's SYSERR line with its name on the
// standard error and ends the process as killed by the signal. Not for signal handlers.
[[noreturn]] void endWithSignal(int sig);
// Called once when a sent signal ends the program, or the loss of its display (the platform's
// abrupt end), outside the signal handlers and before the end: the place to give back what other
// programs would otherwise find taken, and nothing else.
// Its errors are dropped. Answers the hook it replaces; null for none.
typedef void (*SignalExitHook)();
SignalExitHook setSignalExitHook(SignalExitHook hook);

// The library's name for a structured-exception code ("UNKNOWN C EXCEPTION" for others).
const char* exceptionCodeName(unsigned int code);

// Marks the try blocks of the library and the toolkit; it has no behaviour.
struct ExceptionScope {};

// A failed precondition raises ASSERTFLD with the condition, the module and the line. The module
// is the source file's folder and name without extension, unless the file names its own.
const char* moduleNameOf(const char* sourcePath);
#ifdef QOR_MODULE_NAME
#define QOR_ASSERTION_MODULE QOR_MODULE_NAME
#else
#define QOR_ASSERTION_MODULE moduleNameOf(__FILE__)
#endif
#define QOR_ASSERT(condition) \
  ((condition) ? (void)0 : ExceptionAction(ASSERTFLD, ERROR_SEVERITY, #condition, QOR_ASSERTION_MODULE, __LINE__))
// The same with a condition text of the caller's choosing.
#define QOR_ASSERT_TEXT(condition, text) \
  ((condition) ? (void)0 : ExceptionAction(ASSERTFLD, ERROR_SEVERITY, text, QOR_ASSERTION_MODULE, __LINE__))
