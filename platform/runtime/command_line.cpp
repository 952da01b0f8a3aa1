// The command-line splitter of WinExec and ShellExecuteA.
#include "platform/runtime/command_line.h"

namespace platform {

// Turns a command line into arguments and back, character by character. The splitter collects the
// current argument under two flags: one for being inside quotes, one for having begun an argument,
// which is how "" still counts. Quoting and joining write the form that the splitter reads back.
std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> out;
  std::string current;
  bool inArgument = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      current += '"';
      inArgument = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) out.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) out.push_back(current);
  return out;
}

std::string quoteCommandArgument(const std::string& argument) {
  const size_t end = argument.find_last_not_of('\\') + 1;
  std::string out = "\"";
  for (size_t i = 0; i < end; ++i) out += argument[i] == '"' ? std::string("\\\"") : std::string(1, argument[i]);
  return out + "\"" + argument.substr(end);
}

std::string joinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    // An empty first argument is already written as "", so the line is empty only before the first
    // one.
    if (!line.empty()) line += ' ';
    line += argument.empty() || argument.find_first_of(" \t\"") != std::string::npos ? quoteCommandArgument(argument)
                                                                                     : argument;
  }
  return line;
}

std::string linuxPath(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace platform
