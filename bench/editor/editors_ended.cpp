// Editors ended together by a signal, as a logout ends a user's: each round starts EDITORS editor
// processes in a fresh folder, each editing a diagram of its own, sends every one SIGTERM at once,
// counts the names their ends left in the folder's edit lock, and times the round's way out from
// the signal to the last editor's end: an editor that outlasts the signal's grace is killed with its
// name left. Prints each round that left a name, then the sums, the slowest ends and the load
// average before and after.
// Usage: editors_ended EDITORS ROUNDS (bench/editor/editors_ended.sh runs it beside busy loops)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editlock.h"
#include "kelvarin/loop.h"
#include "platform/runtime/wake.h"
#include "platform/win32.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/library.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/storetext.h"

// The toolkit's program entry calls the application's main; here the rounds replace it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in editors_ended\n");
  std::abort();
}

namespace {

// An editor that edits its diagram of the folder, tells the starter so through ready, and waits
// in the message loop's wait for the signal that ends it, as an idle editor does.
[[noreturn]] void editUntilEnded(const std::string& folder, int index, int ready) {
  // Each end's line would bury the figures.
  const int quiet = open("/dev/null", O_WRONLY);
  if (chdir(folder.c_str()) != 0 || quiet < 0 || dup2(quiet, 2) != 2) _exit(2);
  const String name(("e" + std::to_string(index) + ".sta").c_str());
  const char* answer = registerEditedFile(name).length() == 0 ? "y" : "n";
  if (write(ready, answer, 1) != 1 || *answer == 'n') _exit(3);
  for (;;) {
    if (platform::waitReadableOrWoken(-1, -1) != platform::WaitEnd::Woken) _exit(4);
    try {
      raisePendingSignal();
    } catch (QorException* e) {
      delete e;
    }
  }
}

// The names (not the holders' records) in the folder's edit lock; none when it is gone.
int namesLeft(const std::string& folder) {
  std::ifstream lock(folder + "/editfile.qor");
  if (!lock) return 0;
  String error;
  Object* read = tryReadText(error, lock, "");
  if (read == nil || !read->isKindOf(class_Set)) {
    std::fprintf(stderr, "the lock of %s cannot be read\n", folder.c_str());
    delete read;
    return -1;
  }
  Set* names = static_cast<Set*>(read);
  int left = 0;
  Iterator it(*names);
  while (Object* ob = it.next()) left += static_cast<String*>(ob)->indexOf(String("/")) < 0 ? 1 : 0;
  names->deleteContents();
  delete names;
  return left;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// What a round left and how long its editors took to end after the signal.
struct Round {
  int namesLeft = -1;  // -1: the round could not be run or an editor did not end as killed by the signal
  double endMs = 0;
};

Round runRound(int editors) {
  Round round;
  char folderTemplate[] = "/tmp/editors_ended.XXXXXX";
  if (mkdtemp(folderTemplate) == nullptr) return round;
  const std::string folder = folderTemplate;
  int ready[2];
  if (pipe(ready) != 0) return round;
  // One after the other, as a user opens them: opened together, the last would wait for the
  // folder's lock through all the others' updates.
  std::vector<pid_t> started;
  int editing = 0;
  for (int i = 0; i < editors; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      editUntilEnded(folder, i, ready[1]);
    }
    if (pid > 0) started.push_back(pid);
    char answer = 'n';
    if (pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y') ++editing;
  }
  close(ready[1]);
  close(ready[0]);
  const auto signalled = std::chrono::steady_clock::now();
  for (const pid_t pid : started) kill(pid, SIGTERM);
  bool allKilled = editing == editors;
  for (const pid_t pid : started) {
    int status = 0;
    allKilled = waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM && allKilled;
  }
  round.endMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled).count();
  if (allKilled) round.namesLeft = namesLeft(folder);
  unlink((folder + "/editfile.qor").c_str());
  rmdir(folder.c_str());
  return round;
}

int runRounds(int argc, char** argv) {
  exitMainLoop(0);
  const int editors = argc == 3 ? std::atoi(argv[1]) : 0;
  const int rounds = argc == 3 ? std::atoi(argv[2]) : 0;
  if (editors < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: editors_ended EDITORS ROUNDS\n");
    return 2;
  }
  std::printf("load before: %s\n", loadAverage().c_str());
  long left = 0;
  int failed = 0;
  std::vector<double> endsMs;
  for (int number = 1; number <= rounds; ++number) {
    const Round round = runRound(editors);
    if (round.namesLeft < 0) ++failed;
    else left += round.namesLeft;
    endsMs.push_back(round.endMs);
    if (round.namesLeft != 0) std::printf("round %d: %d names left\n", number, round.namesLeft);
    std::fflush(stdout);
  }
  std::printf("load after: %s\n", loadAverage().c_str());
  std::sort(endsMs.begin(), endsMs.end());
  std::printf("last end after the signal: median %.0f ms, slowest %.0f ms\n", endsMs[endsMs.size() / 2], endsMs.back());
  std::printf("%ld of %ld names left, %d editors ended by SIGTERM at once, %d rounds (%d failed)\n", left,
              static_cast<long>(editors) * rounds, editors, rounds, failed);
  return failed == 0 && left == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = runRounds;
  return runWinMain(argc, argv, WinMain);
}
