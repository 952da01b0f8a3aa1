// File-system utilities over POSIX, with the path algorithms the rest of the system relies on.
#include "zun/fileutil.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/runtime/command_line.h"
#include "platform/runtime/launcher.h"
#include "platform/win32/files.h"
#include "zun/collection.h"
#include "zun/descriptor.h"
#include "zun/error.h"
#include "zun/zunmisc.h"

namespace {

std::string native(const String& path, bool completeRoot) {
  std::string p(path.chars(), path.length());
  std::replace(p.begin(), p.end(), '\\', '/');
  if (completeRoot && p.empty()) p = "/";
  return p;
}

// The position of the extension's dot, or npos when the last dot is not in the last component.
size_t extensionDot(const std::string& p) {
  const size_t dot = p.rfind('.');
  if (dot == std::string::npos) return dot;
  const size_t slash = p.find_last_of("/\\");
  return (slash != std::string::npos && dot < slash) ? std::string::npos : dot;
}

int failWithSystemError(const char* call, const char* argument) {
  return checkSystemCall(-1, -1, call, argument, SYSERR, ERROR_SEVERITY);
}

void raiseFreeForm(const char* tag, const char* text, const char* detail, const char* tail) {
  ExceptionAction(FREEFORMERR, ERROR_SEVERITY, tag, text, detail, tail);
}

bool trustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether somebody besides the user and root may write to the folder, as the owner of the folder
// may, or its group or everybody by its mode.
bool othersMayWrite(const struct stat& folder) {
  return !trustedOwner(folder.st_uid) || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The same by the folder's name; a folder that cannot be examined is not trusted.
bool othersMayWrite(const std::string& folder) {
  struct stat status;
  return ::stat(folder.c_str(), &status) != 0 || othersMayWrite(status);
}

std::string plantedLine(const std::string& path, uid_t owner) {
  return path + " is passed over: it belongs to another user (" + userNameOf(owner).chars() +
         ") in a folder that others may write";
}

// The reason for the name itself (not what a link leads to), or empty.
std::string placedReason(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0 || trustedOwner(status.st_uid) || !othersMayWrite(folderOf(path))) return {};
  return plantedLine(path, status.st_uid);
}

// Reads past the open wait as usual: only the open must not. An open for appending stays one.
bool readsWait(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// A descriptor of the regular file under the name, opened without waiting, or -1.
int openRegular(const char* path) {
  Descriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status;
  if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || !readsWait(file.get()))
    return -1;
  return file.release();
}

// The whole of the file open on fd into text, as readSmallFile reads it.
SmallFileRead readBounded(int fd, size_t most, std::string& text) {
  text.clear();
  struct stat status;
  if (::fstat(fd, &status) != 0) return SmallFileRead::Unopened;
  if (static_cast<unsigned long long>(status.st_size) > most) return SmallFileRead::TooLarge;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return SmallFileRead::Read;
    if (got < 0 && errno == EINTR) continue;
    const SmallFileRead failed = got < 0 ? SmallFileRead::Unopened : SmallFileRead::TooLarge;
    if (got < 0 || text.size() + static_cast<size_t>(got) > most) {
      text.clear();
      return failed;
    }
    text.append(chunk, static_cast<size_t>(got));
  }
}

// A name with more links on its way than this leads nowhere a table or a prologue would be.
constexpr int kMostLinksFollowed = 16;

const char* kindOfNonFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

bool passOver(const std::string& line) {
  std::cerr << line << std::endl;
  return false;
}

// Whether somebody besides the user and root may move or replace the entry, owned by owner, in
// the folder: a sticky folder of theirs lets only an entry's owner do that.
bool othersMayMove(const struct stat& folder, uid_t owner) {
  const bool stickyOfTheirs = (folder.st_mode & S_ISVTX) != 0 && trustedOwner(folder.st_uid) && trustedOwner(owner);
  return othersMayWrite(folder) && !stickyOfTheirs;
}

// Whether somebody besides the user and root may move or replace what the user makes in the folder
// open on fd; a folder that cannot be examined is not trusted.
bool othersMayRenameIn(int fd) {
  struct stat status;
  return ::fstat(fd, &status) != 0 || othersMayMove(status, ::geteuid());
}

// Whether no other user may move the folder open on fd, nor any folder above it, so that a name
// in it leads where it does now. A folder whose parent cannot be looked at is not trusted.
bool staysPut(int fd) {
  struct stat here, above;
  if (::fstat(fd, &here) != 0) return false;
  Descriptor parent(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (;;) {
    if (!parent.valid() || ::fstat(parent.get(), &above) != 0) return false;
    if (above.st_dev == here.st_dev && above.st_ino == here.st_ino) return true;  // the root
    if (othersMayMove(above, here.st_uid)) return false;
    here = above;
    parent.reset(::openat(parent.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
}

// How a name is shown in the lines: a relative one after the shown name of the folder it is
// taken from (empty, or ending in "/").
std::string shownOf(const std::string& path, const std::string& shownBase) {
  return !path.empty() && path[0] == '/' ? path : shownBase + path;
}

std::string shownFolderOf(const std::string& shown) {
  const size_t slash = shown.rfind('/');
  return slash == std::string::npos ? std::string() : shown.substr(0, slash + 1);
}

// What readOwnFile opens, one name at a time. Each name on the way is taken from a descriptor of
// its folder and judged on what was opened: a link before it is followed, the file it ends in
// before it is read, so that what was judged is what is read, and written by a writer.
class OwnFileOpener {
 public:
  // A writer opens the file for appending too, where the user may write it. With stays, it is
  // told whether the name still leads to what was opened, for a program handed the name.
  OwnFileOpener(bool writer, bool* stays) : writer_(writer), stays_(stays) {
    if (stays_) *stays_ = true;
  }

  // A descriptor of the file under the path, or -1.
  int file(const std::string& path) { return openFile(AT_FDCWD, path, std::string(), true); }
  // A descriptor (O_PATH) of the folder under the path, or -1.
  int folder(const std::string& path) { return openFolder(AT_FDCWD, path, std::string(), true); }

  // How the lines name the file opened last.
  const std::string& shown() const { return shown_; }
  bool writable() const { return writable_; }
  // When the name given holds nothing (not a link leading nowhere): the folder it would lie in,
  // handed over, and its name there.
  int takeMissingFolder() { return missingIn_.release(); }
  const std::string& missingName() const { return missingName_; }

 private:
  // The file under path, taken from the folder at; top: path is the name given, not a link's text.
  int openFile(int at, const std::string& path, const std::string& shownBase, bool top) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return -1;
    const std::string shown = shownOf(path, shownBase);
    const Descriptor folder(openFolder(at, folderOf(path), shownBase, top));
    struct stat folderStatus, status;
    if (!folder.valid() || ::fstat(folder.get(), &folderStatus) != 0) return -1;
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && top) {
        missingIn_.reset(::dup(folder.get()));
        missingName_ = name;
      }
      return -1;
    }
    if (S_ISLNK(status.st_mode)) {
      std::string target;
      return followLink(folder.get(), folderStatus, name, shown, target)
                 ? openFile(folder.get(), target, shownFolderOf(shown), false)
                 : -1;
    }
    // A pipe or a device found is not even opened; one swapped in after this look is opened
    // without waiting and passed over below.
    if (!S_ISREG(status.st_mode)) return refuse(notAFile(shown, status.st_mode));
    Descriptor file(openName(folder.get(), name));
    if (!file.valid() || ::fstat(file.get(), &status) != 0) return -1;
    if (!S_ISREG(status.st_mode)) return refuse(notAFile(shown, status.st_mode));
    if (othersMayWrite(folderStatus) && !trustedOwner(status.st_uid))
      return refuse(plantedLine(shown, status.st_uid));
    notePlace(folderStatus, status.st_uid);
    shown_ = shown;
    return readsWait(file.get()) ? file.release() : -1;
  }

  int openName(int folder, const std::string& name) {
    const int flags = O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    writable_ = false;
    if (writer_) {
      const int file = ::openat(folder, name.c_str(), O_RDWR | O_APPEND | flags);
      writable_ = file >= 0;
      if (file >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY)) return file;
    }
    return ::openat(folder, name.c_str(), O_RDONLY | flags);
  }

  // The folder under path, taken from at one name at a time.
  int openFolder(int at, const std::string& path, const std::string& shownBase, bool top) {
    const bool absolute = !path.empty() && path[0] == '/';
    Descriptor folder(::openat(absolute ? AT_FDCWD : at, absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // A relative name given starts at the current folder, whose own name is judged as a whole.
    if (folder.valid() && at == AT_FDCWD && !absolute && stays_ && *stays_ && !staysPut(folder.get())) *stays_ = false;
    for (size_t start = 0; folder.valid() && start < path.size();) {
      const size_t slash = path.find('/', start);
      const size_t end = slash == std::string::npos ? path.size() : slash;
      const std::string name = path.substr(start, end - start);
      if (!name.empty() && name != ".") folder.reset(enter(folder.get(), name, shownOf(path.substr(0, end), shownBase), top));
      start = end + 1;
    }
    return folder.release();
  }

  // The folder under name in the folder, where a link leads or the folder itself; -1 when none.
  int enter(int folder, const std::string& name, const std::string& shown, bool top) {
    if (name == "..") {
      // The name handed over is made absolute by its letters, where "link/.." is the folder that
      // holds the link, and no longer the one above where the link leads.
      if (top && linkFollowed_ && stays_) *stays_ = false;
      return ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    struct stat folderStatus, status;
    if (::fstat(folder, &folderStatus) != 0 || ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      return -1;
    if (S_ISLNK(status.st_mode)) {
      std::string target;
      return followLink(folder, folderStatus, name, shown, target)
                 ? openFolder(folder, target, shownFolderOf(shown), false)
                 : -1;
    }
    Descriptor entered(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!entered.valid() || ::fstat(entered.get(), &status) != 0) return -1;
    notePlace(folderStatus, status.st_uid);
    return entered.release();
  }

  // The text of the link under name in the folder, which is judged as a file there would be; its
  // text is read from the link judged. False when it is passed over or too many led on.
  bool followLink(int folder, const struct stat& folderStatus, const std::string& name, const std::string& shown,
                  std::string& target) {
    const Descriptor link(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (linksLeft_ == 0 || !link.valid() || ::fstat(link.get(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
    if (othersMayWrite(folderStatus) && !trustedOwner(status.st_uid)) return passOver(plantedLine(shown, status.st_uid));
    notePlace(folderStatus, status.st_uid);
    char text[PATH_MAX];
    const ssize_t length = ::readlinkat(link.get(), "", text, sizeof text);
    if (length <= 0 || static_cast<size_t>(length) == sizeof text) return false;
    target.assign(text, static_cast<size_t>(length));
    --linksLeft_;
    linkFollowed_ = true;
    return true;
  }

  // No descriptor, for the reason the line gives.
  static int refuse(const std::string& line) {
    passOver(line);
    return -1;
  }

  static std::string notAFile(const std::string& shown, mode_t mode) {
    return shown + " is passed over: it is " + kindOfNonFile(mode) + ", not a file";
  }

  // A name on the way, owned by owner in the folder, that another user may move or replace no
  // longer surely leads to what was opened. Every name from the start is judged so, each folder
  // and link on the way among them.
  void notePlace(const struct stat& folderStatus, uid_t owner) {
    if (stays_ && othersMayMove(folderStatus, owner)) *stays_ = false;
  }

  const bool writer_;
  bool* const stays_;
  int linksLeft_ = kMostLinksFollowed;
  bool linkFollowed_ = false;
  bool writable_ = false;
  std::string shown_;
  Descriptor missingIn_{-1};
  std::string missingName_;
};

// The whole of the judged file open on fd into text, within most, as readOwnFile reads it.
bool readJudged(int fd, const std::string& shown, const char* kind, size_t most, std::string& text) {
  const SmallFileRead read = readBounded(fd, most, text);
  if (read == SmallFileRead::TooLarge) passOver(largerThanAny(String(shown.c_str()), kind, most).chars());
  return read == SmallFileRead::Read;
}

bool readOwn(const String& path, const char* kind, size_t most, std::string& text, bool* nameStays) {
  text.clear();
  OwnFileOpener opener(false, nameStays);
  const Descriptor file(opener.file(native(path, false)));
  return file.valid() && readJudged(file.get(), opener.shown(), kind, most, text);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Enters a folder whose name is too long for chdir, such as the full name of a folder deeper than
// PATH_MAX, which the program reads as its current folder: a part shorter than PATH_MAX at a time,
// each taken from the folder the last one opened. errno says why it failed.
int enterPartByPart(const std::string& path) {
  const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  int folder = ::open(path[0] == '/' ? "/" : ".", flags);
  for (size_t at = path.find_first_not_of('/'); folder >= 0 && at != std::string::npos;
       at = path.find_first_not_of('/', at)) {
    size_t end = path.size();
    if (end - at >= PATH_MAX) end = path.rfind('/', at + PATH_MAX - 1);
    if (end == std::string::npos || end <= at) {
      ::close(folder);
      errno = ENAMETOOLONG;  // one name longer than any part may be
      return -1;
    }
    const int inner = ::openat(folder, path.substr(at, end - at).c_str(), flags);
    ::close(folder);
    folder = inner;
    at = end;
  }
  if (folder < 0) return -1;
  const int entered = ::fchdir(folder);
  const int why = errno;
  ::close(folder);
  errno = why;
  return entered;
}

// Asked for a buffer of its own size, the system names a folder of any depth: one of PATH_MAX
// refused a deeper folder, and the program ended at its start. The root loses its separator, so
// that joining "/" and a name never doubles it. False where the folder has no name.
bool readCurrentDirectory(std::string& name) {
  char* const read = ::getcwd(nullptr, 0);
  if (read == nullptr) return false;
  name = std::strcmp(read, "/") == 0 ? "" : read;
  std::free(read);
  return true;
}

}  // namespace

int checkSystemCall(int result, int failure, const char* call, const char* argument, int code, int severity) {
  if (result == failure) ExceptionAction(code, severity, call, argument, std::strerror(errno));
  return result;
}

String toNativePath(const String& path, bool completeRoot) { return String(native(path, completeRoot).c_str()); }

const char* currentDirectory() {
  static std::string name;
  if (!readCurrentDirectory(name)) failWithSystemError("getcwd", "");
  return name.c_str();
}

bool namesCurrentDirectory(const String& path) {
  std::string name;
  return readCurrentDirectory(name) && name == path.chars();
}

String absolutePath(const String& path) {
  // A full name needs no current folder, which may have been removed since the program started.
  if (native(path, false).compare(0, 1, "/") == 0) return absolutePath(path, String());
  // Joined to a current folder deeper than PATH_MAX, a name is longer than the system takes: it
  // stays relative to that folder, as names against an unknown start folder do.
  const String full = absolutePath(path, String(currentDirectory()));
  return full.length() < PATH_MAX ? full : absolutePath(path, String("."));
}

String absolutePath(const String& path, const String& base) {
  if (path.length() == 0) return path;
  std::string p = native(path, false);
  if (p[0] != '/') p = std::string(base.chars()) + "/" + p;
  for (size_t at = p.find("/./"); at != std::string::npos; at = p.find("/./", at + 1)) p.replace(at, 3, "/");
  // Fold "/name/../" into "/" while a ".." follows a directory name; a ".." right at the root
  // is dropped once.
  for (size_t at = p.find("/../"); at != std::string::npos && at > 0; at = p.find("/../")) {
    const size_t start = p.rfind('/', at - 1);
    // Against an unknown start folder (".") the name stays relative: what its first ".." leaves
    // is not known.
    if (start == std::string::npos) break;
    p.erase(start, at + 3 - start);
  }
  if (p.compare(0, 4, "/../") == 0) p.erase(0, 3);
  return String(p.c_str());
}

String shortenedPath(const String& path, unsigned head, unsigned tail) {
  const std::string text = path.chars();
  if (text.size() <= head + tail) return path;
  const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  size_t end = head, start = text.size() - tail;
  while (end > 0 && continues(text[end])) --end;
  while (start < text.size() && continues(text[start])) ++start;
  return String((text.substr(0, end) + "..." + text.substr(start)).c_str());
}

String baseName(const String& path) {
  const std::string p = native(path, false);
  const size_t slash = p.rfind('/');
  return String(slash == std::string::npos ? p.c_str() : p.c_str() + slash + 1);
}

String dirName(const String& path) {
  const std::string p = native(path, false);
  const size_t slash = p.rfind('/');
  return String(slash == std::string::npos ? "." : p.substr(0, slash).c_str());
}

String removeExtension(const String& path) {
  const std::string p = native(path, false);
  const size_t dot = extensionDot(p);
  return String(dot == std::string::npos ? p.c_str() : p.substr(0, dot).c_str());
}

String fileExtension(const String& path) {
  const std::string p = native(path, false);
  const size_t dot = extensionDot(p);
  return String(dot == std::string::npos ? "" : p.c_str() + dot);
}

String changeExtension(const String& newExtension, const String& path) {
  return String((std::string(removeExtension(path).chars()) + newExtension.chars()).c_str());
}

bool changeDrive(const String&) { return false; }

int changeDirectory(const String& path) {
  const std::string p = native(path, true);
  int entered = ::chdir(p.c_str());
  if (entered != 0 && errno == ENAMETOOLONG) entered = enterPartByPart(p);
  return checkSystemCall(entered, -1, "chdir", p.c_str(), SYSERR, ERROR_SEVERITY);
}

bool fileAccess(const String& path, int mode) {
  const int flags = (mode & 2 ? W_OK : 0) | (mode & 4 ? R_OK : 0);
  return ::access(native(path, true).c_str(), flags ? flags : F_OK) == 0;
}

int changeMode(int mode, const String& path) {
  const std::string p = native(path, true);
  return checkSystemCall(::chmod(p.c_str(), static_cast<mode_t>(mode)), -1, "chmod", p.c_str(), SYSERR,
                         ERROR_SEVERITY);
}

bool isDirectory(const String& path) {
  struct stat status;
  return ::stat(native(path, false).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isRegularFile(const String& path) {
  struct stat status;
  return ::stat(native(path, false).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool readsOnly(const char* mode) { return mode[0] == 'r' && !std::strchr(mode, '+'); }

FILE* openRegularForReading(const char* path, const char* mode) {
  Descriptor file(openRegular(path));
  FILE* stream = file.valid() ? ::fdopen(file.get(), mode) : nullptr;
  if (stream) file.release();
  return stream;
}

SmallFileRead readSmallFile(const char* path, size_t most, std::string& text) {
  text.clear();
  const Descriptor file(openRegular(path));
  return file.valid() ? readBounded(file.get(), most, text) : SmallFileRead::Unopened;
}

String largerThanAny(const String& path, const char* kind, size_t most) {
  return path + " is larger than any " + kind + " (more than " + std::to_string(most).c_str() + " bytes): it is not read";
}

String userNameOf(unsigned uid) {
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return String(found->pw_name);
  return String(("uid " + std::to_string(uid)).c_str());
}

String placedByAnother(const String& path) {
  const std::string p = native(path, false);
  std::string why = placedReason(p);
  struct stat status;
  char resolved[PATH_MAX];
  if (why.empty() && ::lstat(p.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && ::realpath(p.c_str(), resolved))
    why = placedReason(resolved);
  return String(why.c_str());
}

bool passedOverAsPlanted(const String& path) {
  const String planted = placedByAnother(path);
  if (planted.length() != 0) std::cerr << planted.chars() << std::endl;
  return planted.length() != 0;
}

bool readOwnFile(const String& path, const char* kind, size_t most, std::string& text) {
  return readOwn(path, kind, most, text, nullptr);
}

bool readOwnFile(const String& path, const char* kind, size_t most, std::string& text, bool& nameStays) {
  return readOwn(path, kind, most, text, &nameStays);
}

OwnFileAppender::Found OwnFileAppender::open(const String& path, const char* kind, size_t most, std::string& text) {
  text.clear();
  folder_.reset(-1);
  writable_ = false;
  shown_ = native(path, false);
  namesStay_ = true;
  OwnFileOpener opener(true, &namesStay_);
  file_.reset(opener.file(shown_));
  // Where another user may rename entries, another file of the user's, or her link, may have been
  // put under the name: what it holds is not this file's, and adding to it would spoil it.
  if (file_.valid() && !namesStay_) {
    passOver(shown_ + " is passed over: another user may rename it or a folder or link on its way");
    file_.reset(-1);
    return Found::NotTaken;
  }
  if (file_.valid() && readJudged(file_.get(), opener.shown(), kind, most, text)) {
    writable_ = opener.writable();
    return Found::Read;
  }
  file_.reset(-1);
  folder_.reset(opener.takeMissingFolder());
  name_ = opener.missingName();
  if (folder_.valid() && othersMayRenameIn(folder_.get())) namesStay_ = false;
  return folder_.valid() ? Found::Nothing : Found::NotTaken;
}

bool OwnFileAppender::append(const std::string& text) {
  if (!file_.valid() && folder_.valid()) {
    // What is made there another user could rename, or later replace by another file of the user's.
    if (!namesStay_) return passOver(shown_ + " is not made: another user may rename what is made there");
    file_.reset(::openat(folder_.get(), name_.c_str(),
                         O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0664));
    writable_ = file_.valid();
    folder_.reset(-1);
  }
  struct stat before;
  if (!writable_ || ::fstat(file_.get(), &before) != 0) return false;
  const bool written = writeAll(file_.get(), text);
  // The part written goes again, so that the file is left as it was.
  if (!written && ::ftruncate(file_.get(), before.st_size) != 0) return false;
  return written;
}

int openFolderOfOwnNames(const String& path) {
  bool stays = true;
  Descriptor folder(OwnFileOpener(false, &stays).folder(native(path, false)));
  if (!folder.valid() || !stays || othersMayRenameIn(folder.get())) return -1;
  return folder.release();
}

bool writeAll(int fd, const std::string& text) {
  for (size_t written = 0; written < text.size();) {
    const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    written += static_cast<size_t>(put);
  }
  return true;
}

bool canOpenFile(const String& path, const char* mode) {
  const std::string p = native(path, true);
  FILE* file = readsOnly(mode) ? openRegularForReading(p.c_str(), mode) : std::fopen(p.c_str(), mode);
  if (!file) return false;
  std::fclose(file);
  return true;
}

int makeDirectory(const String& path) {
  const std::string p = native(path, true);
  return checkSystemCall(::mkdir(p.c_str(), 0777), -1, "mkdir", p.c_str(), SYSERR, ERROR_SEVERITY);
}

int removeDirectory(const String& path) {
  const std::string p = native(path, true);
  return checkSystemCall(::rmdir(p.c_str()), -1, "rmdir", p.c_str(), SYSERR, ERROR_SEVERITY);
}

int removeFile(const String& path) {
  const std::string p = native(path, false);
  return checkSystemCall(::unlink(p.c_str()), -1, "unlink", p.c_str(), SYSERR, ERROR_SEVERITY);
}

int renameFile(const String& from, const String& to) {
  const std::string f = native(from, false);
  return checkSystemCall(std::rename(f.c_str(), native(to, false).c_str()), -1, "rename", f.c_str(), SYSERR,
                         ERROR_SEVERITY);
}

long fileCopy(const String& from, const String& to) {
  const std::string source = native(from, false);
  const std::string destination = native(to, false);
  FILE* in = std::fopen(source.c_str(), "rb");
  if (!in)
    raiseFreeForm("CANNOT_OPEN", "cannot open file ", formatRing("%s with mode r", source.c_str()),
                  " in fileCopy function");
  // Opening the destination for writing would empty a source that is the same file.
  if (sameFile(source, destination)) {
    std::fclose(in);
    raiseFreeForm("FILECOPY_ERROR", "error coping file ",
                  formatRing("%s on file %s", source.c_str(), destination.c_str()), " in fileCopy function");
  }
  FILE* out = std::fopen(destination.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    raiseFreeForm("CANNOT_OPEN", "cannot open file ", formatRing("%s with mode w", destination.c_str()),
                  " in fileCopy function");
  }
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  std::vector<char> chunk(2048);
  long remaining = size;
  while (remaining > 0) {
    const size_t n = static_cast<size_t>(std::min<long>(remaining, 2048));
    if (std::fread(chunk.data(), 1, n, in) != n || std::fwrite(chunk.data(), 1, n, out) != n) break;
    remaining -= static_cast<long>(n);
  }
  std::fclose(in);
  const bool closed = std::fclose(out) == 0;
  if (remaining > 0 || !closed)
    raiseFreeForm("FILECOPY_ERROR", "error coping file ",
                  formatRing("%s on file %s", source.c_str(), destination.c_str()), " in fileCopy function");
  return size;
}

Collection& listDirectory(Collection& names, const String& pattern) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.chars(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.add(new String(entry.cFileName));
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return names;
}

Collection& listDirectory(Collection& names) { return listDirectory(names, String("")); }

int runSystem(const String& command) {
  // No shell reads the command: its words are the program and its arguments, as for WinExec.
  std::vector<std::string> arguments = platform::splitCommandLine(command.chars());
  if (!arguments.empty()) arguments[0] = platform::linuxPath(arguments[0]);
  int result = -1;
  if (!arguments.empty() && platform::runProgram("runSystem", arguments, &result) != 0) result = -1;
  if (result != 0) ExceptionAction(SYSERR, ERROR_SEVERITY, "system", command.chars(), "failed");
  return result;
}
