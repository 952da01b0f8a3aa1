// Library start-up and exit, the exit and abort wrappers, the kept arguments and their options,
// and the hooks through which the toolkit plugs into the library.
#pragma once

class String;

// Refused with -1 when the classes are already started, else 0.
int libraryStart(int argc, char** argv, int installHandlers);
// Runs once (later calls only return code); returns code.
int libraryExit(int code);
[[noreturn]] void exitProgram(int code);
[[noreturn]] void abortProgram();

// Keeps the arguments and the current directory, the one their relative names are relative to.
void setArguments(int argc, char** argv);
// The current directory when the arguments were kept ("" is the root, "." when it could not be read).
const String& argumentDirectory();
int& argCount();
char** argValues();
char* argument(int i);
// Finds the first entry after the program name equal to `option` and removes it (and its
// value when `withValue`; the value is "" when the option came last).
int extractOption(int* argc, char** argv, const char* option, int withValue, char** value);
int hasOption(const char* option);
int getOption(const char* option, String& value);

void sleepMs(int milliseconds);
int majorVersion();
int minorVersion();
int patchVersion();
String& versionString(String& out);

// Hooks, null unless the program assigns them.
extern void (*libraryStartHook)();
extern void (*libraryExitCodeHook)(int code);
extern void (*libraryExitHook)();
extern void (*librarySleepHook)(int milliseconds);
extern void (*libraryEventStepHook)();
extern int (*libraryPendingEventsHook)();
extern void (*libraryPreMainHook)();
extern int (*libraryReplacementMain)(int argc, char** argv);
extern void (*libraryFatalReportHook)(const char* message);
