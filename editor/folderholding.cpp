// The folders whose edit lock holds names of this program's editors. Each such folder is kept open
// with a read lock of one byte (an open file description's lock, which the folder's flock for
// updates does not meet, and which goes when the program ends however it ends): another editor
// asks whether a write lock of that byte would be refused. A lock file that cannot be read says
// nothing of the names it held, and the editors that entered them hold those diagrams still:
// starting it afresh then would let a second editor take them.
#include "editor/folderholding.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

namespace editlock {
namespace {

// Far beyond any byte a directory has, where nothing else locks.
constexpr off_t kHoldingByte = off_t{1} << 40;

struct Marked {
  int fd = -1;
  unsigned names = 0;
};

std::map<std::string, Marked>& markedFolders() {
  static std::map<std::string, Marked> folders;
  return folders;
}

std::string keyOf(const String& directory) { return directory.length() ? directory.chars() : "/"; }

int openFolder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

struct flock holdingByte(short type) {
  struct flock byte {};
  byte.l_type = type;
  byte.l_whence = SEEK_SET;
  byte.l_start = kHoldingByte;
  byte.l_len = 1;
  return byte;
}

int recordLock(int fd, int command, struct flock& byte) {
  int rc;
  do {
    rc = ::fcntl(fd, command, &byte);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

void holdFolder(const String& directory) {
  Marked& marked = markedFolders()[keyOf(directory)];
  if (marked.names++ != 0) return;
  marked.fd = openFolder(keyOf(directory));
  if (marked.fd < 0) return;
  struct flock byte = holdingByte(F_RDLCK);
  if (recordLock(marked.fd, F_OFD_SETLK, byte) != 0) {
    ::close(marked.fd);
    marked.fd = -1;
  }
}

void releaseFolder(const String& directory) {
  const auto found = markedFolders().find(keyOf(directory));
  if (found == markedFolders().end() || --found->second.names != 0) return;
  if (found->second.fd >= 0) ::close(found->second.fd);
  markedFolders().erase(found);
}

bool folderHeld(const String& directory) {
  const std::string folder = keyOf(directory);
  if (markedFolders().count(folder) != 0) return true;
  const int fd = openFolder(folder);
  if (fd < 0) return false;
  struct flock byte = holdingByte(F_WRLCK);
  const bool held = recordLock(fd, F_OFD_GETLK, byte) == 0 && byte.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace editlock
