// WinExecWithOutput, ReadProgramOutput, GetExitCodeProcess and CloseHandle over a table of started
// programs, each with the pipe that its standard output and error write into.
#include "platform/shell/program_output.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/handles.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/module_reset.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"

namespace platform {
namespace {

constexpr int kFirstProgramHandle = 0x1C0000;
// How long one round of waiting for a program lasts: a program that has ended while another one
// it started still holds the pipe gives no sign on the pipe.
constexpr int kExitCheckMs = 20;

struct StartedProgram {
  pid_t pid = 0;
  int output = -1;
  bool ended = false;
  DWORD exitCode = 0;

  ~StartedProgram() {
    if (output >= 0) close(output);
    // A program still running when its handle goes is left to the launcher's reaping.
    if (!ended) abandonLaunch(pid);
  }

  // Answers whether the program has ended, taking its status the first time.
  bool hasEnded() {
    if (ended) return true;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) return false;
    ended = true;
    if (done == pid) exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
};

HandleTable<StartedProgram>& programs() {
  static HandleTable<StartedProgram>* table = new HandleTable<StartedProgram>(kFirstProgramHandle);
  return *table;
}

StartedProgram* findStarted(HANDLE handle) {
  return programs().find(handleValue(handle));
}

}  // namespace

bool waitForStartedPrograms() {
  std::vector<pollfd> outputs;
  bool ready = false;
  programs().forEach([&](int, StartedProgram& p) {
    if (p.hasEnded()) ready = true;
    else outputs.push_back(pollfd{p.output, POLLIN, 0});
  });
  if (ready || outputs.empty()) return false;
  // Whether output waits to be read; a pipe whose writers have all gone leaves the poll, and its
  // program's end is waited for instead.
  const auto outputWaits = [&outputs](int timeoutMs) {
    if (poll(outputs.data(), outputs.size(), timeoutMs) <= 0) return false;
    bool waits = false;
    for (pollfd& p : outputs) {
      if (p.revents & POLLIN) waits = true;
      else if (p.revents != 0) p.fd = -1;
    }
    return waits;
  };
  // Output waiting now is ready too: the loop then goes on to its reader's timer.
  if (outputWaits(0)) return false;
  for (;;) {
    if (outputWaits(kExitCheckMs)) return true;
    bool ended = false;
    programs().forEach([&](int, StartedProgram& p) { ended = ended || p.hasEnded(); });
    if (ended) return true;
  }
}

void resetStartedPrograms() { programs() = HandleTable<StartedProgram>(kFirstProgramHandle); }

const ModuleReset startedProgramsReset(ResetStage::ObjectTables, resetStartedPrograms);

}  // namespace platform

using namespace platform;

namespace platform {
namespace {

HANDLE started(const char* call, const std::vector<std::string>& arguments, UINT* result) {
  *result = ERROR_FILE_NOT_FOUND;
  if (arguments.empty()) return nullptr;
  int pid = 0, output = -1;
  const int error = launchWithOutput(call, arguments, &pid, &output);
  *result = error == 0 ? 33 : error == 8 ? 0 : static_cast<UINT>(error);
  if (pid == 0) return nullptr;
  auto program = std::make_unique<StartedProgram>();
  program->pid = pid;
  program->output = output;
  return handleOf<HANDLE>(programs().add(std::move(program)));
}

}  // namespace

HANDLE startWithOutput(const std::vector<std::string>& arguments, UINT* result) {
  return started("startWithOutput", arguments, result);
}

}  // namespace platform

HANDLE WinExecWithOutput(LPCSTR commandLine, UINT* result) {
  std::vector<std::string> arguments = splitCommandLine(commandLine ? commandLine : "");
  if (!arguments.empty()) arguments[0] = linuxPath(arguments[0]);
  return started("WinExec", arguments, result);
}

DWORD ReadProgramOutput(HANDLE program, LPSTR buffer, DWORD size) {
  StartedProgram* p = findStarted(program);
  if (!p || size == 0) return 0;
  for (;;) {
    const ssize_t got = read(p->output, buffer, size);
    if (got >= 0) return static_cast<DWORD>(got);
    if (errno != EINTR) return 0;
  }
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  StartedProgram* p = findStarted(process);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = p->hasEnded() ? p->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  if (!programs().remove(handleValue(object))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
