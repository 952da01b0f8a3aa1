// The edit lock file: who may lock which name, the file's life, its damaged forms, and two
// programs locking in one directory at once.
#include "editor/editlock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/editor/editor_support.h"
#include "tests/zun/another_user.h"
#include "tests/zun/temp_dir.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/storetext.h"

namespace {

using editortest::ErrorStreamCapture;
using editortest::lockedNames;

std::string stored(const Object& ob) {
  std::ostringstream text;
  storeObject(text, ob);
  return text.str();
}

std::string storedSetOf(const char* name) {
  Set set(16);
  set.add(new String(name));
  const std::string text = stored(set);
  set.deleteContents();
  return text;
}

bool lockExists() { return access("editfile.qor", F_OK) == 0; }

std::string thisHost() {
  char host[256] = "";
  return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// A lock holding a.sta with the holder record.
std::string lockWithRecord(const std::string& record) {
  Set set(16);
  set.add(new String("a.sta"));
  set.add(new String(record.c_str()));
  const std::string text = stored(set);
  set.deleteContents();
  return text;
}

// A lock holding a.sta with the holder record of the process on the host.
std::string lockHeldBy(const std::string& host, pid_t holder) {
  return lockWithRecord("a.sta/" + host + "/" + std::to_string(holder));
}

// Holder records of a.sta that no program of ours writes. Read leniently, most would name the
// running process given, and hold the name while it runs.
struct UnwrittenRecord {
  const char* title;
  std::string record;
};

std::vector<UnwrittenRecord> unwrittenRecords(pid_t running) {
  const std::string here = "a.sta/" + thisHost() + "/", pid = std::to_string(running);
  return {
      {"a PID that is not a number", here + "abc"},
      {"a PID of 0", here + "0"},
      {"a PID above INT_MAX (the running one's, wrapped)", here + std::to_string((1LL << 32) + running)},
      {"a PID with a sign", here + "+" + pid},
      {"a PID with a leading zero", here + "0" + pid},
      {"a PID after a blank", here + " " + pid},
      {"a PID with more after it", here + pid + " "},
      {"a host name with a space", "a.sta/" + thisHost() + " x/" + pid},
      {"an empty host name", "a.sta//" + pid},
      {"no host and PID at all", "a.sta/"},
      {"a PID without a host", "a.sta/" + pid},
      {"another host with a PID that is not a number", "a.sta/elsewhere.example/abc"},
  };
}

// A process that runs as the user until it goes. Needs root for a user other than the process's own.
class ProcessOfUser {
 public:
  explicit ProcessOfUser(uid_t user) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(release[1]);
      char any;
      const bool runs =
          (user == geteuid() || (setgid(user) == 0 && setuid(user) == 0)) && write(ready[1], "y", 1) == 1;
      _exit(runs && read(release[0], &any, 1) >= 0 ? 0 : 1);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = 'n';
    if (read(ready[0], &answer, 1) != 1 || answer != 'y') ADD_FAILURE() << "no process of uid " << user;
    close(ready[0]);
  }
  ~ProcessOfUser() {
    close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  ProcessOfUser(const ProcessOfUser&) = delete;
  ProcessOfUser& operator=(const ProcessOfUser&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

TEST(EditLock, FirstLockCreatesTheFileWithTheUsersMaskAndTheLastUnlockDeletesIt) {
  TempDir dir;
  const mode_t previous = umask(027);
  EXPECT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
  umask(previous);
  struct stat status;
  ASSERT_EQ(stat("editfile.qor", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u) << "never writable for others";
  EXPECT_EQ(std::string(registerEditedFile("sub/../b.sta").chars()), "");
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta", "b.sta"}));
  // Only the base names are stored: the file reads back as a stored Set of Strings.
  unregisterEditedFile("a.sta");
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"b.sta"}));
  unregisterEditedFile(String((dir.path() + "/b.sta").c_str()));
  EXPECT_FALSE(lockExists());
  // Nothing but the lock file was ever left in the directory.
  EXPECT_EQ(std::system("test -z \"$(ls -A)\""), 0);
}

TEST(EditLock, ASecondLockOfTheSameNameIsRefusedAndChangesNothing) {
  TempDir dir;
  ASSERT_EQ(std::string(registerEditedFile("Net.sta").chars()), "");
  const std::string before = TempDir::read("editfile.qor");
  EXPECT_EQ(std::string(registerEditedFile("./Net.sta").chars()), dir.path() + "/Net.sta\n\nThe file is already edited");
  EXPECT_EQ(TempDir::read("editfile.qor"), before);
  // Names differ by letter case; the same base name elsewhere has a lock file of its own.
  EXPECT_EQ(std::string(registerEditedFile("net.sta").chars()), "");
  mkdir("other", 0777);
  EXPECT_EQ(std::string(registerEditedFile("other\\Net.sta").chars()), "");
  EXPECT_EQ(TempDir::read("other/editfile.qor").empty(), false);
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"Net.sta", "net.sta"}));
}

TEST(EditLock, NamesThatCannotBeLockedAreAcceptedAndIgnored) {
  TempDir dir;
  for (const char* name : {"", "sub/", ".sta"}) {
    EXPECT_EQ(std::string(registerEditedFile(name).chars()), "") << name;
    EXPECT_FALSE(lockExists()) << name;
    ErrorStreamCapture errors;
    unregisterEditedFile(name);
    EXPECT_EQ(errors.text(), "") << name;
  }
}

TEST(EditLock, AMissingDirectoryIsRefusedWithTheCheckersText) {
  TempDir dir;
  const std::string answer = registerEditedFile("nowhere/a.sta").chars();
  EXPECT_NE(answer, "");
  EXPECT_NE(answer.find("nowhere"), std::string::npos) << answer;
  EXPECT_FALSE(lockExists());
}

TEST(EditLock, UnlockingWhatIsNotLockedLeavesTheFileAndSaysWhy) {
  TempDir dir;
  {
    ErrorStreamCapture errors;
    unregisterEditedFile("a.sta");
    EXPECT_EQ(errors.text(), "Cannot read and write file " + dir.path() + "/editfile.qor\n");
  }
  ASSERT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
  const std::string before = TempDir::read("editfile.qor");
  ErrorStreamCapture errors;
  unregisterEditedFile("b.sta");
  EXPECT_EQ(errors.text(), dir.path() + "/b.sta not present in " + dir.path() + "/editfile.qor\n");
  EXPECT_EQ(TempDir::read("editfile.qor"), before);
}

// A lock file that does not hold a readable Set: unlocking leaves it as it is and says why;
// locking gives it up for a Set of the new name alone, with one line on the error stream.
TEST(EditLock, ADamagedLockFile) {
  const std::string storedSet = storedSetOf("a.sta");
  const struct {
    std::string contents;
    const char* unlockLine;  // a part of the error line
    const char* lockLine;    // the start of the error line
  } cases[] = {
      {"garbage that is no stored object", "", ""},
      {"", "", ""},
      {stored(String("a.sta")), "/a.sta not present in", "Bad file "},
      {storedSet.substr(0, storedSet.size() - 4), "", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    TempDir::write("editfile.qor", c.contents);
    chmod("editfile.qor", 0666);
    {
      ErrorStreamCapture errors;
      unregisterEditedFile("a.sta");
      EXPECT_NE(errors.text(), "") << c.contents;
      EXPECT_EQ(errors.text().find('\n'), errors.text().size() - 1) << errors.text();
      if (*c.unlockLine) {
        EXPECT_NE(errors.text().find(c.unlockLine), std::string::npos) << errors.text();
      }
      EXPECT_EQ(TempDir::read("editfile.qor"), c.contents);
    }
    ErrorStreamCapture errors;
    EXPECT_EQ(std::string(registerEditedFile("a.sta").chars()), "") << c.contents;
    EXPECT_NE(errors.text(), "") << c.contents;
    if (*c.lockLine) {
      EXPECT_EQ(errors.text().rfind(c.lockLine, 0), 0u) << errors.text();
    }
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"})) << c.contents;
  }
}

TEST(EditLock, TwoProgramsLockingInOneDirectoryAtOnceLoseNoName) {
  TempDir dir;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t lockers[2];
  for (int p = 0; p < 2; ++p) {
    lockers[p] = fork();
    if (lockers[p] == 0) {
      char go;
      if (read(start[0], &go, 1) != 1) _exit(2);
      // Back to back, one program can keep the folder's lock longer than the other waits: that
      // one is refused for the moment, as a user would be, and tries again.
      int refused = 0;
      for (int i = 0; i < 200; ++i) {
        const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i) + ".sta";
        const std::string refusal = registerEditedFile(name.c_str()).chars();
        if (refusal.empty()) continue;
        if (refusal.find("another program holds the folder's lock") == std::string::npos || ++refused > 100) _exit(1);
        --i;
      }
      _exit(0);
    }
  }
  // Both start together.
  ASSERT_EQ(write(start[1], "gg", 2), 2);
  close(start[0]);
  close(start[1]);
  for (pid_t locker : lockers) {
    int status = 0;
    ASSERT_EQ(waitpid(locker, &status, 0), locker);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::set<std::string> names = lockedNames();
  EXPECT_EQ(names.size(), 400u);
  EXPECT_EQ(names.count("p0_199.sta") + names.count("p1_0.sta"), 2u);
  EXPECT_EQ(std::system("test \"$(ls -A | wc -l)\" -eq 1"), 0);
}

// A program that locks a.sta and then waits until told to end, or ends at once (as kill -9 would
// leave it: without unlocking).
pid_t lockingProgram(int* release) {
  int go[2];
  if (pipe(go) != 0) return -1;
  int locked[2];
  if (pipe(locked) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const bool ok = registerEditedFile("a.sta").length() == 0;
    if (write(locked[1], ok ? "y" : "n", 1) != 1) _exit(2);
    char any;
    if (release != nullptr && read(go[0], &any, 1) < 0) _exit(3);
    _exit(0);
  }
  char answer = 'n';
  EXPECT_EQ(read(locked[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  for (int fd : {go[0], locked[0], locked[1]}) close(fd);
  if (release != nullptr)
    *release = go[1];
  else
    close(go[1]);
  return child;
}

TEST(EditLock, ALockWhoseProgramHasEndedIsTakenOverWithANoticeAndALiveOnesStays) {
  TempDir dir;
  int release = -1;
  const pid_t live = lockingProgram(&release);
  String notice;
  EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), dir.path() + "/a.sta\n\nThe file is already edited");
  EXPECT_EQ(notice.length(), 0u);
  {
    // A failed open here releases only its own lock.
    ErrorStreamCapture errors;
    unregisterEditedFile("a.sta");
    EXPECT_EQ(errors.text(), dir.path() + "/a.sta is locked by another program\n");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"}));
  }
  // Killed: it never unlocks.
  kill(live, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(live, &status, 0), live);
  close(release);
  EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), "");
  EXPECT_NE(std::string(notice.chars()).find("process " + std::to_string(live) + ") has ended"), std::string::npos)
      << notice.chars();
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"}));
  unregisterEditedFile("a.sta");
  EXPECT_FALSE(lockExists()) << "the taken lock is this program's own";

  // A program that ended at once the same way, without a word of the user: the next one takes over.
  const pid_t ended = lockingProgram(nullptr);
  ASSERT_EQ(waitpid(ended, &status, 0), ended);
  EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), "");
  EXPECT_NE(notice.length(), 0u);
  unregisterEditedFile("a.sta");
}

// A signal ends the program without its editors closing: on its way out the program removes the
// names it entered, in each directory, and leaves another program's.
TEST(EditLockDeathTest, ASignalsEndRemovesTheProgramsOwnNames) {
  TempDir dir;
  ASSERT_EQ(mkdir("sub", 0755), 0);
  int release = -1;
  const pid_t other = lockingProgram(&release);
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    EXPECT_EXIT(
        {
          static const String live("live");
          if (registerEditedFile("b.sta").length() != 0 || registerEditedFile("sub/c.sta").length() != 0) _exit(2);
          registerEditedFile("gone.sta");
          unregisterEditedFile("gone.sta");
          raise(sig);
          try {
            checkObject(&live, "safe point", 0);
          } catch (QorException* e) {
            delete e;
          }
          _exit(3);
        },
        testing::KilledBySignal(sig), "")
        << sig;
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"})) << sig;
    EXPECT_EQ(access("sub/editfile.qor", F_OK), -1) << sig;
  }
  kill(other, SIGKILL);
  close(release);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
}

// A holder counts while the process it names runs as the lock file's owner, whose program wrote
// it: a record naming a process of another user (a number reused, or planted) held the name for
// good. It is a leftover, taken over as one.
TEST(EditLock, ARecordNamingAProcessOfAnotherUserIsALeftoverTakenOver) {
  if (geteuid() != 0) GTEST_SKIP() << "runs a process of another user's";
  TempDir dir;
  const ProcessOfUser theirs(anotheruser::kUid);
  TempDir::write("editfile.qor", lockHeldBy(thisHost(), theirs.pid()));
  String notice;
  EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), "");
  EXPECT_EQ(std::string(notice.chars()), dir.path() + "/a.sta\n\nThe program that edited the file (process " +
                                             std::to_string(theirs.pid()) +
                                             ") has ended without releasing it: the file is taken over");
  unregisterEditedFile("a.sta");
  EXPECT_FALSE(lockExists());
}

// A record that no program of ours writes (a damaged number, a host name no host gives) could
// never be released: it held the name for good, refused as "already edited". It is a leftover,
// taken over as one; a well-formed record of another host still cannot be judged here.
TEST(EditLock, ARecordNoProgramWritesIsALeftoverTakenOver) {
  TempDir dir;
  const ProcessOfUser running(geteuid());
  for (const UnwrittenRecord& row : unwrittenRecords(running.pid())) {
    SCOPED_TRACE(row.title);
    TempDir::write("editfile.qor", lockWithRecord(row.record));
    String notice;
    EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), "");
    EXPECT_EQ(std::string(notice.chars()),
              dir.path() + "/a.sta\n\nThe program that edited the file has ended without releasing it: the file is "
                           "taken over");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"}));
    unregisterEditedFile("a.sta");
    EXPECT_FALSE(lockExists()) << "the taken lock is this program's own";
  }
  const std::string elsewhere = lockHeldBy("elsewhere.example", running.pid());
  TempDir::write("editfile.qor", elsewhere);
  String notice;
  EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), dir.path() + "/a.sta\n\nThe file is already edited");
  EXPECT_EQ(notice.length(), 0u);
  EXPECT_EQ(TempDir::read("editfile.qor"), elsewhere);
}

// A lock cut short (a full disk, a crash) at any byte leaves no name that holds for good: what is
// left is no stored set, and the lock is started afresh.
TEST(EditLock, ALockCutShortAnywhereHoldsNoNameForGood) {
  TempDir dir;
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string whole = lockHeldBy(thisHost(), ended);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(whole.substr(0, cut));
    TempDir::write("editfile.qor", whole.substr(0, cut));
    ErrorStreamCapture errors;
    String notice;
    EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), "");
    unregisterEditedFile("a.sta");
  }
}

// This program writes a name and its record in one replace: a name without one is what a program
// that keeps no records enters, and it may edit the file still. The refusal says that nothing
// tells which program that is, and what frees the name.
TEST(EditLock, ANameWithoutItsHoldersRecordStaysRefused) {
  TempDir dir;
  TempDir::write("editfile.qor", storedSetOf("a.sta"));
  chmod("editfile.qor", 0666);
  String notice;
  EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()),
            dir.path() + "/a.sta\n\nThe file is already edited\n\nThe folder's edit lock " + dir.path() +
                "/editfile.qor does not say which program edits it: if none edits a diagram of this folder, the lock "
                "may be removed");
  EXPECT_EQ(notice.length(), 0u);
  EXPECT_EQ(TempDir::read("editfile.qor"), storedSetOf("a.sta"));
}

TEST(EditLock, AFolderLockHeldByAnotherProgramRefusesTheFolderAtOnceAndLeavesItsEntries) {
  TempDir dir;
  ASSERT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
  const std::string before = TempDir::read("editfile.qor");
  editortest::FolderLockHolder holder;
  holder.hold();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(std::string(registerEditedFile("b.sta").chars()),
            "The diagrams of the folder " + dir.path() + " cannot be locked for editing: another program holds the "
            "folder's lock");
  {
    ErrorStreamCapture errors;
    unregisterEditedFile("a.sta");
    EXPECT_EQ(errors.text(), dir.path() + "/a.sta\n\nAnother program holds the lock of the folder " + dir.path() +
                                 ": the file stays marked as edited in " + dir.path() +
                                 "/editfile.qor until this program has ended\n");
  }
  // The way out does not wait either.
  registerEditedFile("c.sta");
  releaseHeldEditLocks();
  // Designed to be well under a second; the bound only tells a wait from a hang.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(TempDir::read("editfile.qor"), before);
  EXPECT_TRUE(holder.letGo()) << "the holder held the lock throughout";
  // The entry left behind is this program's own, still running: taken back at once.
  EXPECT_EQ(std::string(registerEditedFile("b.sta").chars()), "");
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta", "b.sta"}));
}

TEST(EditLock, ALockFileLargerThanAnyLockIsRefusedUnread) {
  TempDir dir;
  const int planted = open("editfile.qor", O_WRONLY | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(planted, 0);
  // Sparse: no disk, but read whole it would take as much memory.
  constexpr off_t kSize = off_t{256} << 20;
  ASSERT_EQ(ftruncate(planted, kSize), 0);
  close(planted);
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;
  const std::string refusal = registerEditedFile("a.sta").chars();
  EXPECT_EQ(refusal.rfind("The diagrams of the folder " + dir.path() + " cannot be locked for editing: " + dir.path() +
                              "/editfile.qor is larger than any edit lock",
                          0),
            0u)
      << refusal;
  {
    ErrorStreamCapture errors;
    unregisterEditedFile("a.sta");
    EXPECT_NE(errors.text().find("is larger than any edit lock"), std::string::npos) << errors.text();
  }
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 16L * 1024) << "kB more at the peak";
  struct stat status;
  ASSERT_EQ(stat("editfile.qor", &status), 0);
  EXPECT_EQ(status.st_size, kSize);
}

// In a sticky folder that everybody writes to, the first user's lock is theirs with their mask:
// another user is refused and told why.
TEST(EditLock, AnotherUsersLockInAStickyFolderRefusesWithTheReason) {
  if (geteuid() != 0) GTEST_SKIP() << "makes a file of another user's";
  TempDir dir;
  ASSERT_EQ(chmod(".", 01777), 0);
  const mode_t previous = umask(022);
  ASSERT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
  umask(previous);
  const std::string refusal = anotheruser::answers([] { return std::string(registerEditedFile("b.sta").chars()); });
  EXPECT_EQ(refusal.rfind(dir.path() + "/editfile.qor\n\nThe file cannot be written\n\nThe folder's edit lock belongs "
                                       "to another user (root)",
                          0),
            0u)
      << refusal;
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"}));
  unregisterEditedFile("a.sta");
}

// Another user's lock that a program of theirs holds keeps the user waiting for them; one that
// their program left behind when it ended (an empty file is enough), whose record names a process
// not of theirs (one of this user's, PID 1), or whose record no program of ours writes, held every
// diagram of the folder off for good while the box said they edit diagrams here. It is told
// apart, with who may remove it; one the user cannot read, held by a program of another computer,
// or naming a diagram without a record, cannot be judged, which the box says. Nothing is changed.
TEST(EditLock, AnotherUsersLockInAStickyFolderIsToldHeldOrLeftOverAndLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  TempDir dir;
  ASSERT_EQ(chmod(".", 01777), 0);
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const ProcessOfUser theirs(anotheruser::kNamelessUid);
  const auto heldBy = [](pid_t holder) { return lockHeldBy(thisHost(), holder); };
  const std::string lock = dir.path() + "/editfile.qor";
  const std::string holdsOff =
      "no other user's editor can take a diagram of this folder for editing, and this one is not edited under its name";
  const std::string leftOver = ", but no running program holds it: it was left behind when theirs ended. ";
  struct Row {
    std::string title;
    std::string contents;
    mode_t mode;
    uid_t folderOwner;
    std::string refusal;
  };
  std::vector<Row> rows = {
      {"held by a running program of theirs", heldBy(theirs.pid()), 0644, 0,
       "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242) who edits diagrams of this "
       "folder: until they close theirs, " + holdsOff},
      {"naming a running program of another user's", heldBy(getpid()), 0644, 0,
       "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242)" + leftOver +
           "Ask them or an administrator to remove it; until then " + holdsOff},
      {"held on another computer", lockHeldBy("elsewhere.example", theirs.pid()), 0644, 0,
       "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242), and a program of theirs on "
       "the computer elsewhere.example holds it: whether it still runs cannot be told from this computer. While it "
       "is there, " + holdsOff + ". Ask them or an administrator to remove it if they edit no diagram of this folder"},
      {"left empty", "", 0644, 0,
       "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242)" + leftOver +
           "Ask them or an administrator to remove it; until then " + holdsOff},
      {"left by a program that has ended, in a third user's folder", heldBy(ended), 0644, anotheruser::kNamelessUid + 1,
       "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242)" + leftOver +
           "Ask them, the owner of the folder (uid 4243) or an administrator to remove it; until then " + holdsOff},
      {"left in the user's own folder", heldBy(ended), 0644, anotheruser::kUid,
       "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242)" + leftOver +
           "The folder lets you remove it; until then " + holdsOff},
      {"unreadable", heldBy(getpid()), 0600, 0,
       "cannot be read\n\nThe folder's edit lock belongs to another user (uid 4242) and cannot be read: whether a "
       "program of theirs holds it cannot be told. While it is there, " + holdsOff +
           ". Ask them or an administrator to remove it if they edit no diagram of this folder"},
      {"naming a diagram without its holder's record", storedSetOf("a.sta"), 0644, 0,
       "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242), and it names a diagram "
       "without the program that holds it: whether a program of theirs holds it cannot be told. While it is there, " +
           holdsOff + ". Ask them or an administrator to remove it if they edit no diagram of this folder"},
  };
  for (const UnwrittenRecord& record : unwrittenRecords(theirs.pid())) {
    rows.push_back({std::string("with ") + record.title, lockWithRecord(record.record), 0644, 0,
                    "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242)" + leftOver +
                        "Ask them or an administrator to remove it; until then " + holdsOff});
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    TempDir::write("editfile.qor", row.contents);
    ASSERT_EQ(chmod("editfile.qor", row.mode), 0);
    ASSERT_EQ(chown("editfile.qor", anotheruser::kNamelessUid, anotheruser::kNamelessUid), 0);
    ASSERT_EQ(chown(".", row.folderOwner, row.folderOwner), 0);
    const std::string refusal = anotheruser::answers([] { return std::string(registerEditedFile("b.sta").chars()); });
    EXPECT_EQ(refusal, lock + "\n\nThe file " + row.refusal);
    EXPECT_EQ(TempDir::read("editfile.qor"), row.contents);
    ASSERT_EQ(chown(".", 0, 0), 0);
  }
}

}  // namespace

namespace {

// Run as a user whom permissions bind (see the CMakeLists).
TEST(EditLockPermissions, UnreadableFilesAndLockFilesAreRefusedAndUnlockingSaysWhy) {
  if (geteuid() == 0) GTEST_SKIP() << "root passes every permission test";
  TempDir dir;
  TempDir::write("secret.sta", "x");
  ASSERT_EQ(chmod("secret.sta", 0), 0);
  EXPECT_EQ(std::string(registerEditedFile("secret.sta").chars()), dir.path() + "/secret.sta\n\n The file cannot be read");
  EXPECT_FALSE(lockExists());
  ASSERT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
  const struct {
    mode_t mode;
    const char* refusal;
  } cases[] = {{0222, "\n\nThe file cannot be read"}, {0444, "\n\nThe file cannot be written"}};
  for (const auto& c : cases) {
    ASSERT_EQ(chmod("editfile.qor", c.mode), 0);
    EXPECT_EQ(std::string(registerEditedFile("b.sta").chars()), dir.path() + "/editfile.qor" + c.refusal);
    ErrorStreamCapture errors;
    unregisterEditedFile("a.sta");
    EXPECT_EQ(errors.text(), "Cannot read and write file " + dir.path() + "/editfile.qor\n");
  }
  ASSERT_EQ(chmod("editfile.qor", 0666), 0);
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"}));
}

}  // namespace
