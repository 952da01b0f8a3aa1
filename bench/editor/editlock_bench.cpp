// The step an editor takes before it opens a diagram of a folder whose edit lock is another
// account's: every name of the lock is judged to tell the user whether their editor still edits.
// A sticky folder's lock of 400, 4,000 and 9,000 ended editors' names, and one of as many names
// as fit in the 1 MiB a lock may hold, each asked for by the user's editor (needs root, to make
// the other account's lock and to run the editor as the user); and the user's own lock of as
// many names, which a diagram is entered in and given back. The names are numbered, or made to
// share their hash values.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/editlock.h"
#include "zun/set.h"
#include "zun/storetext.h"

namespace {

constexpr uid_t kUser = 65534;       // the user asking, nobody
constexpr uid_t kLockOwner = 4242;   // the account whose editors entered the names
constexpr long kMostLockBytes = 1 << 20;

std::string hostName() {
  char host[256] = "";
  return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// A process number that no process has any more.
pid_t endedProcess() {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  return ended;
}

// How the lock's names are made: as a user names diagrams, or by somebody who wants the editors
// that open the folder's diagrams slowed down: every name, record and stamp then shares its hash
// value with all the others of its kind (a group of four characters twice folds to nothing), or
// the lock holds only such stamps, without their names and records, which an editor drops.
enum class Names { Numbered, Colliding, StrayStamps };

std::string nameOf(long i, Names names) {
  if (names == Names::Numbered) return "diagram" + std::to_string(i) + ".sta";
  std::string group(4, '0');
  for (long digit = 3, rest = i; digit >= 0; --digit, rest /= 36) group[digit] = "0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36];
  return group + group + ".sta";
}

// The stored lock of the names, each with its record and stamp as an editor of the owner's
// enters them, naming editors that have ended.
std::string lockOf(long count, Names names) {
  const std::string process = hostName() + "/" + std::to_string(endedProcess());
  Set set(16);
  for (long i = 0; i < count; ++i) {
    const std::string name = nameOf(i, names);
    const std::string record = name + "/" + process;
    const long start = names == Names::Numbered ? 1000000 + i : 1000000;
    if (names != Names::StrayStamps) {
      set.add(new String(name.c_str()));
      set.add(new String(record.c_str()));
    }
    set.add(new String(("/" + record + "/" + std::to_string(start) + "/" + std::to_string(kLockOwner)).c_str()));
  }
  std::ostringstream text;
  storeObject(text, set);
  set.deleteContents();
  return text.str();
}

// As many names as a lock of at most 1 MiB holds.
long namesFillingTheLargestLock(Names kind) {
  const long sample = 1000;
  long names = kMostLockBytes * sample / static_cast<long>(lockOf(sample, kind).size());
  while (static_cast<long>(lockOf(names, kind).size()) > kMostLockBytes) names -= 10;
  return names;
}

void BM_AnotherAccountsLockJudged(benchmark::State& state) {
  if (geteuid() != 0) {
    state.SkipWithError("needs root");
    return;
  }
  const Names kind = state.range(1) != 0 ? Names::Colliding : Names::Numbered;
  const long names = state.range(0) > 0 ? state.range(0) : namesFillingTheLargestLock(kind);
  char folder[] = "/tmp/editlock_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr || chmod(folder, 01777) != 0) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string lock = std::string(folder) + "/editfile.qor", text = lockOf(names, kind);
  std::ofstream(lock) << text;
  if (chown(lock.c_str(), kLockOwner, kLockOwner) != 0 || chmod(lock.c_str(), 0644) != 0) state.SkipWithError("no lock");
  const String diagram((std::string(folder) + "/new.sta").c_str());
  // The user's editor: its real account too, which the permission checks ask.
  if (setresgid(kUser, kUser, 0) != 0 || setresuid(kUser, kUser, 0) != 0) state.SkipWithError("cannot become the user");
  bool refused = true;
  for (auto _ : state) refused = refused && registerEditedFile(diagram).length() != 0;
  if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0) std::abort();
  if (!refused) state.SkipWithError("the lock did not refuse the user");
  state.counters["names"] = static_cast<double>(names);
  state.counters["lock_bytes"] = static_cast<double>(text.size());
  std::remove(lock.c_str());
  rmdir(folder);
}
BENCHMARK(BM_AnotherAccountsLockJudged)
    ->ArgsProduct({{400, 4000, 9000, 0}, {0, 1}})
    ->ArgNames({"names", "colliding"})
    ->Unit(benchmark::kMillisecond);

// The user's own lock of as many ended editors' names (kind 0 numbered, 1 colliding, 2 stray
// stamps): a diagram entered and given back, each of which reads the whole lock, judges the
// name's holder and writes the lock again.
void BM_OwnLockEnteredAndLeft(benchmark::State& state) {
  const Names kind = static_cast<Names>(state.range(1));
  char folder[] = "/tmp/editlock_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string lock = std::string(folder) + "/editfile.qor", text = lockOf(state.range(0), kind);
  const String diagram((std::string(folder) + "/new.sta").c_str());
  bool entered = true;
  for (auto _ : state) {
    // Stray stamps are dropped by the first editor that enters a name.
    state.PauseTiming();
    std::ofstream(lock) << text;
    state.ResumeTiming();
    entered = entered && registerEditedFile(diagram).length() == 0;
    unregisterEditedFile(diagram);
  }
  if (!entered) state.SkipWithError("the lock refused the user");
  state.counters["lock_bytes"] = static_cast<double>(text.size());
  std::remove(lock.c_str());
  rmdir(folder);
}
BENCHMARK(BM_OwnLockEnteredAndLeft)
    ->ArgsProduct({{400, 4000, 9000}, {static_cast<long>(Names::Numbered), static_cast<long>(Names::Colliding),
                                      static_cast<long>(Names::StrayStamps)}})
    ->ArgNames({"names", "kind"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
