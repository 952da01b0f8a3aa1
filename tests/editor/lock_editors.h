// Test helper: editors as separate processes of an account, each taking and giving back diagrams
// of one folder on command, and ended as a user's editors end (closed, killed, by a signal).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/editlock.h"
#include "platform/runtime/wake.h"
#include "zun/error.h"
#include "zun/qorexcep.h"

namespace lockeditors {

// A group both accounts of the tests share, as a team's members do.
constexpr gid_t kGroup = 4244;

// What an editor's request answered: the refusal (empty when accepted) and the notice.
struct Answer {
  std::string refusal;
  std::string notice;
};

// What an editor started by a program file of its own finds its commands' and answers' pipes by.
constexpr char kServedPipes[] = "QOR_TEST_LOCK_EDITOR_PIPES";

// An editor process of the account (the test's own when it is the process's), with the creation
// mask, in the folder, and the command name it was started by when one is given (through a link
// of another name). When a program file is given (a link or a copy of the tests' own, under any
// name), the editor is that program started by it, serving as LockEditor.ServesCommands. Ended
// when its helper goes, without giving anything back, as a crash would.
class Editor {
 public:
  Editor(uid_t account, mode_t mask, const std::string& folder, const char* startedAs = nullptr,
         const char* programFile = nullptr) {
    int commands[2], answers[2];
    if (pipe(commands) != 0 || pipe(answers) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(commands[1]);
      close(answers[0]);
      const bool becomes = account == geteuid() || (setgroups(0, nullptr) == 0 && setgid(kGroup) == 0 && setuid(account) == 0);
      umask(mask);
      // What a program its user started runs shows to that user, as it does not for one that
      // changed its account.
      const bool shown = prctl(PR_SET_DUMPABLE, 1) == 0 && (!startedAs || prctl(PR_SET_NAME, startedAs) == 0);
      if (!becomes || !shown || chdir(folder.c_str()) != 0) _exit(2);
      if (programFile != nullptr) startProgram(programFile, commands[0], answers[1]);
      serve(commands[0], answers[1]);
    }
    close(commands[0]);
    close(answers[1]);
    commands_ = commands[1];
    answers_ = answers[0];
  }
  // An editor still serving is ended: each editor holds the others' pipes as well (all are forked
  // from the test), so none would see its commands end, and a test that failed before it ended
  // its editors would wait for them for good.
  ~Editor() {
    close(commands_);
    close(answers_);
    if (pid_ > 0) end(SIGKILL);
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  pid_t pid() const { return pid_; }
  Answer edit(const std::string& name) { return ask('E', name); }
  Answer giveBack(const std::string& name) { return ask('R', name); }
  // Ended at once, giving nothing back.
  void kill() { end(SIGKILL); }
  // Sent the signal, not waited for.
  void signal(int sig) { ::kill(pid_, sig); }
  // The way it ended once it has; nothing more happens to it.
  int wait() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) != pid_) status = -1;
    pid_ = -1;
    return status;
  }

 private:
  void end(int sig) {
    signal(sig);
    wait();
  }

  Answer ask(char command, const std::string& name) {
    const std::string line = command + name + "\n";
    Answer answer;
    if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return answer;
    std::string text;
    char c;
    while (read(answers_, &c, 1) == 1 && c != '\n') text += c;
    const size_t split = text.find('\x1f');
    answer.refusal = unescaped(text.substr(0, split));
    if (split != std::string::npos) answer.notice = unescaped(text.substr(split + 1));
    return answer;
  }

  static std::string escaped(const String& text) {
    std::string out;
    for (const char* c = text.chars(); *c; ++c) out += *c == '\n' ? std::string("\x1e") : std::string(1, *c);
    return out;
  }
  static std::string unescaped(std::string text) {
    for (char& c : text)
      if (c == '\x1e') c = '\n';
    return text;
  }

  // The program file started with the pipes it serves, its test report out of the way. The test
  // runner's marker of an early end is the run's own, in a folder another account may not write:
  // the test framework writes it without looking whether it could open it.
  [[noreturn]] static void startProgram(const char* programFile, int commands, int answers) {
    const int quiet = open("/dev/null", O_WRONLY);
    const std::string pipes = std::to_string(commands) + " " + std::to_string(answers);
    if (quiet < 0 || dup2(quiet, 1) != 1 || setenv(kServedPipes, pipes.c_str(), 1) != 0 ||
        unsetenv("TEST_PREMATURE_EXIT_FILE") != 0)
      _exit(2);
    execl(programFile, programFile, "--gtest_filter=LockEditor.ServesCommands", static_cast<char*>(nullptr));
    _exit(3);
  }

 public:
  // The editor's loop: its waits are the message loop's, so that a signal ends it as it ends the
  // program, through the safe point.
  [[noreturn]] static void serve(int commands, int answers) {
    for (std::string line;;) {
      if (platform::waitReadableOrWoken(commands, -1) == platform::WaitEnd::Woken) {
        try {
          raisePendingSignal();
        } catch (QorException* e) {
          delete e;
        }
        continue;
      }
      char c;
      if (read(commands, &c, 1) != 1) _exit(0);
      if (c != '\n') {
        line += c;
        continue;
      }
      const String name(line.substr(1).c_str());
      String notice;
      String refusal;
      if (line[0] == 'E') refusal = registerEditedFile(name, notice);
      else unregisterEditedFile(name, notice);
      const std::string answer = escaped(refusal) + "\x1f" + escaped(notice) + "\n";
      if (write(answers, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) _exit(3);
      line.clear();
    }
  }


 private:
  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
};

// A program of the user's that is no editor of ours (cat), running until its input is closed;
// given a folder, it holds it open meanwhile, as a tool listing it would.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& heldOpen = "") {
    int input[2], started[2];
    // Both pipes close at the exec but for cat's input.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(started, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (!heldOpen.empty() && open(heldOpen.c_str(), O_RDONLY | O_DIRECTORY) < 0) _exit(2);
      if (dup2(input[0], 0) < 0) _exit(2);
      execl("/bin/cat", "cat", static_cast<char*>(nullptr));
      _exit(3);
    }
    close(input[0]);
    close(started[1]);
    input_ = input[1];
    // The end closes as the program is started: until then the child runs the tests' own file.
    char any;
    EXPECT_EQ(read(started[0], &any, 1), 0);
    close(started[0]);
  }
  ~OtherProgram() {
    close(input_);
    waitpid(pid_, nullptr, 0);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// A cache folder of the account's own, where its editors keep their marks, named by
// XDG_CACHE_HOME for the editors started (and the calls made) while it stands.
class CacheFolder {
 public:
  explicit CacheFolder(uid_t account) {
    char pattern[] = "/tmp/qor-cache-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chown(pattern, account, static_cast<gid_t>(-1)) != 0) std::abort();
    path_ = pattern;
    const char* before = getenv("XDG_CACHE_HOME");
    hadBefore_ = before != nullptr;
    if (hadBefore_) before_ = before;
    setenv("XDG_CACHE_HOME", path_.c_str(), 1);
  }
  ~CacheFolder() {
    if (hadBefore_) setenv("XDG_CACHE_HOME", before_.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
    const std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  CacheFolder(const CacheFolder&) = delete;
  CacheFolder& operator=(const CacheFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string marks() const { return path_ + "/qor/marks"; }

 private:
  std::string path_;
  std::string before_;
  bool hadBefore_ = false;
};

// Whether the process is asleep in a timed wait (or has ended): an editor on its way out that
// waits for the folder's lock.
inline bool waitsOrHasEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z') return true;
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  syscall >> number;
  return number == SYS_nanosleep || number == SYS_clock_nanosleep;
}

// What any account can read of a process: its start time, in clock ticks since the boot.
inline std::string startOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 1));
  std::string field;
  for (int n = 1; n <= 20; ++n) fields >> field;
  return field;
}

}  // namespace lockeditors
