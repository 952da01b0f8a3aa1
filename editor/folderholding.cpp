// The folders whose edit lock holds names of the user's editors. Each such folder has a mark file
// in a folder that only the user can write (the cache folder's "marks"), named by this computer and
// the folder's device and inode, so that a folder named by two paths, or renamed, has one mark.
// Each editor that holds names there keeps the file open with a read lock of its first byte (an
// open file description's lock, which goes when the program ends however it ends); another editor
// asks whether a write lock of that byte would be refused. Only the user's own programs can open
// the file, so no other account can set the mark, as it could when the mark was a lock on the
// folder itself. A lock file that cannot be read says nothing of the names it held, and the editors
// that entered them hold those diagrams still: starting it afresh then would let a second editor
// take them.
#include "editor/folderholding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <string>

#include "platform/runtime/private_folder.h"

namespace editlock {
namespace {

// The folder is kept open while it is marked: a folder removed meanwhile keeps its inode, which
// no new folder can then be given and be taken for marked.
struct Marked {
  int folderFd = -1;
  int fd = -1;
  std::string markFile;
  unsigned names = 0;
};

std::map<std::string, Marked>& markedFolders() {
  static std::map<std::string, Marked> folders;
  return folders;
}

std::string keyOf(const String& directory) { return directory.length() ? directory.chars() : "/"; }

// The host's name as a file name can hold it: a cache folder shared by computers (a home on a
// network) keeps each one's marks apart.
std::string hostPart() {
  char host[256] = "";
  std::string name = ::gethostname(host, sizeof host - 1) == 0 ? host : "";
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  return name;
}

// The folder's mark file, made ready for it; empty with why in words where there is no private
// place for it.
struct MarkPlace {
  std::string file;
  String why;
};

MarkPlace markPlaceOf(const std::string& folder, int folderFd) {
  MarkPlace place;
  struct stat status;
  if ((folderFd >= 0 ? ::fstat(folderFd, &status) : ::stat(folder.c_str(), &status)) != 0) {
    place.why = String("the folder ") + folder.c_str() + " cannot be found";
    return place;
  }
  const std::string cache = platform::userCacheFolder();
  if (cache.empty()) {
    place.why = "neither XDG_CACHE_HOME nor HOME names a folder to keep the editors' marks in";
    return place;
  }
  const std::string marks = cache + "/marks";
  if (platform::makePrivateFolder(cache)) ::mkdir(marks.c_str(), 0700);
  const auto resolved = platform::privateFolder(marks);
  if (!resolved) {
    place.why = String("the editors' marks are kept in ") + marks.c_str() +
                ", which is not a folder of the user's own that nobody else can write or move";
    return place;
  }
  place.file = *resolved + "/" + hostPart() + "-" + std::to_string(status.st_dev) + "-" + std::to_string(status.st_ino);
  return place;
}

int openMark(const std::string& file, int flags) {
  return ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
}

// Why the file open at the mark's place is no mark of the user's (one put there by hand), or empty.
String notOwnMark(int fd, const std::string& file) {
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 022) == 0)
    return String();
  return String(file.c_str()) + " is not a file of the user's own that nobody else can write";
}

// Why the mark's place could not be opened, in words.
String unopened(const std::string& file, int error) {
  return String(file.c_str()) + (error == ELOOP ? " is a symbolic link" : " cannot be opened");
}

struct flock markByte(short type) {
  struct flock byte {};
  byte.l_type = type;
  byte.l_whence = SEEK_SET;
  byte.l_start = 0;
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

// Whether the name still leads to the open file.
bool stillNamed(int fd, const std::string& file) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::lstat(file.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// The mark file open and held, or -1. The last editor to let a mark go removes its file under a
// write lock: one that opened the file meanwhile waits that moment, finds it gone and makes another.
int takeMark(const std::string& file) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int fd = openMark(file, O_RDWR | O_CREAT);
    if (fd < 0) return -1;
    struct flock byte = markByte(F_RDLCK);
    if (notOwnMark(fd, file).length() != 0 || recordLock(fd, F_OFD_SETLKW, byte) != 0) {
      ::close(fd);
      return -1;
    }
    if (stillNamed(fd, file)) return fd;
    ::close(fd);
  }
  return -1;
}

// No editor is left to hold the mark where this one is the last.
void dropMark(int fd, const std::string& file) {
  struct flock byte = markByte(F_WRLCK);
  if (recordLock(fd, F_OFD_SETLK, byte) == 0 && stillNamed(fd, file)) ::unlink(file.c_str());
  ::close(fd);
}

}  // namespace

void holdFolder(const String& directory) {
  Marked& marked = markedFolders()[keyOf(directory)];
  if (marked.names++ != 0) return;
  marked.folderFd = ::open(keyOf(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (marked.folderFd < 0) return;
  const MarkPlace place = markPlaceOf(keyOf(directory), marked.folderFd);
  if (place.file.empty()) return;
  marked.fd = takeMark(place.file);
  marked.markFile = place.file;
}

void releaseFolder(const String& directory) {
  const auto found = markedFolders().find(keyOf(directory));
  if (found == markedFolders().end() || --found->second.names != 0) return;
  if (found->second.fd >= 0) dropMark(found->second.fd, found->second.markFile);
  if (found->second.folderFd >= 0) ::close(found->second.folderFd);
  markedFolders().erase(found);
}

FolderMark markOf(const String& directory) {
  const auto own = markedFolders().find(keyOf(directory));
  const bool heldHere = own != markedFolders().end();
  const FolderMark here{heldHere ? FolderMark::HeldHere : FolderMark::Free, String()};
  const MarkPlace place = markPlaceOf(keyOf(directory), -1);
  if (place.file.empty()) return heldHere ? here : FolderMark{FolderMark::Untold, place.why};
  // This editor's own lock stands in no way of its own question, where another description's would.
  const bool ownOpen = heldHere && own->second.fd >= 0 && stillNamed(own->second.fd, place.file);
  const int fd = ownOpen ? own->second.fd : openMark(place.file, O_RDONLY);
  if (fd < 0) {
    const int error = errno;
    return heldHere || error == ENOENT ? here : FolderMark{FolderMark::Untold, unopened(place.file, error)};
  }
  String untold = notOwnMark(fd, place.file);
  struct flock byte = markByte(F_WRLCK);
  if (untold.length() == 0 && recordLock(fd, F_OFD_GETLK, byte) != 0)
    untold = String("the file system of ") + place.file.c_str() + " keeps no record locks";
  if (!ownOpen) ::close(fd);
  if (untold.length() == 0 && byte.l_type != F_UNLCK) return FolderMark{FolderMark::HeldElsewhere, String()};
  return heldHere || untold.length() == 0 ? here : FolderMark{FolderMark::Untold, untold};
}

}  // namespace editlock
