// Splitting a command line into the program and its arguments, without any shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Blanks (space, tab) outside double quotes separate arguments; a double quote starts or ends a
// quoted part and is removed; \" is a literal quote anywhere; other backslashes stay as they are
// (they may be path separators). "" gives an empty argument.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// A path as the system gives it, with "\" read as "/".
std::string linuxPath(const std::string& path);

}  // namespace platform
