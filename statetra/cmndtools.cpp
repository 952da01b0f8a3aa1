// CmndPanel: starting the tools. The launcher directory and the batch files, make, the terminal
// and the user's programs, each started without a shell and without waiting, in its directory.
// Every file name is handed on as one argument; only a command line the user typed is split.
#include <climits>
#include <ostream>
#include <string>

#include "kelvarin/safesave.h"
#include "platform/runtime/command_line.h"
#include "statetra/cmndpanel.h"
#include "statetra/toolenv.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/qorexcep.h"

namespace {

// The program of a user's command line: a quoted first part, else the text before the first
// blank, or the whole line when it has none or begins with one.
String programOf(const String& line) {
  const std::string text = line.chars();
  if (!text.empty() && text[0] == '"') {
    const size_t close = text.find('"', 1);
    return String(text.substr(1, close == std::string::npos ? std::string::npos : close - 1).c_str());
  }
  const size_t blank = text.find(' ');
  return blank == std::string::npos || blank == 0 ? line : String(text.substr(0, blank).c_str());
}

const char kNoLauncher[] = "QOR_PATH environment variable not found";

// The file itself, by its full name: never a program of that name found in PATH, nor a name
// that begins with "-". The name's bytes are kept as they are, a backslash included.
std::string fullName(const String& file) {
  const std::string name(file.chars(), file.length());
  return !name.empty() && name[0] == '/' ? name : std::string(currentDirectory()) + "/" + name;
}

std::string directoryOf(const std::string& fullName) { return fullName.substr(0, fullName.rfind('/')); }

// Whether start, which answers the system's error code, started the tool; a library error raised
// meanwhile is a failure too.
bool started(const std::function<int()>& start) {
  try {
    return start() == 0;
  } catch (QorException* e) {
    delete e;
    clearErrorState();
    return false;
  }
}

}  // namespace

void CmndPanel::setUpEnvironment(const String& envName) {
  launcherDirectory_ = toolenv::findBinDirectory(envName);
  if (launcherDirectory_.length() == 0) return;
  const String path = toolenv::environmentValue("PATH");
  const String colon(":");
  const String kept = path.stripTrailing(&colon);
  const String joined = kept.length() != 0 ? kept + ":" + launcherDirectory_ : launcherDirectory_;
  setenv("PATH", joined.chars(), 1);
  if (!toolenv::notWindowsNT()) return;
  String lines = String("@set PATH=") + path + "\n";
  const String& compiler = toolenv::compilerDirectory();
  if (compiler.length() != 0) {
    lines += String("@set INCLUDE=") + compiler + "/include\n";
    lines += String("@set LIB=") + compiler + "/lib\n";
  }
  lines += String("@set QOR_PATH=") + toolenv::environmentValue("QOR_PATH") + "\n";
  const String flags = toolenv::environmentValue("SYS_FLAGS");
  if (flags.length() != 0) lines += String("@set SYS_FLAGS=") + flags + "\n";
  writeBatchFile("qor_make.bat", lines, "@nmake %1 %2 %3 %4 %5 %6 %7 %8 %9");
  writeBatchFile("qor_term.bat", lines, "@command.com");
}

// The launcher directory may be the work directory, which other users may write to: the batch
// file is replaced whole by one of the user's, never written through a link put there. A file
// that a previous start left as it would be written stays: every start would flush it to the disk.
void CmndPanel::writeBatchFile(const char* name, const String& setLines, const char* lastLine) {
  const String file = launcherDirectory_ + "/" + name;
  if (fileAccess(file, 0) && !fileAccess(file, 2)) return;
  const std::string text = std::string(setLines.chars(), setLines.length()) + lastLine + "\n";
  if (objfiles::holdsOwnFile(file, text)) return;
  String ignored;
  objfiles::replaceOwnFile(file, [&](std::ostream& out) { out << text; }, ignored);
}

void CmndPanel::make(const String& makefile) {
  if (launcherDirectory_.length() == 0) {
    errorMessage(String(kNoLauncher));
    return;
  }
  const char* launcher = toolenv::notWindowsNT() ? "/make95.pif" : "/make.pif";
  const std::string file = fullName(makefile);
  const std::vector<std::string> arguments{std::string((launcherDirectory_ + launcher).chars()), "-f",
                                           file.substr(file.rfind('/') + 1)};
  startIn(String(directoryOf(file).c_str()), [&] { execArguments(arguments); });
}

void CmndPanel::openTerminal(const String& directory) {
  if (launcherDirectory_.length() == 0) {
    errorMessage(String(kNoLauncher));
    return;
  }
  const char* launcher = toolenv::notWindowsNT() ? "/term95.pif" : "/term.pif";
  const std::vector<std::string> arguments{std::string((launcherDirectory_ + launcher).chars())};
  startIn(directory, [&] { execArguments(arguments); });
}

void CmndPanel::runUserProgram(const String& commandLine, int traceOff) {
  const String line = traceOff ? commandLine + " -traceOff" : commandLine;
  startIn(dirName(programOf(commandLine)), [&] { execCommand(line); });
}

void CmndPanel::runUserFile(const String& program, int traceOff) {
  const std::string full = fullName(program);
  // A full name too long for the system (its folder is deeper than PATH_MAX) is started by its
  // name in its folder, which the start enters.
  std::vector<std::string> arguments{full.size() < PATH_MAX ? full : "./" + full.substr(full.rfind('/') + 1)};
  if (traceOff) arguments.emplace_back("-traceOff");
  startIn(String(directoryOf(full).c_str()), [&] { execArguments(arguments); });
}

void CmndPanel::startIn(const String& dir, const std::function<void()>& start) {
  const String kept(currentDirectory());
  // No fallback to the parent: a tool started in another directory than asked would act on
  // other files.
  if (changeWorkDirectory(dir.length() != 0 ? dir : String("/"), 0, 0).length() != 0) return;
  start();
  changeWorkDirectory(kept.length() != 0 ? kept : String("/"), 1, 0);
}

void CmndPanel::execCommand(const String& commandLine) {
  if (!started([&] { return startShowingOutput(commandLine); }))
    errorMessage(String("Error on exec command\n\n") + commandLine);
}

void CmndPanel::execArguments(const std::vector<std::string>& arguments) {
  if (started([&] { return startShowingOutput(arguments); })) return;
  errorMessage(String("Error on exec command\n\n") + platform::joinCommandLine(arguments).c_str());
}
