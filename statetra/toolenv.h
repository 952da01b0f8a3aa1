// The environment the command panel's tools inherit: the tool options ("-env", "-CC_PATH",
// "-JV_PATH", "-DS_PATH", "-IDE_PATH"), environment references expanded, the compiler's and the
// tools' directories put in front of the search path, and the directory of the launcher files.
// Paths and lists take their Linux forms: "/" between names, ":" between directories.
#pragma once

#include "zun/str.h"

namespace toolenv {

// Applies the tool options once per process (later calls do nothing) and removes them from the
// arguments.
void setEnvironmentFromOptions();
// The same without the once-only guard.
void applyToolOptions();
// Every "%NAME%" whose variable is set replaced by its value; others stay as they are.
String expandEnvironment(const String& text);
// "NAME=value" (references expanded) sets the variable; "NAME=" removes it.
void putEnvironmentExpanded(const String& assignment);
// Puts the tool directories in front of PATH, LIB and INCLUDE and sets CC_PATH and JV_PATH; the
// compiler directory becomes cc's ("" without cc).
void setToolPaths(const String& cc, const String& jv, const String& ds, const String& ide);
// The compiler directory the last setToolPaths chose ("" when none).
const String& compilerDirectory();
// The full name of the first directory holding "make.pif": $BIN_PATH, $QOR_BIN (for "QOR_PATH"
// only), $envName/bin, the program's directory, $envName, the directory the program started in;
// "" when none does. Relative names are taken from the start directory, and count only when its
// full name is known. The start directory counts only when the launcher, the directory and those
// above it are the user's or root's alone. A launcher passed over gets a line on the error stream
// that says why.
String findBinDirectory(const String& envName);
// 1 unless the variable "OS", in lower case, contains "nt".
int notWindowsNT();
// The variable's value, "" when unset.
String environmentValue(const char* name);

}  // namespace toolenv
