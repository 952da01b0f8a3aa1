// posix_spawnp with an argument vector: no shell ever reads the command line.
#include "platform/runtime/launcher.h"

#include "platform/runtime/module_reset.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

// Turns an argument vector into a child process. The shared step, spawn, reaps finished children,
// resolves the program with findProgram, starts it and, while recording is on, appends a record.
// The three ways in differ in who waits for the child: launchProgram puts it on the unreaped list,
// launchWithOutput leaves it to the caller, and runProgram blocks until it ends. The switches, the
// records and the unreaped pids live in one LaunchState.
extern char** environ;

namespace platform {
namespace {

struct LaunchState {
  bool start = true;
  // Only tests (after the layer's reset) read the records; a program keeps none.
  bool recording = false;
  std::vector<LaunchRecord> records;
  // Children nobody else waits for: reaped while the message loop waits and at the next launch,
  // so that they do not linger.
  std::vector<pid_t> unreaped;
};

// Built on first use and never deleted, so it stays valid for code that runs during static
// initialisation or destruction.
LaunchState& launches() {
  static LaunchState* s = new LaunchState;
  return *s;
}

}  // namespace

bool reapFinishedLaunches() {
  auto& pids = launches().unreaped;
  // waitpid answers 0 only while the child still runs. The pid (reaped now) or -1 (no child of
  // ours to wait for) drops the entry, so a pid waited for elsewhere does not stay listed.
  pids.erase(std::remove_if(pids.begin(), pids.end(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
             pids.end());
  return !pids.empty();
}

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st;
  // The regular-file test keeps folders out: their execute bit passes access too, but only means
  // that they can be searched.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

int errorOfSpawn(int code) {
  switch (code) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOEXEC: return 11;
    default: return 8;
  }
}

}  // namespace

std::string findProgram(const std::string& name, int* error) {
  if (name.empty()) {
    *error = 2;
    return {};
  }
  if (name.find('/') != std::string::npos) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
      // For "/opt/x/tool" the folder is "/opt/x": 2 if it exists, 3 if not. For "/tool" the folder
      // comes out empty, which stands for the root, so the answer is 2.
      const std::string dir = name.substr(0, name.rfind('/'));
      *error = (dir.empty() || stat(dir.c_str(), &st) == 0) ? 2 : 3;
      return {};
    }
    if (!isExecutableFile(name)) {
      *error = 5;
      return {};
    }
    return name;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= visits an empty last entry too: "/bin:" has size 5, so the second round starts at 5 and
  // searches ".". A PATH set but empty likewise searches only the current folder.
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  *error = 2;
  return {};
}

namespace {

// Starts the program when asked to; *pid is 0 when it did not start. With output not negative,
// the program's standard output and error go there.
int spawn(const std::string& call, const std::vector<std::string>& arguments, bool start, pid_t* pid,
          int output = -1) {
  LaunchState& s = launches();
  reapFinishedLaunches();
  *pid = 0;
  int error = 0;
  // Looked up even when nothing is to start, so a launch that would only be recorded still fails
  // for a missing program, and leaves no record.
  const std::string program = findProgram(arguments.empty() ? std::string() : arguments[0], &error);
  if (program.empty()) return error;
  if (start) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0) {
      posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
      posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    }
    // program holds a "/" by now, so posix_spawnp does no search of its own; argv[0] stays as the
    // caller wrote it.
    const int code = posix_spawnp(pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) return errorOfSpawn(code);
  }
  if (s.recording) s.records.push_back(LaunchRecord{call, arguments, *pid});
  return 0;
}

}  // namespace

int launchProgram(const std::string& call, const std::vector<std::string>& arguments) {
  pid_t pid = 0;
  const int error = spawn(call, arguments, launches().start, &pid);
  // A 0 must stay off the list: waitpid would take it as any child in the process group and could
  // reap one that another caller waits for.
  if (pid != 0) launches().unreaped.push_back(pid);
  return error;
}

int launchWithOutput(const std::string& call, const std::vector<std::string>& arguments, int* pid, int* output) {
  *pid = 0;
  *output = -1;
  if (!launches().start) {
    pid_t none = 0;
    return spawn(call, arguments, false, &none);
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return 8;
  pid_t child = 0;
  const int error = spawn(call, arguments, true, &child, ends[1]);
  // While this copy of the writing end stays open, the reader would see no end of file after the
  // program exits.
  close(ends[1]);
  if (child == 0) {
    close(ends[0]);
    return error;
  }
  // Only the reading end becomes non-blocking; the program's writes still wait when the pipe is
  // full.
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  *pid = child;
  *output = ends[0];
  return 0;
}

void abandonLaunch(int pid) {
  if (pid != 0) launches().unreaped.push_back(pid);
}

int runProgram(const std::string& call, const std::vector<std::string>& arguments, int* exitStatus) {
  pid_t pid = 0;
  *exitStatus = 0;
  const int error = spawn(call, arguments, true, &pid);
  if (pid == 0) return error;
  int status = 0;
  // A caught signal ends waitpid with EINTR, and the wait is taken up again.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 8;
  *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return 0;
}

void recordCall(const std::string& call, const std::vector<std::string>& arguments) {
  if (launches().recording) launches().records.push_back(LaunchRecord{call, arguments, 0});
}

void setLaunchesStart(bool start) { launches().start = start; }

std::vector<LaunchRecord> takeLaunchRecords() {
  LaunchState& s = launches();
  // Taken off the list so that a later reap does not collect the status the caller is to wait for.
  for (const LaunchRecord& r : s.records) {
    auto& pids = s.unreaped;
    pids.erase(std::remove(pids.begin(), pids.end(), static_cast<pid_t>(r.pid)), pids.end());
  }
  return std::exchange(s.records, {});
}

void resetLaunches() {
  LaunchState& s = launches();
  // Children still running stay on the list across the reset, and later launches go on reaping
  // them.
  reapFinishedLaunches();
  s.records.clear();
  s.recording = true;
  s.start = false;
}

const ModuleReset launchesReset(ResetStage::ModuleState, resetLaunches);

}  // namespace platform
