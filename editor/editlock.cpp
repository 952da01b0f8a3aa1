// The edit lock file: entering and removing the names of a directory's diagrams open for editing.
//
// Each update reads the whole lock file, changes the set and writes it back. Another program may
// update the same file at the same time, so the update runs under an exclusive flock on the
// directory (the lock file itself is replaced, so it cannot carry the lock) and the new contents
// replace the old at once through the toolkit's safe replace: a reader sees the old set or the
// new one. Anyone who can read the directory can hold that flock too: it is waited for only a
// moment, and a folder whose flock stays held cannot be locked for editing.
//
// The directory may be one that other users write to. The lock file is only ever replaced whole by
// a new file of this user's, with the user's creation mask, and never written into, so a name that
// another user linked to one of this user's files (a hard link included) leaves that file as it
// was. A symbolic link, a directory or any other non-file under the lock's name is refused: the
// diagrams of that folder cannot be locked until somebody removes it.
//
// Beside each name stands the record of the editor that holds it (see lockholder.cpp): a name
// whose editor has ended is taken over.
#include "editor/editlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/dirlock.h"
#include "editor/folderholding.h"
#include "editor/lockholder.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/safesave.h"
#include "zun/comparisonbudget.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"
#include "zun/set.h"
#include "zun/signalgrace.h"
#include "zun/storetext.h"

namespace {

using editlock::Holder;
using editlock::holderOf;
using editlock::holderRecordOf;

const char kLockName[] = "editfile.qor";

// What a file name locks: the lock file of its directory and its base name as the key.
struct LockTarget {
  String full;
  String directory;
  String base;
  String lockFile;
  bool lockable = false;
};

LockTarget targetOf(const String& fileName) {
  LockTarget t;
  if (fileName.length() == 0) return t;
  t.full = absolutePath(fileName);
  t.directory = dirName(t.full);
  t.base = baseName(t.full);
  t.lockFile = t.directory + "/" + kLockName;
  t.lockable = t.base.length() != 0 && removeExtension(t.base).length() != 0;
  return t;
}

// Another program of ours holds the directory's flock for the few milliseconds of one update;
// anybody else who holds it longer is not waited for.
constexpr int kLockWaitMs = 300;

void writeNotice(const String& notice) {
  if (notice.length() != 0) std::cerr << notice.chars() << std::endl;
}

String busyFolder(const LockTarget& t) {
  return String("The diagrams of the folder ") + t.directory +
         " cannot be locked for editing: another program holds the folder's lock";
}

// Whether every member of the set is a text, as this program writes them.
bool holdsTextsOnly(const Set& names) {
  Iterator it(names);
  while (Object* ob = it.next())
    if (editlock::lockText(ob) == nullptr) return false;
  return true;
}

// Deletes a set read or made here with the names in it; members of other classes, which another
// program may have stored there holding parts of each other, go with all they hold, and so do
// those taken out of it.
struct OwnedSet {
  Set* set = nullptr;
  std::vector<Object*> takenOut;
  OwnedSet() = default;
  OwnedSet(const OwnedSet&) = delete;
  OwnedSet& operator=(const OwnedSet&) = delete;
  ~OwnedSet() {
    if (set == nullptr) return;
    // Texts hold no parts: where all are texts, none is a part of another.
    const bool textsOnly = holdsTextsOnly(*set) && std::all_of(takenOut.begin(), takenOut.end(), [](Object* ob) {
                             return editlock::lockText(ob) != nullptr;
                           });
    if (textsOnly) {
      set->deleteContents();
      delete set;
      for (Object* ob : takenOut) delete ob;
      return;
    }
    auto* all = new OrderedCltn;
    all->add(set);
    for (Object* ob : takenOut) all->add(ob);
    all->destroyDeep();
  }
  // Enters the name. A member of another class that the set takes for it holds nothing, but the
  // set cannot hold both: it gives way.
  void enter(const String& base) {
    Object* member = set->find(base);
    if (member != nil && editlock::lockText(member) != nullptr) return;
    if (member != nil) takenOut.push_back(set->remove(*member));
    set->add(new String(base));
  }
};

// A lock holds a few names with their holders' records: anything larger was put there to make
// the program read it whole.
constexpr off_t kMostLockBytes = 1 << 20;

String largerThanAnyLock() {
  return String("larger than any edit lock (more than ") + std::to_string(kMostLockBytes).c_str() + " bytes)";
}

String tooLarge(const String& lockFile) { return lockFile + " is " + largerThanAnyLock(); }

// Reading a lock compares each name with the few it meets, and hashes it once: a lock whose members
// cost more comparisons and hashing steps than this for each object read, beside a small
// allowance, was made so, however they meet.
constexpr size_t kComparisonsPerObject = 16;
constexpr size_t kComparisonsAllowed = 1024;

// Why the lock's text holds no object, in words: its bytes, another program's or nobody's, are
// not shown, and the read error's quote of them could say anything.
String unreadText(const std::string& text, const String& readError) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "it is empty";
  if (readError.indexOf(String("[RDEOF]")) == 0) return "it ends before the set of names does: it was cut short";
  if (readError.indexOf(String("[COMPARISONS]")) == 0)
    return "its members are made to be compared with one another over and over, as no program writes a lock";
  return String("its ") + std::to_string(text.size()).c_str() +
         " bytes are no stored set of names: it is damaged, or another program wrote it";
}

// The object stored in the lock file: nil with error set, in words, when it cannot be read. Only a
// regular file is read, never a link's target, nor a pipe that would block the program, nor more
// than a lock can hold.
Object* readLockFile(const String& lockFile, String& error) {
  error = "it cannot be opened";
  const int fd = ::open(lockFile.chars(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nil;
  struct stat status;
  std::string text;
  bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  error = "it cannot be read";
  if (read && status.st_size > kMostLockBytes) {
    error = "it is " + largerThanAnyLock();
    read = false;
  }
  char chunk[4096];
  ssize_t got = 0;
  while (read && (got = ::read(fd, chunk, sizeof chunk)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read = false;
    else text.append(chunk, static_cast<size_t>(got));
    // It may grow while it is read.
    if (text.size() > static_cast<size_t>(kMostLockBytes)) {
      error = "it is " + largerThanAnyLock();
      read = false;
    }
  }
  ::close(fd);
  if (!read) return nil;
  std::istringstream in(text);
  String readError;
  Object* object = nil;
  {
    const ComparisonBudget budget(kComparisonsPerObject, kComparisonsAllowed);
    object = tryReadText(readError, in, "");
  }
  error = object == nil ? unreadText(text, readError) : String();
  return object;
}

// Why the lock file's name cannot hold a lock safely, or empty: a link or any non-file there was
// put by somebody else and is left alone, and so is a file too large to be a lock.
String unsafeLockFile(const LockTarget& t) {
  struct stat status;
  if (::lstat(t.lockFile.chars(), &status) != 0) return String();
  const String refusal = String("The diagrams of the folder ") + t.directory + " cannot be locked for editing: ";
  if (S_ISREG(status.st_mode)) return status.st_size > kMostLockBytes ? refusal + tooLarge(t.lockFile) : String();
  const char* what = S_ISLNK(status.st_mode) ? " is a symbolic link" : S_ISDIR(status.st_mode) ? " is a directory"
                                                                                                  : " is not a file";
  return refusal + t.lockFile + what;
}

// The set when what was read is one; otherwise deletes all that was read and answers null, error
// saying what it was where it was read. A set of another class (a dictionary, one keyed by
// identity) is no lock: its members are placed and found by another rule, and a dictionary holds
// no names.
Set* asSet(Object* read, String& error) {
  if (read == nil) return nullptr;
  if (read->isMemberOf(class_Set)) return static_cast<Set*>(read);
  error = String("it holds a ") + read->className() + " where the set of names belongs";
  read->destroyDeep();
  return nullptr;
}

// The lock's set of names; null where it holds none, error saying why in words.
Set* readLockSet(const String& lockFile, String& error) { return asSet(readLockFile(lockFile, error), error); }

// Replaces the lock file by a new one of this user's holding the set. Empty on success, else the
// reason. The lock need not wait for the disk: after a power cut every editor it names has ended,
// and a lock lost or cut short names nobody who still edits; editors ended together each update
// it in turn, and waiting for the disk at every update made the last of many miss the end's grace.
String writeLockFile(const LockTarget& t, const Set& names) {
  String ignored;
  const int written = objfiles::replaceOwnFile(
      t.lockFile, [&names](std::ostream& out) { storeObject(out, names); }, ignored, objfiles::UntilOnDisk::DoNotWait);
  return written ? String() : t.lockFile + "\n\nThe file cannot be written";
}

// The full names this program entered and has not removed, in name order.
std::set<std::string>& heldNames() {
  static std::set<std::string> names;
  return names;
}

// Another program would otherwise find the names taken until it decided that this one has ended.
void holdUntilRemoved(const LockTarget& t) {
  if (heldNames().insert(t.full.chars()).second) editlock::holdFolder(t.directory);
  setSignalExitHook(releaseHeldEditLocks);
}

// The name is no longer this program's to remove.
void forgetHeld(const LockTarget& t) {
  if (heldNames().erase(t.full.chars()) != 0) editlock::releaseFolder(t.directory);
}

// The user's lock file holds no set this program can read (damaged, or another program's
// dictionary): it says nothing of the names it held. Where an editor of the user's on this computer
// holds names there, it is left alone and the diagram refused, since starting it afresh would let a
// second editor take those names' diagrams; where none does, it is started afresh, and notice says
// so. Where that cannot be told, question is what the user is asked, and the refusal stands for
// the answer no: a lock that any member of a group can damage must not keep the user out for good,
// nor may a guess let a second editor in.
String unreadableOwnLock(const LockTarget& t, const String& why, String& notice, String& question) {
  const String unreadable = t.lockFile + " cannot be read: " + why + ". ";
  const String untold = "they cannot be told from the others. ";
  const editlock::FolderMark mark = editlock::markOf(t.directory);
  switch (mark.kind) {
    case editlock::FolderMark::HeldElsewhere:
      return t.full + "\n\nThe folder's edit lock " + unreadable +
             "Another editor of yours on this computer holds diagrams of this folder in it, and " + untold +
             "Close the other editors of this folder's diagrams, and the lock is started afresh";
    case editlock::FolderMark::HeldHere:
      return t.full + "\n\nThe folder's edit lock " + unreadable + "This editor holds diagrams of this folder in it, and " +
             untold + "Close them, and the lock is started afresh";
    case editlock::FolderMark::Untold: {
      const String cannotTell = "whether another editor of yours on this computer holds diagrams of this folder in it "
                                "cannot be told (" + mark.why + ")";
      question = t.lockFile + "\n\nThe folder's edit lock cannot be read: " + why + ". Whether another editor of yours "
                 "on this computer holds diagrams of this folder in it cannot be told (" + mark.why + "). If one does, "
                 "starting the lock afresh lets this editor take a diagram that the other edits, and both save into "
                 "one file.\n\nStart the lock afresh and edit " + t.full + " ?";
      return t.full + "\n\nThe file is not edited: the folder's edit lock " + unreadable + "And " + cannotTell;
    }
    case editlock::FolderMark::Free:
      break;
  }
  notice = t.lockFile + "\n\nThe folder's edit lock cannot be read: " + why +
           ". No editor of yours on this computer holds a diagram of this folder: it is started afresh";
  return String();
}

// An editor still editing a diagram of a folder that was removed or moved away, another made in
// its place, saves it into this folder by name, though no lock here names it. This editor knows
// its own names; another's cannot be told, so each diagram of the folder waits for it.
String heldFromFormerFolder(const LockTarget& t) {
  if (heldNames().count(t.full.chars()) != 0)
    return t.full + "\n\nThe file is already edited in this editor, though the folder's edit lock no longer names it "
                    "(the folder was removed or replaced meanwhile)";
  if (editlock::heldInFormerFolder(t.directory))
    return t.full + "\n\nAnother editor of yours on this computer edits diagrams of the folder that was " + t.directory +
           " before it was removed or replaced, and saves them into this one by name; which diagrams cannot be "
           "told. Close that editor's diagrams of this folder first";
  return String();
}

// What another user's lock file says of its diagrams; host is the one a program of Elsewhere ran on.
// Unrecorded: it names a diagram without a holder record.
struct LockHolding {
  enum Kind { Held, Unrecorded, Elsewhere, LeftOver, Unreadable } kind = LeftOver;
  std::string host;
};

// Whether a program may still hold a diagram named in the lock: one that holds a name on this
// host holds the folder's diagrams; a name left without a record, or held on another host, cannot
// be judged free; names that no program holds any more hold nothing.
LockHolding holdingOfNames(const Set& names) {
  LockHolding holding;
  const editlock::Holders holders(names);
  Iterator it(names);
  while (Object* ob = it.next()) {
    const String* entry = editlock::lockText(ob);
    // A holder record, its stamp, or a member that no program of ours writes.
    if (entry == nullptr || entry->indexOf(String("/")) >= 0) continue;
    const String* record = holders.recordOf(*entry);
    if (record == nullptr) {
      holding = LockHolding{LockHolding::Unrecorded, std::string()};
      continue;
    }
    const Holder holder = holders.holderOf(*record, *entry);
    if (holder.kind == Holder::Held) return LockHolding{LockHolding::Held, std::string()};
    if (holder.kind == Holder::Elsewhere && holding.kind != LockHolding::Unrecorded)
      holding = LockHolding{LockHolding::Elsewhere, holder.host};
  }
  return holding;
}

LockHolding holdingOf(const LockTarget& t) {
  if (!fileAccess(t.lockFile, 4)) return LockHolding{LockHolding::Unreadable, std::string()};
  String error;
  OwnedSet names;
  names.set = readLockSet(t.lockFile, error);
  // A lock that holds no set (an empty file, a damaged one) names no diagram.
  return names.set != nullptr ? holdingOfNames(*names.set) : LockHolding();
}

// What the user can do about another user's lock that may hold nothing: in a sticky folder only
// the lock's owner, the folder's owner and an administrator may remove it.
std::string whoMayRemove(const LockTarget& t, uid_t lockOwner) {
  const String folder = t.directory.length() ? t.directory : String("/");
  struct stat status;
  if (::stat(folder.chars(), &status) != 0) return "Ask them or an administrator to remove it";
  const bool sticky = (status.st_mode & S_ISVTX) != 0;
  if (fileAccess(folder, 2) && (!sticky || status.st_uid == ::geteuid())) return "The folder lets you remove it";
  if (status.st_uid == lockOwner || status.st_uid == 0) return "Ask them or an administrator to remove it";
  return std::string("Ask them, the owner of the folder (") + userNameOf(status.st_uid).chars() +
         ") or an administrator to remove it";
}

// Why a lock file of another user's refuses this user, or empty: the lock keeps the mode its
// owner's mask gave it (a lock writable for everybody could be emptied by anyone), so in a shared
// folder the first user's lock holds every other user off until they close their diagrams. A lock
// their program left behind when it ended holds everybody off as well until somebody who may
// removes it: the user learns whose it is and who that can be.
String othersLock(const LockTarget& t) {
  struct stat status;
  if (::lstat(t.lockFile.chars(), &status) != 0 || status.st_uid == ::geteuid()) return String();
  const String owner = String("\n\nThe folder's edit lock belongs to another user (") + userNameOf(status.st_uid) + ")";
  const char* const holdsOff =
      "no other user's editor can take a diagram of this folder for editing, and this one is not edited under its name";
  const std::string unlessTheyEdit = std::string(". ") + whoMayRemove(t, status.st_uid) + " if they edit no diagram of this folder";
  const LockHolding holding = holdingOf(t);
  switch (holding.kind) {
    case LockHolding::Held:
      return owner + " who edits diagrams of this folder: until they close theirs, " + holdsOff;
    case LockHolding::Elsewhere:
      return owner + ", and a program of theirs on the computer " + holding.host.c_str() +
             " holds it: whether it still runs cannot be told from this computer. While it is there, " + holdsOff +
             unlessTheyEdit.c_str();
    case LockHolding::LeftOver:
      return owner + ", but no running program holds it: it was left behind when theirs ended. " +
             whoMayRemove(t, status.st_uid).c_str() + "; until then " + holdsOff;
    case LockHolding::Unrecorded:
      return owner + ", and it names a diagram without the program that holds it: whether a program of theirs holds "
                     "it cannot be told. While it is there, " + holdsOff + unlessTheyEdit.c_str();
    case LockHolding::Unreadable:
      break;
  }
  return owner + " and cannot be read: whether a program of theirs holds it cannot be told. While it is there, " +
         holdsOff + unlessTheyEdit.c_str();
}

// The notice of a name taken over: the process that held it and, when the record says that it was
// another user's (in a folder a group shares), whose.
String takenOver(const LockTarget& t, const Holder& holder) {
  std::string process;
  if (holder.pid != 0) {
    process = " (process " + std::to_string(holder.pid);
    if (holder.uid >= 0 && static_cast<uid_t>(holder.uid) != ::geteuid())
      process += std::string(" of ") + userNameOf(static_cast<unsigned>(holder.uid)).chars();
    process += ")";
  }
  return t.full + "\n\nThe program that edited the file" + process.c_str() +
         " has ended without releasing it: the file is taken over";
}

}  // namespace

String registerEditedFile(const String& fileName) {
  String notice;
  const String refusal = registerEditedFile(fileName, notice);
  writeNotice(notice);
  return refusal;
}

namespace {

// Enters the file as registerEditedFile does; where a lock that cannot be read can be started
// afresh only as the user answers, question is the question and the refusal stands for no, unless
// the user has already answered yes.
String enterName(const String& fileName, String& notice, bool answeredYes, String& question) {
  notice = String();
  const LockTarget t = targetOf(fileName);
  if (!t.lockable) return String();
  String message;
  if (!checkDirectoryReadable(t.directory, message)) return message;
  if (fileAccess(t.full, 0) && !fileAccess(t.full, 4)) return t.full + "\n\n The file cannot be read";

  const DirectoryLock guard(t.directory, kLockWaitMs);
  if (guard.busy()) return busyFolder(t);
  if (!guard.held()) return t.lockFile + "\n\nThe file cannot be written";
  const String unsafe = unsafeLockFile(t);
  if (unsafe.length() != 0) return unsafe;
  OwnedSet names;
  if (fileAccess(t.lockFile, 0)) {
    if (!fileAccess(t.lockFile, 4)) return t.lockFile + "\n\nThe file cannot be read" + othersLock(t);
    if (!fileAccess(t.lockFile, 2)) return t.lockFile + "\n\nThe file cannot be written" + othersLock(t);
    String error;
    names.set = readLockSet(t.lockFile, error);
    if (names.set != nullptr && editlock::nameIn(*names.set, t.base) != nullptr) {
      const String edited = t.full + "\n\nThe file is already edited";
      const String* record = holderRecordOf(*names.set, t.base);
      if (record == nullptr)
        return edited + "\n\nThe folder's edit lock " + t.lockFile + " does not say which program edits it: if "
               "none edits a diagram of this folder, the lock may be removed";
      const Holder holder = holderOf(*names.set, *record, t.base);
      if (holder.kind != Holder::LeftOver) return edited;
      notice = takenOver(t, holder);
    }
    if (names.set == nullptr) {
      String asked;
      const String refusal = unreadableOwnLock(t, error, notice, asked);
      if (refusal.length() != 0 && (asked.length() == 0 || !answeredYes)) {
        question = asked;
        return refusal;
      }
    }
  } else if (!fileAccess(t.directory.length() ? t.directory : String("/"), 2)) {
    return t.lockFile + "\n\nThe file cannot be written";
  }
  const String former = heldFromFormerFolder(t);
  if (former.length() != 0) {
    notice = String();
    return former;
  }
  if (names.set == nullptr) names.set = new Set(16);
  names.enter(t.base);
  // In place of a record left by a program that released the name without knowing of records.
  editlock::addOwnHolder(*names.set, t.base, names.takenOut);
  const String failure = writeLockFile(t, *names.set);
  if (failure.length() != 0) {
    notice = String();
    return failure + othersLock(t);
  }
  holdUntilRemoved(t);
  return String();
}

}  // namespace

// The folder's lock is not held while the user thinks: other editors update it meanwhile, and the
// answer holds for whatever lock is there once it is given.
String registerEditedFile(const String& fileName, String& notice, const LockQuestion& ask) {
  String question;
  const String refusal = enterName(fileName, notice, false, question);
  if (question.length() == 0 || !ask || !ask(question)) return refusal;
  return enterName(fileName, notice, true, question);
}

namespace {

// Removes the name, waiting for the folder's lock at most waitMs: a name left in the
// lock is stale once this program has ended, and the next program takes it over. The user learns
// through notice that the name stays.
void unregisterName(const LockTarget& t, int waitMs, String& notice) {
  notice = String();
  forgetHeld(t);
  const DirectoryLock guard(t.directory, waitMs);
  if (guard.busy()) {
    notice = t.full + "\n\nAnother program holds the lock of the folder " + t.directory +
             ": the file stays marked as edited in " + t.lockFile + " until this program has ended";
    return;
  }
  if (!guard.held() || !fileAccess(t.lockFile, 6)) {
    std::cerr << "Cannot read and write file " << t.lockFile.chars() << std::endl;
    return;
  }
  String error;
  OwnedSet names;
  names.set = readLockSet(t.lockFile, error);
  String* name = names.set != nullptr ? editlock::nameIn(*names.set, t.base) : nullptr;
  if (name == nullptr) {
    const String line = names.set == nullptr ? t.lockFile + " cannot be read: " + error : t.full + " not present in " + t.lockFile;
    std::cerr << line.chars() << std::endl;
    return;
  }
  // Another program's lock stays: a failed open here must not free a file edited there.
  const String* holder = holderRecordOf(*names.set, t.base);
  if (holder != nullptr && !holder->isEqual(editlock::ownHolderRecord(t.base)) &&
      holderOf(*names.set, *holder, t.base).kind != Holder::LeftOver) {
    std::cerr << t.full.chars() << " is locked by another program" << std::endl;
    return;
  }
  editlock::dropHolder(*names.set, t.base, names.takenOut);
  names.takenOut.push_back(names.set->remove(*name));
  if (names.set->size() == 0) {
    if (::unlink(t.lockFile.chars()) != 0) std::cerr << "Cannot remove file " << t.lockFile.chars() << std::endl;
    return;
  }
  const String failure = writeLockFile(t, *names.set);
  if (failure.length()) std::cout << failure.chars() << std::endl;
}

}  // namespace

void unregisterEditedFile(const String& fileName, String& notice) {
  notice = String();
  const LockTarget t = targetOf(fileName);
  if (t.lockable) unregisterName(t, kLockWaitMs, notice);
}

void unregisterEditedFile(const String& fileName) {
  String notice;
  unregisterEditedFile(fileName, notice);
  writeNotice(notice);
}

// The program is on its way out. Editors ended together (a logout) each hold their folder's lock
// for one update, in turn, so the last of many waits for all the others' updates: the way out
// waits for the folders' locks for most of the grace a signal gives the program to end, but that
// long in all, leaving time for the last update, so that a folder lock held for good does not
// hold the end up beyond it.
void releaseHeldEditLocks() {
  const std::set<std::string> held = heldNames();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSignalGraceMs * 9 / 10);
  for (const std::string& name : held) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    String notice;
    unregisterName(targetOf(String(name.c_str())), std::max(0, static_cast<int>(left.count())), notice);
    writeNotice(notice);
  }
}
