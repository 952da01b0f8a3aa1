// Each update reads the whole lock file, changes the set and writes it back. Another program may
// update the same file at the same time, so the update runs under an exclusive flock on the
// directory (the lock file itself is replaced, so it cannot carry the lock) and the new contents
// go through a temporary file renamed over the old one: a reader sees the old set or the new one.
#include "editor/editlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/set.h"
#include "zun/storetext.h"

#include "kelvarin/filemenu.h"

namespace {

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

// Holds an exclusive flock on the directory while it lives; waits for any other holder.
class DirectoryLock {
 public:
  explicit DirectoryLock(const String& directory) {
    fd_ = ::open(directory.length() ? directory.chars() : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    int rc;
    do {
      rc = ::flock(fd_, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Deletes a set read or made here with the names in it.
struct OwnedSet {
  Set* set = nullptr;
  ~OwnedSet() {
    if (set != nullptr) {
      set->deleteContents();
      delete set;
    }
  }
};

// The object stored in the lock file: nil with error set when it cannot be read.
Object* readLockFile(const String& lockFile, String& error) {
  std::ifstream in(lockFile.chars(), std::ios::binary);
  if (!in) {
    error = String("Cannot open file ") + lockFile;
    return nil;
  }
  return tryReadText(error, in, "");
}

// The set when what was read is one; otherwise deletes what was read and answers null.
Set* asSet(Object* read) {
  if (read == nil) return nullptr;
  if (read->isKindOf(class_Set)) return static_cast<Set*>(read);
  delete read;
  return nullptr;
}

// Writes the set into a new temporary file beside the lock file, readable and writable for
// everybody, and renames it over the lock file. Empty on success, else the reason.
String writeLockFile(const LockTarget& t, const Set& names) {
  std::string temporary = std::string(t.lockFile.chars()) + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return t.lockFile + "\n\nThe file cannot be written";
  std::ostringstream text;
  storeObject(text, names);
  const std::string bytes = text.str();
  bool ok = ::fchmod(fd, 0666) == 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), t.lockFile.chars()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return t.lockFile + "\n\nThe file cannot be written";
  }
  return String();
}

}  // namespace

String registerEditedFile(const String& fileName) {
  const LockTarget t = targetOf(fileName);
  if (!t.lockable) return String();
  String message;
  if (!checkDirectoryReadable(t.directory, message)) return message;
  if (fileAccess(t.full, 0) && !fileAccess(t.full, 4)) return t.full + "\n\n The file cannot be read";

  DirectoryLock guard(t.directory);
  if (!guard.held()) return t.lockFile + "\n\nThe file cannot be written";
  OwnedSet names;
  if (fileAccess(t.lockFile, 0)) {
    if (!fileAccess(t.lockFile, 4)) return t.lockFile + "\n\nThe file cannot be read";
    if (!fileAccess(t.lockFile, 2)) return t.lockFile + "\n\nThe file cannot be written";
    String error;
    names.set = asSet(readLockFile(t.lockFile, error));
    if (names.set != nullptr && names.set->includes(t.base)) return t.full + "\n\nThe file is already edited";
    if (names.set == nullptr) {
      // A damaged lock file cannot say which names it held; it is started afresh.
      const String line = error.length() ? error : String("Bad file ") + t.lockFile + ", is not a Set";
      std::cerr << line.chars() << std::endl;
    }
  } else if (!fileAccess(t.directory.length() ? t.directory : String("/"), 2)) {
    return t.lockFile + "\n\nThe file cannot be written";
  }
  if (names.set == nullptr) names.set = new Set(16);
  names.set->add(new String(t.base));
  return writeLockFile(t, *names.set);
}

void unregisterEditedFile(const String& fileName) {
  const LockTarget t = targetOf(fileName);
  if (!t.lockable) return;
  DirectoryLock guard(t.directory);
  if (!guard.held() || !fileAccess(t.lockFile, 6)) {
    std::cerr << "Cannot read and write file " << t.lockFile.chars() << std::endl;
    return;
  }
  String error;
  OwnedSet names;
  names.set = asSet(readLockFile(t.lockFile, error));
  if (names.set == nullptr || !names.set->includes(t.base)) {
    const String line = names.set == nullptr && error.length() ? error : t.full + " not present in " + t.lockFile;
    std::cerr << line.chars() << std::endl;
    return;
  }
  delete names.set->remove(t.base);
  if (names.set->size() == 0) {
    if (::unlink(t.lockFile.chars()) != 0) std::cerr << "Cannot remove file " << t.lockFile.chars() << std::endl;
    return;
  }
  const String failure = writeLockFile(t, *names.set);
  if (failure.length()) std::cout << failure.chars() << std::endl;
}
