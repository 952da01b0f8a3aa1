// The folders whose edit lock holds names of the user's editors. Each such folder has a mark file
// in a folder that only the user can write (the cache folder's "marks"), named by this computer,
// the folder's device and inode, and its name as the editor gave it, which the file holds: a folder
// named by two paths, or renamed, is known by its inode, and one removed and made again, which the
// editor still saves into by name, by where that name leads now. Each editor that holds names there
// keeps the file open with a read lock of its first byte (an open file description's lock, which
// goes when the program ends however it ends); another editor asks whether a write lock of that
// byte would be refused. Only the user's own programs can open the file, so no other account can
// set the mark, as it could when the mark was a lock on the folder itself. A lock file that cannot
// be read says nothing of the names it held, and the editors that entered them hold those diagrams
// still: starting it afresh then would let a second editor take them.
#include "editor/folderholding.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/folderopener.h"
#include "platform/runtime/private_folder.h"

namespace editlock {
namespace {

// One folder found under a name while names were held there. It is kept open while it is marked:
// a folder removed meanwhile keeps its inode, which no new folder can then be given and be taken
// for marked.
struct Mark {
  int folderFd = -1;
  int fd = -1;
  std::string file;
  dev_t device = 0;
  ino_t inode = 0;
};

// The names held under one folder name, and the folders it led to meanwhile.
struct Marked {
  unsigned names = 0;
  std::vector<Mark> folders;
};

std::map<std::string, Marked>& markedFolders() {
  static std::map<std::string, Marked> folders;
  return folders;
}

std::string keyOf(const String& directory) { return directory.length() ? directory.chars() : "/"; }

// The host's name as a file name can hold it: a cache folder shared by computers (a home on a
// network) keeps each one's marks apart. Taken once: every mark an editor makes names its computer
// alike.
const std::string& hostPart() {
  static const std::string host = [] {
    char name[256] = "";
    std::string taken = ::gethostname(name, sizeof name - 1) == 0 ? name : "";
    for (char& c : taken)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    return taken;
  }();
  return host;
}

// The start of the marks of the folder, whatever name it was marked under.
std::string folderPart(const struct stat& folder) {
  return hostPart() + "-" + std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino) + "-";
}

// The folder's name as a file name can hold it, whatever its length: the same in every editor.
// The names hashed are the user's own folders', so nobody else chooses them to meet.
std::string namePart(const std::string& folder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : folder) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<size_t>(i)] = kDigits[hash & 15];
  return text;
}

// The folder of marks made ready; empty, with why in words, where there is no private place.
struct MarksFolder {
  std::string path;
  std::string why;
};

// The folders are made only where the walk finds none: an editor's first entry pays for one walk.
MarksFolder findMarksFolder(const std::string& cache) {
  MarksFolder found;
  if (cache.empty()) {
    found.why = "neither XDG_CACHE_HOME nor the user's home names a folder to keep the editors' marks in";
    return found;
  }
  const std::string marks = cache + "/marks";
  auto resolved = platform::privateFolder(marks);
  if (!resolved && platform::makePrivateFolder(cache) && ::mkdir(marks.c_str(), 0700) == 0)
    resolved = platform::privateFolder(marks);
  if (!resolved) {
    found.why = "the editors' marks are kept in " + marks +
                ", which is not a folder of the user's own that nobody else can write or move";
    return found;
  }
  found.path = *resolved;
  return found;
}

bool sameFolder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_uid == b.st_uid && a.st_mode == b.st_mode;
}

// The walk that judges the way to the folder of marks costs more than the rest of a diagram's
// entry: its answer is kept while the cache folder's name is the same and its resolved name still
// leads to the folder judged, with the owner and mode it had (every folder on the way is one no
// other account can change). A folder removed and made again, or given to others, is judged anew.
MarksFolder marksFolder() {
  struct Judged {
    std::string cache, path;
    struct stat folder;
  };
  static Judged last;
  const std::string cache = platform::userCacheFolder();
  struct stat now;
  if (!last.path.empty() && cache == last.cache && ::lstat(last.path.c_str(), &now) == 0 && sameFolder(now, last.folder))
    return MarksFolder{last.path, std::string()};
  MarksFolder found = findMarksFolder(cache);
  last.path.clear();
  if (!found.path.empty() && ::lstat(found.path.c_str(), &last.folder) == 0) {
    last.cache = cache;
    last.path = found.path;
  }
  return found;
}

// Each mark's file name in the folder of marks.
void forEachMark(const std::string& marks, const std::function<void(const std::string&)>& visit) {
  DIR* listing = ::opendir(marks.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing))
    if (entry->d_name[0] != '.') visit(entry->d_name);
  ::closedir(listing);
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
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

// The mark's file holds the folder's name as its editors gave it; each of them writes the same.
void recordName(int fd, const std::string& folder) {
  struct stat status;
  if (::fstat(fd, &status) == 0 && status.st_size == 0) {
    const ssize_t written = ::pwrite(fd, folder.data(), folder.size(), 0);
    static_cast<void>(written);  // a mark without its name is still found by the name's hash
  }
}

// Whether the folder name a mark's file holds leads to the folder now: its editor saves there.
bool namedFolderIs(const std::string& file, const struct stat& folder) {
  const int fd = openMark(file, O_RDONLY);
  if (fd < 0) return false;
  char name[PATH_MAX + 1];
  const ssize_t length = notOwnMark(fd, file).length() == 0 ? ::pread(fd, name, sizeof name, 0) : -1;
  ::close(fd);
  struct stat named;
  return length > 0 && static_cast<size_t>(length) < sizeof name &&
         ::stat(std::string(name, static_cast<size_t>(length)).c_str(), &named) == 0 && named.st_dev == folder.st_dev &&
         named.st_ino == folder.st_ino;
}

// No editor is left to hold the mark where this one is the last.
void dropMark(const Mark& mark) {
  if (mark.fd >= 0) {
    struct flock byte = markByte(F_WRLCK);
    if (recordLock(mark.fd, F_OFD_SETLK, byte) == 0 && stillNamed(mark.fd, mark.file)) ::unlink(mark.file.c_str());
    ::close(mark.fd);
  }
  ::close(mark.folderFd);
}

// A mark no editor holds is one an editor ended without letting go (killed, or its computer
// stopped): it is removed as the last editor to let a mark go removes it, under a write lock, so
// that the folder of marks, which each entry of a diagram looks through, keeps no more marks than
// editors hold, however many have ended. A mark held, this editor's own too, refuses the lock.
bool removedAsLeftOver(const std::string& file) {
  const int fd = openMark(file, O_RDWR);
  if (fd < 0) return false;
  struct flock byte = markByte(F_WRLCK);
  const bool leftOver = notOwnMark(fd, file).length() == 0 && recordLock(fd, F_OFD_SETLK, byte) == 0 &&
                        stillNamed(fd, file) && ::unlink(file.c_str()) == 0;
  ::close(fd);
  return leftOver;
}

// This editor's open mark file of that name, or -1.
int ownMarkFd(const std::string& file) {
  for (const auto& named : markedFolders())
    for (const Mark& mark : named.second.folders)
      if (mark.fd >= 0 && mark.file == file && stillNamed(mark.fd, file)) return mark.fd;
  return -1;
}

bool markedHere(const struct stat& folder) {
  for (const auto& named : markedFolders())
    for (const Mark& mark : named.second.folders)
      if (mark.device == folder.st_dev && mark.inode == folder.st_ino) return true;
  return false;
}

// What one mark file says: another editor holds it, none does, or why that cannot be told. This
// editor's own lock stands in no way of its own question, where another description's would.
FolderMark judged(const std::string& file) {
  const int own = ownMarkFd(file);
  const int fd = own >= 0 ? own : openMark(file, O_RDONLY);
  if (fd < 0) return errno == ENOENT ? FolderMark() : FolderMark{FolderMark::Untold, unopened(file, errno)};
  String untold = notOwnMark(fd, file);
  struct flock byte = markByte(F_WRLCK);
  if (untold.length() == 0 && recordLock(fd, F_OFD_GETLK, byte) != 0)
    untold = String("the file system of ") + file.c_str() + " keeps no record locks";
  if (own < 0) ::close(fd);
  if (untold.length() != 0) return FolderMark{FolderMark::Untold, untold};
  return FolderMark{byte.l_type != F_UNLCK ? FolderMark::HeldElsewhere : FolderMark::Free, String()};
}

// What the marks of the folder, under whatever name, say of it.
FolderMark marksOf(const struct stat& folder) {
  const MarksFolder marks = marksFolder();
  if (marks.path.empty()) return FolderMark{FolderMark::Untold, String(marks.why.c_str())};
  const std::string start = folderPart(folder);
  FolderMark said;
  forEachMark(marks.path, [&](const std::string& name) {
    if (said.kind == FolderMark::HeldElsewhere || !startsWith(name, start)) return;
    const FolderMark mark = judged(marks.path + "/" + name);
    if (mark.kind == FolderMark::HeldElsewhere || said.kind == FolderMark::Free) said = mark;
  });
  return said;
}

// What the user's running programs say where the marks say no editor holds names, or cannot say:
// one started with another cache folder keeps its marks there, but holds the folder open as every
// editor holding names does.
FolderMark openersOf(const struct stat& folder, const FolderMark& marks) {
  const FolderOpener opener = folderOpener(folder.st_dev, folder.st_ino);
  std::string unseen;
  switch (opener.kind) {
    case FolderOpener::Editor: return FolderMark{FolderMark::HeldElsewhere, String()};
    case FolderOpener::None: return FolderMark();
    case FolderOpener::Other:
      unseen = "a program of yours (process " + std::to_string(opener.pid) + ", " + opener.command +
               ") holds the folder open, and whether it is an editor of this program cannot be told";
      break;
    case FolderOpener::Unseen:
      unseen = "the programs running on this computer cannot be looked at";
      break;
  }
  const String why = marks.kind == FolderMark::Untold ? marks.why + "; " : String();
  return FolderMark{FolderMark::Untold, why + unseen.c_str()};
}

}  // namespace

void holdFolder(const String& directory) {
  const std::string key = keyOf(directory);
  Marked& marked = markedFolders()[key];
  ++marked.names;
  Mark mark;
  mark.folderFd = ::open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat folder;
  if (mark.folderFd < 0) return;
  if (::fstat(mark.folderFd, &folder) != 0 || markedHere(folder)) {
    ::close(mark.folderFd);
    return;
  }
  mark.device = folder.st_dev;
  mark.inode = folder.st_ino;
  const MarksFolder marks = marksFolder();
  if (!marks.path.empty()) {
    mark.file = marks.path + "/" + folderPart(folder) + namePart(key);
    mark.fd = takeMark(mark.file);
    if (mark.fd >= 0) recordName(mark.fd, key);
  }
  marked.folders.push_back(mark);
}

void releaseFolder(const String& directory) {
  const auto found = markedFolders().find(keyOf(directory));
  if (found == markedFolders().end() || --found->second.names != 0) return;
  for (const Mark& mark : found->second.folders) dropMark(mark);
  markedFolders().erase(found);
}

FolderMark markOf(const String& directory) {
  struct stat folder;
  if (::stat(keyOf(directory).c_str(), &folder) != 0)
    return FolderMark{FolderMark::Untold, String("the folder ") + keyOf(directory).c_str() + " cannot be found"};
  const FolderMark marks = marksOf(folder);
  if (marks.kind == FolderMark::HeldElsewhere) return marks;
  if (markedHere(folder)) return FolderMark{FolderMark::HeldHere, String()};
  return openersOf(folder, marks);
}

bool heldInFormerFolder(const String& directory) {
  const std::string key = keyOf(directory);
  struct stat folder;
  if (::stat(key.c_str(), &folder) != 0) return false;
  const MarksFolder marks = marksFolder();
  const std::string host = hostPart() + "-", name = "-" + namePart(key), current = folderPart(folder);
  bool held = false;
  forEachMark(marks.path, [&](const std::string& mark) {
    if (!startsWith(mark, host)) return;
    const std::string file = marks.path + "/" + mark;
    if (removedAsLeftOver(file)) return;
    held = held || (!startsWith(mark, current) && (endsWith(mark, name) || namedFolderIs(file, folder)) &&
                    judged(file).kind == FolderMark::HeldElsewhere);
  });
  return held;
}

}  // namespace editlock
