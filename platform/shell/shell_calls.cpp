// WinExec, ShellExecuteA and WinHelpA on Linux.
#include <strings.h>
#include <sys/stat.h>

#include "platform/runtime/command_line.h"
#include "platform/runtime/launcher.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"

using namespace platform;

namespace {

// ShellExecuteA's success: any value above 32.
constexpr intptr_t kShellStarted = 42;

HINSTANCE shellAnswer(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

bool isUrl(const std::string& file) {
  return file.find("://") != std::string::npos || file.rfind("mailto:", 0) == 0;
}

}  // namespace

UINT WinExec(LPCSTR commandLine, UINT) {
  if (!commandLine) return ERROR_FILE_NOT_FOUND;
  std::vector<std::string> arguments = splitCommandLine(commandLine);
  if (arguments.empty()) return ERROR_FILE_NOT_FOUND;
  arguments[0] = linuxPath(arguments[0]);
  const int error = launchProgram("WinExec", arguments);
  // 8 (out of memory) is not a WinExec answer: out of resources is 0.
  if (error == 8) return 0;
  return error == 0 ? 33 : static_cast<UINT>(error);
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
  if (!file || !*file) return shellAnswer(SE_ERR_FNF);
  if (verb && *verb && strcasecmp(verb, "open") != 0) return shellAnswer(SE_ERR_NOASSOC);
  std::string target = file;
  if (!isUrl(target)) {
    target = linuxPath(target);
    if (directory && *directory && target[0] != '/') target = linuxPath(directory) + "/" + target;
    struct stat st;
    if (stat(target.c_str(), &st) != 0) {
      const size_t slash = target.rfind('/');
      const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
      return shellAnswer(dir.empty() || stat(dir.c_str(), &st) == 0 ? SE_ERR_FNF : SE_ERR_PNF);
    }
    // A FIFO or a device would block the opener or worse: only files and folders are opened.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return shellAnswer(SE_ERR_ACCESSDENIED);
    // A name beginning with "-" would be read as an option.
    if (target[0] == '-') target = "./" + target;
    // A file runs as a program only when the call gives it parameters to run with; a document opens
    // in its viewer whatever its mode bits say (files from removable media often have them all).
    // The program is this file, never one of the same name in PATH.
    const std::string program = target.find('/') == std::string::npos ? "./" + target : target;
    int ignored = 0;
    if (parameters && *parameters && S_ISREG(st.st_mode) && !findProgram(program, &ignored).empty()) {
      std::vector<std::string> arguments = splitCommandLine(parameters);
      arguments.insert(arguments.begin(), program);
      const int error = launchProgram("ShellExecuteA", arguments);
      return shellAnswer(error == 0 ? kShellStarted : error);
    }
  }
  int error = 0;
  if (findProgram("xdg-open", &error).empty()) return shellAnswer(SE_ERR_NOASSOC);
  const int code = launchProgram("ShellExecuteA", {"xdg-open", target});
  return shellAnswer(code == 0 ? kShellStarted : code == 2 ? SE_ERR_NOASSOC : code);
}

BOOL WinHelpA(HWND, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  std::vector<std::string> arguments{helpFile ? helpFile : "", std::to_string(command)};
  if (command == HELP_KEY || command == HELP_PARTIALKEY || command == HELP_COMMAND)
    arguments.push_back(data ? reinterpret_cast<const char*>(data) : "");
  recordCall("WinHelpA", arguments);
  // There is no viewer for help files on Linux; the caller reports the failure.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return FALSE;
}
