// Error table, formatting and throwing of errors, the escalation of nested errors, the log.
#include "zun/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "zun/cback.h"
#include "zun/library.h"
#include "zun/myalloc.h"
#include "zun/qorexcep.h"
#include "zun/str.h"
#include "zun/zunmisc.h"

namespace {

// Turns an error code and its arguments into a message and throws it as a QorException pointer.
// The code indexes a table that is built on first use, starts with the formats below and grows as
// others are registered. ExceptionAction fills one shared buffer, sets the in-error flag and
// throws; until clearErrorState resets the flag, a further error goes to escalate instead. Log
// lines are offered to a hook first and reach the log streams only when it declines.
const char* const kBuiltinFormats[] = {
    "[ANY] Generic error -- should not happen ",
    "[ALLOCFAIL] Not enough memory -- NEW failed: requested %ld bytes",
    "[ALLOCSIZE] Negative or zero object allocation size requested: %s::%s()",
    "[ASSERTFLD] Assertion failed \"%s\" in File %s: Line %d",
    "[BADARGCL] Invalid argument class: expected %s(%s), was %s(%s)",
    "[BADARGCLM] Invalid argument class: expected %s::%s(%s), was %s::%s(%s)",
    "[BADARGS] Invalid argument class: expected %s OR %s, was %s",
    "[BADARGSP] Invalid argument species: expected %s(%s), was %s(%s)",
    "[BADARGSPM] Invalid argument species: expected %s::%s(%s), was %s::%s(%s)",
    "[BADCLASS] Invalid object class: expected %s, was %s",
    "[BADERRNUM] Invalid error code: %s(%d)",
    "[BADOBJECT] Invalid object: %#.08lx in function %s()",
    "[BADPTR] %s(%s): %s",
    "[BADSPEC] Invalid object species: expected %s, was %s",
    "[CASTBADCL] Cast bad class in file %s at line %d: expected %s, was %s",
    "[CASTBADOB] Cast bad object in file %s at line %d: expected %s",
    "[DELETENIL] Tried to delete the nil object",
    "[DRVDCLASSRSP] Derived class responsability method %s::%s()",
    "[%s] %s%s%s",
    "[ILLEGALMETHOD] Should not implement method %s::%s()",
    "[INDEXRANGE] Index out of range: %s::%s(%d)",
    "[NOTINIT] Tried to use uninitialized class %s: %s::%s()",
    "[NOTYET] Sorry, method %s:%s() has not yet been implemented",
    "[RDABSTCLASS] Tried to read object of abstract class %s",
    "[RDBADTYP] Bad record type (%d) read from file descriptor %d",
    "[RDEOF] Premature EOF encountered on input stream",
    "[RDFAIL] Input stream read failed ... %s ...",
    "[RDREFERR] Tried to read object reference into pre-allocated area: class %s @%d",
    "[RDSYNERR] Syntax error on input stream: expected %s, was %s ...",
    "[RDUNKCLASS] Tried to read object of unknown class %s",
    "[RDVERSERR] Incorrect class %s version number encountered on read: expected %lu, was %lu",
    "[RDWRONGCLASS] Tried to read object of wrong class: expected %s, was %s",
    "[READBINERR] %s",
    "[READBINUNDFL] Underflow -- %d bytes expected - %d bytes read",
    "[STOREBINERR] %s",
    "[STRINGOV] String buffer overflowed during read (%u characters)",
    "[SYSERR] %s(%s): %s",
    "[TOOMANYERRS] One too many error was set: %s",
};
constexpr int kBuiltinCount = sizeof(kBuiltinFormats) / sizeof(kBuiltinFormats[0]);
// A new built-in code needs its format at the same position as in ZunErrorCode. TOOMANYERRS is 37,
// hence 38 formats; the check catches a missing entry but not two that are swapped.
static_assert(kBuiltinCount == TOOMANYERRS + 1, "one format per built-in code");
constexpr int kInitialCapacity = 138;
constexpr int kGrowth = 100;

const char** errorTable = nullptr;
int tableCapacity = 0;
int lastCode = -1;

unsigned messageBufferSize = 10000;
char* messageBuffer = nullptr;
bool inError = false;
int nestedErrors = 0;
LogHook logHook = nullptr;
std::ostream* logStreams[2] = {nullptr, &std::cerr};

// Fills the message buffer; a message longer than the buffer is cut and ends in "...", so that
// long printed collections in messages do not end the program.
void formatMessage(const char* format, va_list args) {
  // vsnprintf answers the length the whole text would have had. With the size at 10000, a text of
  // 10001 characters is cut to 10000 and the dots replace bytes 9997 to 9999, leaving the
  // terminator at 10000.
  const int full = std::vsnprintf(messageBuffer, messageBufferSize + 1, format, args);
  if (full > static_cast<int>(messageBufferSize) && messageBufferSize >= 3)
    std::memcpy(messageBuffer + messageBufferSize - 3, "...", 3);
}

// The counter rises before the switch and is never reset, so an error raised while the program is
// already ending takes the next case instead of repeating the step that raised it. From the fifth
// call on, it returns and nothing is thrown.
void escalate(int severity) {
  ++nestedErrors;
  switch (nestedErrors) {
    case 1:
      logMessage(severity, messageBuffer);
      logMessage(FATAL_SEVERITY, "[ZUN_NOCONTINUE] Sorry, cannot recover from previous error");
      exitProgram(1);
    case 2: abortProgram();
    case 3: std::exit(1);
    case 4: std::abort();
    default: return;
  }
}

}  // namespace

void initErrorTable() {
  if (errorTable) return;
  errorTable = static_cast<const char**>(myalloc(kInitialCapacity * sizeof(const char*)));
  tableCapacity = kInitialCapacity;
  for (int i = 0; i < kInitialCapacity; ++i) errorTable[i] = i < kBuiltinCount ? kBuiltinFormats[i] : "UNKNOW ERROR";
  lastCode = kBuiltinCount - 1;
}

// Codes given out by newZUNerror are unknown from here on: the next use rebuilds the table with
// the built-in formats alone, so their owners must register again.
void freeErrorTable() {
  if (!errorTable) return;
  myfree(errorTable);
  errorTable = nullptr;
  tableCapacity = 0;
  lastCode = -1;
}

int newZUNerror(const char* format) {
  initErrorTable();
  // With 138 slots and lastCode at 137 the table is full: the capacity goes to 238 first, then the
  // format gets code 138.
  if (tableCapacity == lastCode + 1) {
    tableCapacity += kGrowth;
    errorTable = static_cast<const char**>(myrealloc(errorTable, tableCapacity * sizeof(const char*)));
  }
  checkBlock(errorTable, "newZUNerror(1)", 0);
  errorTable[++lastCode] = format;
  checkBlock(errorTable, "newZUNerror", 0);
  return lastCode;
}

int errorTableCapacity() { return tableCapacity; }
int lastErrorCode() { return lastCode; }
// Takes effect only before the first ExceptionAction allocates the buffer; afterwards the size
// must keep matching the allocation.
void setMessageBufferSize(unsigned n) {
  if (!messageBuffer) messageBufferSize = n;
}
void clearErrorState() {
  inError = false;
  // The only error that can be under way with a thrown signal's is its own.
  if (signalErrorRaised()) endWithSignal(pendingSignalNumber);
}
int inErrorState() { return inError; }

// The message is formatted before the in-error test so that escalate can log the new error. The
// arguments must match the code's format in number and type, as va_arg has no check of its own.
void ExceptionAction(int code, int severity, ...) {
  // An error raised before start-up (or after "-deleteGlobals" freed the table) still reports.
  initErrorTable();
  if (!messageBuffer) {
    messageBuffer = static_cast<char*>(myalloc(messageBufferSize + 1));
    messageBuffer[0] = '\0';
  }
  // Keeps an unregistered code (-1), or one from a table since freed, from being used as an index.
  const bool knownCode = code >= 0 && code <= lastCode;
  if (knownCode) {
    va_list args;
    va_start(args, severity);
    formatMessage(errorTable[code], args);
    va_end(args);
  }
  if (inError) {
    // An error in the handling of a signal's error (a catch-all dropped it) ends with the signal.
    if (signalErrorRaised()) endWithSignal(pendingSignalNumber);
    escalate(severity);
    return;
  }
  inError = true;
  if (!knownCode) {
    // The flag is already set, so this inner call formats BADERRNUM and goes to escalate instead
    // of throwing: an unknown code takes the fatal path even as the first error.
    ExceptionAction(BADERRNUM, ERROR_SEVERITY, "ExceptionAction", code);
    return;
  }
  throw new QorException(code, messageBuffer, severity);
}

int reportUnhandledException(int code, const char* processName, const char* text) {
  // Kept by the library so that a callback may hold on to the call data it was given.
  static String* report = new String();
  *report = formatRing("{ Unhandled exception %d for process %s }\n\t", code, processName);
  *report += text;
  Qor.notifyCallbacks(AbortErrorCback, report);
  logMessage(FATAL_SEVERITY, report->chars());
  return 1;
}

const char* severityName(int severity) {
  switch (severity) {
    case SUCCESS_SEVERITY: return "SUCCESS";
    case ERROR_SEVERITY:
    case ERROR_ALT_SEVERITY: return "ERROR";
    case INFO_SEVERITY: return "INFO";
    case WARNING_SEVERITY: return "WARNING";
    case FATAL_SEVERITY: return "FATAL";
    default: return "UNKNOWN SEVERITY CODE";
  }
}

LogHook setLogHook(LogHook hook) {
  LogHook previous = logHook;
  logHook = hook;
  return previous;
}

// Null leaves that stream as it was, so either one can be replaced alone.
void setLogStreams(std::ostream* first, std::ostream* second) {
  if (first) logStreams[0] = first;
  if (second) logStreams[1] = second;
}

void logMessage(int severity, const char* message) {
  if (logHook && logHook(severity, message)) return;
  for (std::ostream* stream : logStreams)
    if (stream) *stream << "\n" << severityName(severity) << " " << message << std::endl;
}

// The answer points into one of eight static buffers used in turn: the eighth call after this one
// overwrites it, so a caller that needs it longer must copy it.
const char* moduleNameOf(const char* sourcePath) {
  // The last two path components without the extension: ".../zun/object.cpp" -> "zun/object".
  static char names[8][256];
  static int next = 0;
  const char* end = sourcePath + std::strlen(sourcePath);
  const char* slash2 = nullptr;
  int slashes = 0;
  // p stands one past the character tested, so an empty path is not read at all. In
  // "src/zun/object.cpp" the second slash found is the one before "zun"; with fewer than two
  // slashes the name starts at the beginning of the path.
  for (const char* p = end; p > sourcePath; --p)
    if (p[-1] == '/' && ++slashes == 2) {
      slash2 = p;
      break;
    }
  const char* start = slash2 ? slash2 : sourcePath;
  const char* dot = std::strrchr(start, '.');
  const size_t length = (dot ? dot : end) - start;
  char* name = names[next];
  next = (next + 1) % 8;
  std::snprintf(name, sizeof names[0], "%.*s", static_cast<int>(length), start);
  return name;
}
