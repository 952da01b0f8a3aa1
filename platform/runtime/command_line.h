// Splitting a command line into the program and its arguments, without any shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Blanks (space, tab) outside double quotes separate arguments; a double quote starts or ends a
// quoted part and is removed; \" is a literal quote anywhere; other backslashes stay as they are
// (they may be path separators). "" gives an empty argument.
std::vector<std::string> splitCommandLine(const std::string& commandLine);
// The argument written so that splitCommandLine gives it back whole, whatever it holds: in double
// quotes with each quote as \", and the backslashes that end it after the closing quote, where no
// quote follows them.
std::string quoteCommandArgument(const std::string& argument);
// The arguments as one line that splitCommandLine gives back as they are; each is quoted only when
// it is empty or holds a blank, a tab or a quote.
std::string joinCommandLine(const std::vector<std::string>& arguments);

// A path as the system gives it, with "\" read as "/".
std::string linuxPath(const std::string& path);

}  // namespace platform
