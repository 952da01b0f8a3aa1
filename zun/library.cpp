// Library start-up and exit, in the fixed order the rest of the system relies on.
#include "zun/library.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/runtime.h"
#include "zun/class.h"
#include "zun/error.h"
#include "zun/str.h"
#include "zun/symbol.h"
#include "zun/timedcb.h"
#include "zun/tracer.h"
#include "zun/zunmisc.h"

// Brings the library up and down once per process and lets a program plug in through hooks that
// are skipped while null. Start-up records in file-level flags whether signal handlers were
// installed and whether global tables are to be freed, and exit reads those flags to undo just
// that much. exitProgram runs the orderly exit before ending the process, while abortProgram skips
// it.
void (*libraryStartHook)() = nullptr;
void (*libraryExitCodeHook)(int) = nullptr;
void (*libraryExitHook)() = nullptr;
void (*librarySleepHook)(int) = nullptr;
void (*libraryEventStepHook)() = nullptr;
int (*libraryPendingEventsHook)() = nullptr;
void (*libraryPreMainHook)() = nullptr;
int (*libraryReplacementMain)(int, char**) = nullptr;
void (*libraryFatalReportHook)(const char*) = nullptr;

namespace {

bool handlersInstalled = false;
bool deleteGlobals = false;
bool exited = false;

constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 0;
constexpr int kPatchVersion = 0;

}  // namespace

int libraryStart(int argc, char** argv, int installHandlers) {
  if (classesStarted()) return -1;
  handlersInstalled = installHandlers != 0;
  if (handlersInstalled) installSignalHandlers();
  setArguments(argc, argv);
  initErrorTable();
  // Must follow setArguments, which keeps the arguments that the option is looked up in.
  deleteGlobals = hasOption("-deleteGlobals");
  if (libraryStartHook) libraryStartHook();
  traceStart();
  classStart();
  return 0;
}

int libraryExit(int code) {
  if (exited) return code;
  // Set before any teardown, so a hook that calls back into libraryExit gets its code returned at
  // once instead of starting the teardown again.
  exited = true;
  classTerminate();
  if (libraryExitCodeHook) libraryExitCodeHook(code);
  if (libraryExitHook) libraryExitHook();
  traceStop();
  if (handlersInstalled) {
    handlersInstalled = false;
    removeSignalHandlers();
  }
  // Comes last, after the hooks and tracing have finished, because they may still use these
  // tables; without the option the tables are left to the end of the process.
  if (deleteGlobals) {
    deleteGlobals = false;
    deleteTimedCallbackQueue();
    deleteSymbolTable();
    deleteTraceList();
    deleteClassDictionary();
    freeErrorTable();
  }
  return code;
}

void exitProgram(int code) {
  // An abort during the teardown then ends the process by default instead of entering an installed
  // handler.
  std::signal(SIGABRT, SIG_DFL);
  std::exit(libraryExit(code));
}

void abortProgram() {
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void sleepMs(int milliseconds) {
  if (librarySleepHook)
    librarySleepHook(milliseconds);
  else
    Sleep(static_cast<DWORD>(milliseconds));
}

int majorVersion() { return kMajorVersion; }
int minorVersion() { return kMinorVersion; }
int patchVersion() { return kPatchVersion; }

String& versionString(String& out) {
  out = formatRing("%d.%d.%d", kMajorVersion, kMinorVersion, kPatchVersion);
  return out;
}
