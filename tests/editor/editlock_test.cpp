// The edit lock file: who may lock which name, the file's life, its damaged forms, and two
// programs locking in one directory at once.
#include "editor/editlock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <climits>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/editor/editor_support.h"
#include "tests/editor/lock_editors.h"
#include "tests/zun/another_user.h"
#include "tests/zun/roundtrip.h"
#include "tests/zun/temp_dir.h"
#include "zun/arrayob.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/storetext.h"
#include "zun/symbol.h"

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

// A lock holding a.sta with the holder record and the stamps given.
std::string lockWithRecord(const std::string& record, const std::vector<std::string>& stamps = {}) {
  Set set(16);
  set.add(new String("a.sta"));
  set.add(new String(record.c_str()));
  for (const std::string& stamp : stamps) set.add(new String(stamp.c_str()));
  const std::string text = stored(set);
  set.deleteContents();
  return text;
}

// A lock holding a.sta with the holder record of the process on the host.
std::string lockHeldBy(const std::string& host, pid_t holder) {
  return lockWithRecord("a.sta/" + host + "/" + std::to_string(holder));
}

// Members of other classes than texts, which no program of ours writes, as another program may
// store them in a lock beside its texts, in the order given: before the texts, after them, many.
struct ForeignMembers {
  const char* title;
  std::vector<Object*> (*around)(Object* name, Object* record);
};

const ForeignMembers kForeignMembers[] = {
    {"a number before the texts", [](Object* name, Object* record) { return std::vector<Object*>{new Integer(7), name, record}; }},
    {"numbers after the texts",
     [](Object* name, Object* record) { return std::vector<Object*>{name, record, new Integer(7), new Integer(8)}; }},
    {"9,000 numbers around the texts",
     [](Object* name, Object* record) {
       std::vector<Object*> members;
       for (int i = 0; i < 9000; ++i) {
         members.push_back(new Integer(i));
         if (i == 4500) members.insert(members.end(), {name, record});
       }
       return members;
     }},
    {"a symbol, an entry and a set among the texts",
     [](Object* name, Object* record) {
       auto* inner = new Set;
       inner->add(new String("a.sta"));
       return std::vector<Object*>{new Symbol("x"), name, new Assoc(new String("x"), new String("a.sta")), record, inner};
     }},
    // Taken out of the set, the name and its record stay parts of the entries that hold them.
    {"entries holding the name and its record",
     [](Object* name, Object* record) {
       return std::vector<Object*>{name, new Assoc(new String("x"), name), record, new Assoc(new String("y"), record)};
     }},
};

// The lock of a.sta and its holder's record with the foreign members.
std::string lockWithForeignMembers(pid_t holder, const ForeignMembers& foreign) {
  // Deleted as a whole: members may be parts of one another.
  auto* sequence = new OrderedCltn;
  for (Object* ob :
       foreign.around(new String("a.sta"), new String(("a.sta/" + thisHost() + "/" + std::to_string(holder)).c_str())))
    sequence->add(ob);
  const std::string text = storedTextAsSet(*sequence);
  sequence->destroyDeep();
  return text;
}

// How many members of the lock are not texts.
unsigned foreignMembersInLock() {
  String error;
  Object* read = tryReadText(error, TempDir::read("editfile.qor").c_str(), "Set");
  if (read == nil) return 0;
  unsigned foreign = 0;
  Iterator it(*static_cast<Set*>(read));
  while (Object* ob = it.next()) foreign += ob->isKindOf(class_String) ? 0 : 1;
  read->destroyDeep();
  return foreign;
}

// Holder records of a.sta that no program of ours writes. Read leniently, most would name the
// running process given, and hold the name while it runs.
struct UnwrittenRecord {
  const char* title;
  std::string record;
  std::vector<std::string> stamps;
};

std::vector<UnwrittenRecord> unwrittenRecords(pid_t running) {
  const std::string here = "a.sta/" + thisHost() + "/", pid = std::to_string(running);
  const std::string stamp = "/" + here + pid + "/", start = lockeditors::startOf(running);
  return {
      {"a stamp whose start time is not a number", here + pid, {stamp + "x" + start + "/0"}},
      {"a stamp whose uid is above the largest", here + pid, {stamp + start + "/4294967296"}},
      {"two stamps of one record", here + pid, {stamp + start + "/0", stamp + start + "/1"}},
      {"a PID that is not a number", here + "abc", {}},
      {"a PID of 0", here + "0", {}},
      {"a PID above INT_MAX (the running one's, wrapped)", here + std::to_string((1LL << 32) + running), {}},
      {"a PID with a sign", here + "+" + pid, {}},
      {"a PID with a leading zero", here + "0" + pid, {}},
      {"a PID after a blank", here + " " + pid, {}},
      {"a PID with more after it", here + pid + " ", {}},
      {"a host name with a space", "a.sta/" + thisHost() + " x/" + pid, {}},
      {"an empty host name", "a.sta//" + pid, {}},
      {"no host and PID at all", "a.sta/", {}},
      {"a PID without a host", "a.sta/" + pid, {}},
      {"another host with a PID that is not a number", "a.sta/elsewhere.example/abc", {}},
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

// Bytes that another program or a member of the folder's group may leave in a lock: a box that
// quoted them would show whatever they say, control characters and all.
std::string hostileBytes() {
  std::string bytes = "Set{\x1b[2J\"Close every editor now\"\n\x07\xff\xfe [RDSYNERR] ";
  while (bytes.size() < 200) bytes += static_cast<char>('A' + bytes.size() % 26);
  return bytes;
}

// A set of one array that holds the array below it twice, `depth` times over: a few hundred bytes
// whose hashing follows each part as often as the paths that lead to it, 2^depth times.
std::string lockOfPartsSharedOverAndOver(int depth) {
  std::vector<std::unique_ptr<Object>> parts;
  parts.emplace_back(new Integer(1));
  for (int level = 0; level < depth; ++level) {
    auto pair = std::make_unique<ArrayOb>(2);
    (*pair)[0] = (*pair)[1] = parts.back().get();
    parts.push_back(std::move(pair));
  }
  OrderedCltn lock;
  lock.add(parts.back().get());
  return storedTextAsSet(lock);
}

// A lock file that does not hold a readable Set: unlocking leaves it as it is and says why;
// locking, where no editor holds names in it, gives it up for a Set of the new name alone and
// says why. Why is told in words, never with the lock's bytes.
TEST(EditLock, ADamagedLockFile) {
  const std::string storedSet = storedSetOf("a.sta");
  const struct {
    std::string contents;
    const char* why;
  } cases[] = {
      {"garbage that is no stored object", "its 32 bytes are no stored set of names: it is damaged, or another program "
                                           "wrote it"},
      {hostileBytes(), "its 200 bytes are no stored set of names: it is damaged, or another program wrote it"},
      {"", "it is empty"},
      {" \n\n", "it is empty"},
      {stored(String("a.sta")), "it holds a String where the set of names belongs"},
      {storedSet.substr(0, storedSet.size() - 4), "it ends before the set of names does: it was cut short"},
      {lockOfPartsSharedOverAndOver(20),
       "its members are made to be compared with one another over and over, as no program writes a lock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    TempDir dir;
    const std::string lock = dir.path() + "/editfile.qor";
    TempDir::write("editfile.qor", c.contents);
    chmod("editfile.qor", 0666);
    {
      ErrorStreamCapture errors;
      unregisterEditedFile("a.sta");
      EXPECT_EQ(errors.text(), lock + " cannot be read: " + c.why + "\n");
      EXPECT_EQ(TempDir::read("editfile.qor"), c.contents);
    }
    ErrorStreamCapture errors;
    EXPECT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
    EXPECT_EQ(errors.text(), lock + "\n\nThe folder's edit lock cannot be read: " + c.why +
                                 ". No editor of yours on this computer holds a diagram of this folder: it is started "
                                 "afresh\n");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"}));
    unregisterEditedFile("a.sta");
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

// A record holds while it names a running editor of this program, whoever's it is and whoever
// wrote the lock last: in a folder a group shares, the lock is every member's file in turn. It is
// a leftover, taken over as one, once it names a process that is no editor of ours (PID 1, a
// program of the user's, even with its own start time stamped), that started after the record was
// written (its number reused), that runs as another account than the stamp's, or that has ended
// though nobody has waited for it yet. The notice says whose it was when the record
// says it was another user's.
TEST(EditLock, ARecordHoldsWhileItNamesARunningEditorOfThisProgramAndOnlyThen) {
  TempDir dir;
  const ProcessOfUser editor(geteuid());
  const lockeditors::OtherProgram other;
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(ended), &info, WEXITED | WNOWAIT), 0);
  const auto record = [](pid_t pid) { return "a.sta/" + thisHost() + "/" + std::to_string(pid); };
  const auto stamp = [&](pid_t pid, const std::string& start, uid_t uid) {
    return "/" + record(pid) + "/" + start + "/" + std::to_string(uid);
  };
  const std::string earlier = std::to_string(std::stoull(lockeditors::startOf(editor.pid())) - 1);
  struct Row {
    std::string title;
    pid_t pid;
    std::vector<std::string> stamps;
    std::string takenFrom;  // empty: held; else the holder as the notice names it
  };
  std::vector<Row> rows = {
      {"a running editor, recorded without a stamp", editor.pid(), {}, ""},
      {"a running editor, stamped", editor.pid(), {stamp(editor.pid(), lockeditors::startOf(editor.pid()), geteuid())}, ""},
      {"PID 1", 1, {}, "process 1"},
      {"a program that is no editor", other.pid(), {}, "process " + std::to_string(other.pid())},
      {"a program that is no editor, stamped", other.pid(), {stamp(other.pid(), lockeditors::startOf(other.pid()), geteuid())},
       "process " + std::to_string(other.pid())},
      {"a running editor stamped with another account than its own", editor.pid(),
       {stamp(editor.pid(), lockeditors::startOf(editor.pid()), anotheruser::kNamelessUid)},
       "process " + std::to_string(editor.pid()) + " of uid " + std::to_string(anotheruser::kNamelessUid)},
      {"a running editor that started after the stamp (its number reused)", editor.pid(),
       {stamp(editor.pid(), earlier, geteuid())},
       "process " + std::to_string(editor.pid())},
      {"an editor that has ended, not yet waited for", ended, {}, "process " + std::to_string(ended)},
      {"an editor of another user's that has ended, not yet waited for", ended,
       {stamp(ended, lockeditors::startOf(ended), anotheruser::kNamelessUid)},
       "process " + std::to_string(ended) + " of uid " + std::to_string(anotheruser::kNamelessUid)},
  };
  std::unique_ptr<ProcessOfUser> theirs;
  if (geteuid() == 0) {
    theirs = std::make_unique<ProcessOfUser>(anotheruser::kUid);
    const pid_t pid = theirs->pid();
    rows.push_back({"a running editor of another user's, recorded without a stamp", pid, {}, ""});
    rows.push_back({"a running editor of another user's, stamped", pid,
                    {stamp(pid, lockeditors::startOf(pid), anotheruser::kUid)}, ""});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    const std::string lock = lockWithRecord(record(row.pid), row.stamps);
    TempDir::write("editfile.qor", lock);
    String notice;
    const std::string answer = registerEditedFile("a.sta", notice).chars();
    if (row.takenFrom.empty()) {
      EXPECT_EQ(answer, dir.path() + "/a.sta\n\nThe file is already edited");
      EXPECT_EQ(TempDir::read("editfile.qor"), lock);
    } else {
      EXPECT_EQ(answer, "");
      EXPECT_EQ(std::string(notice.chars()), dir.path() + "/a.sta\n\nThe program that edited the file (" +
                                                 row.takenFrom + ") has ended without releasing it: the file is taken over");
      unregisterEditedFile("a.sta");
      EXPECT_FALSE(lockExists()) << "the taken name, its record and its stamp are this program's own";
    }
    EXPECT_EQ(notice.length() == 0, row.takenFrom.empty());
  }
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
}

// A record that no program of ours writes (a damaged number, a host name no host gives) could
// never be released: it held the name for good, refused as "already edited". It is a leftover,
// taken over as one; a well-formed record of another host still cannot be judged here.
TEST(EditLock, ARecordNoProgramWritesIsALeftoverTakenOver) {
  TempDir dir;
  const ProcessOfUser running(geteuid());
  for (const UnwrittenRecord& row : unwrittenRecords(running.pid())) {
    SCOPED_TRACE(row.title);
    TempDir::write("editfile.qor", lockWithRecord(row.record, row.stamps));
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

// Another program may store anything in the lock beside its texts: a member of another class is
// a record that no program of ours writes, which holds nothing and stays, where the editor took
// every member for a text and ended. A name whose holder has ended is taken over beside it, and
// one this program holds stays refused.
TEST(EditLock, MembersOfOtherClassesThanTextsHoldNothingAndStay) {
  TempDir dir;
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  for (const ForeignMembers& foreign : kForeignMembers) {
    SCOPED_TRACE(foreign.title);
    const std::string held = lockWithForeignMembers(getpid(), foreign);
    TempDir::write("editfile.qor", held);
    const unsigned count = foreignMembersInLock();
    String notice;
    EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), dir.path() + "/a.sta\n\nThe file is already edited");
    EXPECT_EQ(TempDir::read("editfile.qor"), held);
    TempDir::write("editfile.qor", lockWithForeignMembers(ended, foreign));
    EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), "");
    EXPECT_EQ(std::string(notice.chars()), dir.path() + "/a.sta\n\nThe program that edited the file (process " +
                                               std::to_string(ended) + ") has ended without releasing it: the file is "
                                               "taken over");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta"}));
    unregisterEditedFile("a.sta");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{}));
    EXPECT_EQ(foreignMembersInLock(), count);
  }
}

// A dictionary in place of the lock's set says nothing of the names the lock held. While the
// user's other editor holds a diagram of the folder, a second editor is refused that diagram and
// every other, and the lock is left as it is: started afresh, it let the second editor in, and one
// save overwrote the other. The editor that holds them is told that it does. Once no editor holds
// one, the lock is started afresh, and the user is told.
TEST(EditLock, AnUnreadableOwnLockIsStartedAfreshOnlyWhereNoEditorHoldsNames) {
  TempDir dir;
  using lockeditors::Editor;
  Editor first(geteuid(), 022, dir.path()), second(geteuid(), 022, dir.path());
  ASSERT_EQ(first.edit("plan.sta").refusal, "");
  Dictionary entries;
  entries.addAssoc(new String("plan.sta"), new String(("plan.sta/" + thisHost() + "/" + std::to_string(first.pid())).c_str()));
  const std::string dictionary = stored(entries);
  entries.destroyContents();
  TempDir::write("editfile.qor", dictionary);
  const std::string why = "it holds a Dictionary where the set of names belongs";
  const std::string unreadable = "The folder's edit lock " + dir.path() + "/editfile.qor cannot be read: " + why + ". ";
  const std::string untold = ", and they cannot be told from the others. Close ";
  for (const char* name : {"plan.sta", "other.sta"}) {
    const lockeditors::Answer refused = second.edit(name);
    EXPECT_EQ(refused.refusal, dir.path() + "/" + name + "\n\n" + unreadable +
                                   "Another editor of yours on this computer holds diagrams of this folder in it" +
                                   untold + "the other editors of this folder's diagrams, and the lock is started afresh");
    EXPECT_EQ(refused.notice, "");
    EXPECT_EQ(TempDir::read("editfile.qor"), dictionary);
  }
  EXPECT_EQ(first.edit("other.sta").refusal, dir.path() + "/other.sta\n\n" + unreadable +
                                                 "This editor holds diagrams of this folder in it" + untold +
                                                 "them, and the lock is started afresh");
  first.giveBack("plan.sta");
  const lockeditors::Answer taken = second.edit("plan.sta");
  EXPECT_EQ(taken.refusal, "");
  EXPECT_EQ(taken.notice, dir.path() + "/editfile.qor\n\nThe folder's edit lock cannot be read: " + why +
                              ". No editor of yours on this computer holds a diagram of this folder: it is started "
                              "afresh");
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"plan.sta"}));
  // An editor that ended without giving its diagrams back holds none.
  TempDir::write("editfile.qor", dictionary);
  second.kill();
  ErrorStreamCapture errors;
  EXPECT_EQ(std::string(registerEditedFile("plan.sta").chars()), "");
  EXPECT_NE(errors.text().find("it is started afresh"), std::string::npos) << errors.text();
  unregisterEditedFile("plan.sta");
}

// Entries and keys keyed with a diagram's name, which a set takes for the name itself.
const struct {
  const char* title;
  Object* (*make)();
} kKeyedWithTheName[] = {
    {"an entry", [] { return static_cast<Object*>(new Assoc(new String("a.sta"), new String("x"))); }},
    {"a key", [] { return static_cast<Object*>(new LookupKey(new String("a.sta"))); }},
    {"an entry of a number", [] { return static_cast<Object*>(new AssocInt(new String("a.sta"), 7)); }},
};

// A lock of b.sta, held by this process, and a member of another class keyed with a.sta.
std::string lockKeyedWithTheName(Object* keyed) {
  OrderedCltn sequence;
  for (Object* ob : {keyed, static_cast<Object*>(new String("b.sta")),
                     static_cast<Object*>(new String(("b.sta/" + thisHost() + "/" + std::to_string(getpid())).c_str()))})
    sequence.add(ob);
  const std::string text = storedTextAsSet(sequence);
  sequence.destroyContents();
  return text;
}

// A member keyed with the name is no text and holds nothing, in the user's own lock as in one a
// group shares, where the set took it for the name, held by a program that says nothing of it. It
// gives way to the name, which the set cannot hold beside it; the other names stay.
TEST(EditLock, AMemberOfAnotherClassKeyedWithTheNameHoldsNothing) {
  for (const auto& keyed : kKeyedWithTheName) {
    SCOPED_TRACE(keyed.title);
    TempDir dir;
    TempDir::write("editfile.qor", lockKeyedWithTheName(keyed.make()));
    String notice;
    EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), "");
    EXPECT_EQ(std::string(notice.chars()), "");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta", "b.sta"}));
    EXPECT_EQ(foreignMembersInLock(), 0u);
    unregisterEditedFile("a.sta");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"b.sta"}));
  }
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
      {"naming a process that is no editor (PID 1)", heldBy(1), 0644, 0,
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
    rows.push_back({std::string("with ") + record.title, lockWithRecord(record.record, record.stamps), 0644, 0,
                    "cannot be written\n\nThe folder's edit lock belongs to another user (uid 4242)" + leftOver +
                        "Ask them or an administrator to remove it; until then " + holdsOff});
  }
  // Members of other classes than texts hold nothing, and what the texts say holds still.
  for (const ForeignMembers& foreign : kForeignMembers) {
    rows.push_back({std::string("left by a program that has ended, with ") + foreign.title,
                    lockWithForeignMembers(ended, foreign), 0644, 0, rows[1].refusal});
    rows.push_back({std::string("held by a running program of theirs, with ") + foreign.title,
                    lockWithForeignMembers(theirs.pid(), foreign), 0644, 0, rows[0].refusal});
  }
  Dictionary entries;
  entries.addAssoc(new String("a.sta"), new String(("a.sta/" + thisHost() + "/" + std::to_string(theirs.pid())).c_str()));
  rows.push_back({"a dictionary in place of the set", stored(entries), 0644, 0, rows[1].refusal});
  entries.destroyContents();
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

// The folders a team shares diagrams in, both accounts being in the folder's group, and the
// user's own folder, which the other account can only read.
struct FolderKind {
  const char* title;
  mode_t mode;
  uid_t owner;
};
const FolderKind kFolderKinds[] = {
    {"2775 group folder", 02775, 0},
    {"1777 sticky folder", 01777, 0},
    {"the user's own folder", 0755, anotheruser::kUid},
};
const mode_t kCreationMasks[] = {002, 022};

void makeFolder(const FolderKind& kind) {
  ASSERT_EQ(chown(".", kind.owner, lockeditors::kGroup), 0);
  ASSERT_EQ(chmod(".", kind.mode), 0);
}

// The user (nobody) edits plan.sta; meanwhile the other account (uid 4242) edits q.sta, or opens
// it and quits, or the user's own second editor edits q.sta. While plan.sta's editor runs, neither
// account's editor may take plan.sta; no name may be lost. Once it has ended, the user's next
// editor takes it over.
TEST(EditLockAccounts, ARunningEditorsNameHoldsWhoeverWroteTheLockLast) {
  if (geteuid() != 0) GTEST_SKIP() << "runs editors of two accounts";
  using lockeditors::Editor;
  const uid_t user = anotheruser::kUid, other = anotheruser::kNamelessUid;
  enum Meanwhile { OtherEdits, OtherOpensAndQuits, OwnSecondEdits };
  const char* const meanwhileTitles[] = {"the other account edits q.sta", "the other account opens q.sta and quits",
                                         "the user's second editor edits q.sta"};
  for (const FolderKind& kind : kFolderKinds) {
    for (const mode_t mask : kCreationMasks) {
      for (const Meanwhile meanwhile : {OtherEdits, OtherOpensAndQuits, OwnSecondEdits}) {
        SCOPED_TRACE(std::string(kind.title) + ", umask 0" + std::to_string(mask >> 3) + std::to_string(mask & 7) +
                     ", " + meanwhileTitles[meanwhile]);
        TempDir dir;
        makeFolder(kind);
        Editor first(user, mask, dir.path()), second(user, mask, dir.path()), q(meanwhile == OwnSecondEdits ? user : other,
                                                                                  mask, dir.path()),
            others(other, mask, dir.path());
        ASSERT_EQ(first.edit("plan.sta").refusal, "");
        const bool qEntered = q.edit("q.sta").refusal.empty();
        if (meanwhile == OtherOpensAndQuits) q.giveBack("q.sta");
        int falseTakeovers = 0;
        for (Editor* asking : {&second, &others}) {
          const lockeditors::Answer answer = asking->edit("plan.sta");
          falseTakeovers += answer.refusal.empty();
          EXPECT_EQ(answer.notice, "");
        }
        EXPECT_EQ(falseTakeovers, 0);
        std::set<std::string> expected = {"plan.sta"};
        if (qEntered && meanwhile != OtherOpensAndQuits) expected.insert("q.sta");
        EXPECT_EQ(lockedNames(), expected);
        const pid_t ended = first.pid();
        first.kill();
        const lockeditors::Answer taken = second.edit("plan.sta");
        EXPECT_EQ(taken.refusal, "");
        EXPECT_EQ(taken.notice, dir.path() + "/plan.sta\n\nThe program that edited the file (process " +
                                    std::to_string(ended) +
                                    ") has ended without releasing it: the file is taken over");
      }
    }
  }
}

// The same in a folder a group shares, the lock another member's program wrote.
TEST(EditLockAccounts, AMemberOfAnotherClassKeyedWithTheNameHoldsNothingInAGroupsLock) {
  if (geteuid() != 0) GTEST_SKIP() << "runs an editor of another account";
  for (const auto& keyed : kKeyedWithTheName) {
    SCOPED_TRACE(keyed.title);
    TempDir dir;
    makeFolder(kFolderKinds[0]);
    TempDir::write("editfile.qor", lockKeyedWithTheName(keyed.make()));
    ASSERT_EQ(chown("editfile.qor", anotheruser::kNamelessUid, lockeditors::kGroup), 0);
    ASSERT_EQ(chmod("editfile.qor", 0664), 0);
    lockeditors::Editor user(anotheruser::kUid, 002, dir.path());
    EXPECT_EQ(user.edit("a.sta").refusal, "");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"a.sta", "b.sta"}));
  }
}

// The mark editors set before: a read lock of one byte far out on the folder itself, which any
// account that can read the folder can take and keep. Held by a process of the account until this
// goes.
class FolderByteHeld {
 public:
  FolderByteHeld(uid_t account, const std::string& folder) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      struct flock byte {};
      byte.l_type = F_RDLCK;
      byte.l_whence = SEEK_SET;
      byte.l_start = off_t{1} << 40;
      byte.l_len = 1;
      const bool becomes = setgroups(0, nullptr) == 0 && setgid(lockeditors::kGroup) == 0 && setuid(account) == 0;
      const int fd = becomes ? open(folder.c_str(), O_RDONLY | O_DIRECTORY) : -1;
      const char taken = fd >= 0 && fcntl(fd, F_OFD_SETLK, &byte) == 0 ? 'y' : 'n';
      if (write(ready[1], &taken, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char answer = 'n';
    taken_ = pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~FolderByteHeld() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  FolderByteHeld(const FolderByteHeld&) = delete;
  FolderByteHeld& operator=(const FolderByteHeld&) = delete;
  bool taken() const { return taken_; }

 private:
  pid_t pid_ = -1;
  bool taken_ = false;
};

// Only the user's own editors can set the user's mark. Another account that holds the byte an
// editor once marked the folder with keeps the user out of nothing: the user's own lock that
// cannot be read, and the user's lock in a group's folder that another member wrote 200 bytes
// into, are started afresh with a Warning box while no editor of the user's holds names (they
// were refused every diagram of the folder). The user's editors still see each other's marks.
TEST(EditLockAccounts, AnotherAccountsByteOnTheFolderIsNoMarkOfTheUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "runs editors of two accounts";
  const uid_t user = anotheruser::kUid, other = anotheruser::kNamelessUid;
  Dictionary entries;
  entries.addAssoc(new String("plan.sta"), new String(("plan.sta/" + thisHost() + "/1").c_str()));
  const std::string dictionary = stored(entries);
  entries.destroyContents();
  const struct {
    const char* title;
    const FolderKind& kind;
    std::string contents;
    mode_t mode;
    const char* why;
  } rows[] = {
      {"a dictionary in the lock of the user's own folder", kFolderKinds[2], dictionary, 0644,
       "it holds a Dictionary where the set of names belongs"},
      {"200 bytes a member wrote into the user's lock in a group's folder", kFolderKinds[0], hostileBytes(), 0664,
       "its 200 bytes are no stored set of names: it is damaged, or another program wrote it"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    TempDir dir;
    makeFolder(row.kind);
    const auto damage = [&] {
      TempDir::write("editfile.qor", row.contents);
      ASSERT_EQ(chown("editfile.qor", user, lockeditors::kGroup), 0);
      ASSERT_EQ(chmod("editfile.qor", row.mode), 0);
    };
    damage();
    const lockeditors::CacheFolder cache(user);
    const FolderByteHeld byte(other, dir.path());
    ASSERT_TRUE(byte.taken());
    lockeditors::Editor first(user, 002, dir.path()), second(user, 002, dir.path());
    const lockeditors::Answer taken = first.edit("plan.sta");
    EXPECT_EQ(taken.refusal, "");
    EXPECT_EQ(taken.notice, dir.path() + "/editfile.qor\n\nThe folder's edit lock cannot be read: " + row.why +
                                ". No editor of yours on this computer holds a diagram of this folder: it is started "
                                "afresh");
    EXPECT_EQ(lockedNames(), (std::set<std::string>{"plan.sta"}));
    damage();
    EXPECT_EQ(second.edit("other.sta").refusal,
              dir.path() + "/other.sta\n\nThe folder's edit lock " + dir.path() + "/editfile.qor cannot be read: " +
                  row.why + ". Another editor of yours on this computer holds diagrams of this folder in it, and they "
                            "cannot be told from the others. Close the other editors of this folder's diagrams, and "
                            "the lock is started afresh");
    EXPECT_EQ(TempDir::read("editfile.qor"), row.contents);
  }
}

// An editor's command name is the name it was started by: one started through a link of another
// name (a team's "qor-dev") is an editor still. The user's own is known by the file it runs, and
// one started by the program file's own name is known to an editor of another name; another
// user's editor started under another name cannot be told from another program.
TEST(EditLockAccounts, AnEditorStartedByAnotherNameHoldsItsName) {
  if (geteuid() != 0) GTEST_SKIP() << "runs editors of two accounts";
  using lockeditors::Editor;
  const uid_t user = anotheruser::kUid, other = anotheruser::kNamelessUid;
  const struct {
    const char* title;
    const char* holderStartedAs;
    uid_t asker;
    const char* askerStartedAs;
  } rows[] = {
      {"the holder started by another name, the user's second editor asks", "qor-dev", user, nullptr},
      {"the holder started by the program's name, another account's editor of another name asks", nullptr, other,
       "qor-dev"},
      {"both started by another name, the user's own second editor asks", "qor-dev", user, "qor-test"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    TempDir dir;
    makeFolder(kFolderKinds[0]);
    Editor holder(user, 002, dir.path(), row.holderStartedAs), asker(row.asker, 002, dir.path(), row.askerStartedAs);
    ASSERT_EQ(holder.edit("plan.sta").refusal, "");
    const lockeditors::Answer answer = asker.edit("plan.sta");
    EXPECT_EQ(answer.refusal, dir.path() + "/plan.sta\n\nThe file is already edited");
    EXPECT_EQ(answer.notice, "");
  }
}

// The editor that a link or a copy of this program starts (see lockeditors::Editor): it serves
// the commands of the pipes it was given, and is skipped in every other run.
TEST(LockEditor, ServesCommands) {
  const char* pipes = std::getenv(lockeditors::kServedPipes);
  if (pipes == nullptr) GTEST_SKIP() << "run by the lock tests' editors only";
  std::istringstream fds(pipes);
  int commands = -1, answers = -1;
  fds >> commands >> answers;
  lockeditors::Editor::serve(commands, answers);
}

// The program file under other names, in a folder every account may search: a team's link of
// another name ("qor-dev") and a copy kept under another name ("qor-1.2"), which is another file.
class ProgramsOfOtherNames {
 public:
  ProgramsOfOtherNames() {
    char folder[] = "/tmp/lock_programs_XXXXXX";
    char own[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
    if (mkdtemp(folder) == nullptr || chmod(folder, 0755) != 0 || length <= 0) return;
    own[length] = '\0';
    folder_ = folder;
    link = folder_ + "/qor-dev";
    copy = folder_ + "/qor-1.2";
    const int from = open(own, O_RDONLY), to = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0755);
    struct stat status;
    bool copied = from >= 0 && to >= 0 && fstat(from, &status) == 0;
    for (off_t left = copied ? status.st_size : 0; copied && left > 0;) {
      const ssize_t moved = copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(left), 0);
      copied = moved > 0;
      left -= moved;
    }
    if (from >= 0) close(from);
    if (to >= 0) close(to);
    made = copied && symlink(own, link.c_str()) == 0;
  }
  ~ProgramsOfOtherNames() {
    unlink(link.c_str());
    unlink(copy.c_str());
    rmdir(folder_.c_str());
  }
  ProgramsOfOtherNames(const ProgramsOfOtherNames&) = delete;
  ProgramsOfOtherNames& operator=(const ProgramsOfOtherNames&) = delete;

  std::string link, copy;
  bool made = false;

 private:
  std::string folder_;
};

// An editor started through a link of another name, or by a copy of the program kept under another
// name, named no editor of ours to another account, which sees neither what it runs nor, for a
// copy, the user's own, which sees another file: its name was taken over, two editors editing one
// diagram. Its stamp names it whatever name started it: it holds its diagram for the user's own
// second editor and for another account's, in every folder a team shares and with either mask, and
// a refusal through another account's lock names the account that edits.
TEST(EditLockAccounts, AnEditorStartedByALinkOrACopyOfAnotherNameHoldsItsName) {
  if (geteuid() != 0) GTEST_SKIP() << "runs editors of two accounts";
  using lockeditors::Editor;
  const ProgramsOfOtherNames programs;
  ASSERT_TRUE(programs.made);
  const uid_t user = anotheruser::kUid, other = anotheruser::kNamelessUid;
  const struct {
    const char* title;
    const std::string& file;
  } starts[] = {{"started by a link", programs.link}, {"started by a copy", programs.copy}};
  const struct {
    const char* title;
    uid_t holder, asker;
  } accounts[] = {{"the user's, the user's second editor asks", user, user},
                  {"the user's, the other account's editor asks", user, other},
                  {"the other account's, the user's editor asks", other, user}};
  for (const FolderKind& kind : kFolderKinds) {
    for (const mode_t mask : kCreationMasks) {
      for (const auto& start : starts) {
        for (const auto& account : accounts) {
          const std::string cell = std::string(kind.title) + ", umask 0" + std::to_string(mask >> 3) +
                                   std::to_string(mask & 7) + ", " + start.title + ", " + account.title;
          SCOPED_TRACE(cell);
          TempDir dir;
          makeFolder(kind);
          Editor holder(account.holder, mask, dir.path(), nullptr, start.file.c_str()),
              asker(account.asker, mask, dir.path());
          if (!holder.edit("plan.sta").refusal.empty()) {
            EXPECT_TRUE(kind.owner == user && account.holder == other) << "only the user may write their own folder";
            continue;
          }
          const lockeditors::Answer answer = asker.edit("plan.sta");
          EXPECT_NE(answer.refusal, "") << "false takeover";
          EXPECT_EQ(answer.notice, "");
          const std::string editing = account.holder == user ? anotheruser::kName : "uid " + std::to_string(other);
          if (answer.refusal != dir.path() + "/plan.sta\n\nThe file is already edited") {
            EXPECT_NE(answer.refusal.find("belongs to another user (" + editing + ") who edits diagrams"),
                      std::string::npos)
                << answer.refusal;
          }
          EXPECT_EQ(lockedNames(), (std::set<std::string>{"plan.sta"}));
        }
      }
    }
  }
}

// Two accounts' editors entering names in one folder at the same moment lose none: each entry
// is accepted and kept, or refused with the reason.
TEST(EditLockAccounts, TwoAccountsEnteringNamesAtOnceLoseNoRecord) {
  if (geteuid() != 0) GTEST_SKIP() << "runs editors of two accounts";
  constexpr int kNames = 40;
  for (const FolderKind& kind : kFolderKinds) {
    for (const mode_t mask : kCreationMasks) {
      SCOPED_TRACE(std::string(kind.title) + ", umask 0" + std::to_string(mask >> 3) + std::to_string(mask & 7));
      TempDir dir;
      makeFolder(kind);
      int start[2], accepted[2];
      ASSERT_EQ(pipe(start), 0);
      ASSERT_EQ(pipe(accepted), 0);
      pid_t lockers[2];
      const uid_t accounts[2] = {anotheruser::kUid, anotheruser::kNamelessUid};
      for (int p = 0; p < 2; ++p) {
        lockers[p] = fork();
        if (lockers[p] != 0) continue;
        close(accepted[0]);
        char go;
        if (setgroups(0, nullptr) != 0 || setgid(lockeditors::kGroup) != 0 || setuid(accounts[p]) != 0 ||
            read(start[0], &go, 1) != 1)
          _exit(2);
        umask(mask);
        std::string names;
        for (int i = 0; i < kNames; ++i) {
          const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i) + ".sta";
          const std::string refusal = registerEditedFile(name.c_str()).chars();
          if (refusal.find("another program holds the folder's lock") != std::string::npos) --i;
          else if (refusal.empty()) names += name + "\n";
        }
        _exit(write(accepted[1], names.data(), names.size()) == static_cast<ssize_t>(names.size()) ? 0 : 1);
      }
      close(accepted[1]);
      ASSERT_EQ(write(start[1], "gg", 2), 2);
      for (pid_t locker : lockers) {
        int status = 0;
        ASSERT_EQ(waitpid(locker, &status, 0), locker);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
      std::set<std::string> entered;
      std::string line;
      for (char c; read(accepted[0], &c, 1) == 1;) {
        if (c != '\n') line += c;
        else entered.insert(line), line.clear();
      }
      for (int fd : {start[0], start[1], accepted[0]}) close(fd);
      EXPECT_EQ(lockedNames(), entered);
      if (kind.mode == 02775 && mask == 002) {
        EXPECT_EQ(entered.size(), 2u * kNames) << "a group may write its lock";
      }
    }
  }
}

// The user's editors, one a diagram of the folder each ("e0.sta", ...), all of them editing; none
// when one was refused its diagram, a failure that names the diagram and the refusal.
std::vector<std::unique_ptr<lockeditors::Editor>> editorsEditing(int count, const std::string& folder) {
  std::vector<std::unique_ptr<lockeditors::Editor>> editors;
  for (int i = 0; i < count; ++i) {
    const std::string name = "e" + std::to_string(i) + ".sta";
    editors.push_back(std::make_unique<lockeditors::Editor>(geteuid(), 022, folder));
    const std::string refusal = editors.back()->edit(name).refusal;
    if (!refusal.empty()) {
      ADD_FAILURE() << "an editor did not take " << name << ": " << refusal;
      return {};
    }
  }
  return editors;
}

// Waits for every editor and expects each ended as killed by the signal.
void expectEachEndedBy(std::vector<std::unique_ptr<lockeditors::Editor>>& editors, int sig) {
  for (auto& editor : editors) {
    const int status = editor->wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
  }
}

// Three editors ended together by the signal while the folder's lock is held, let go once all of
// them wait for it. Whatever fails, the editors and the lock's holder are gone when it returns and
// the next signal starts afresh.
void endTogetherWhileTheFolderIsLocked(int sig) {
  TempDir dir;
  std::vector<std::unique_ptr<lockeditors::Editor>> editors = editorsEditing(3, dir.path());
  ASSERT_EQ(editors.size(), 3u);
  editortest::FolderLockHolder holder;
  holder.hold();
  for (auto& editor : editors) editor->signal(sig);
  // The holder lets go of its own after ten seconds; an editor that neither waits nor ends by
  // then has not taken the signal.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (auto& editor : editors) {
    while (!lockeditors::waitsOrHasEnded(editor->pid())) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "an editor neither waited for the folder's lock nor ended";
      sched_yield();
    }
  }
  EXPECT_TRUE(holder.letGo());
  expectEachEndedBy(editors, sig);
  EXPECT_FALSE(lockExists()) << TempDir::read("editfile.qor");
}

// Editors ended together by a signal, as at a logout, each wait for the folder's lock that the
// others hold for a moment, and leave no name. Each signal is a row of its own: a row that fails
// says so under its signal and leaves the next one to run as if it were alone.
TEST(EditLock, EditorsEndedTogetherByASignalLeaveNoName) {
  const struct {
    int sig;
    const char* name;
  } rows[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    endTogetherWhileTheFolderIsLocked(row.sig);
  }
}

// A folder lock that another program holds for good: the editors ended by a signal wait for it
// no longer than the signal's grace, and end as killed by the signal, their names left over for
// the next editor to take.
TEST(EditLock, AFolderLockHeldForGoodDoesNotHoldTheSignalsEndUp) {
  TempDir dir;
  std::vector<std::unique_ptr<lockeditors::Editor>> editors = editorsEditing(3, dir.path());
  ASSERT_EQ(editors.size(), 3u);
  editortest::FolderLockHolder holder;
  holder.hold();
  const auto start = std::chrono::steady_clock::now();
  for (auto& editor : editors) editor->signal(SIGTERM);
  expectEachEndedBy(editors, SIGTERM);
  // Designed to be within the grace of a second; the bound only tells a wait from a hang.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(holder.letGo());
  EXPECT_EQ(lockedNames(), (std::set<std::string>{"e0.sta", "e1.sta", "e2.sta"}));
}

// Many editors ended by one signal at once, as a logout ends a busy user's, each update the lock
// in turn on their way out: the last of them waited for the folder's lock after the others'
// updates, and their names were left. The address checker makes each update many times slower,
// and fewer fit in the signal's grace there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kEditorsEndedAtOnce = 10;
#else
constexpr int kEditorsEndedAtOnce = 30;
#endif

TEST(EditLock, ManyEditorsEndedAtOnceLeaveNoName) {
  TempDir dir;
  std::vector<std::unique_ptr<lockeditors::Editor>> editors = editorsEditing(kEditorsEndedAtOnce, dir.path());
  ASSERT_EQ(editors.size(), static_cast<size_t>(kEditorsEndedAtOnce));
  for (auto& editor : editors) editor->signal(SIGTERM);
  expectEachEndedBy(editors, SIGTERM);
  EXPECT_FALSE(lockExists()) << TempDir::read("editfile.qor");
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
