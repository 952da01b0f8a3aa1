// Copying and moving files: the same-file test, the copy through a temporary renamed over the
// target, and the move as one rename or as a copy followed by the removal of the source.
#include "editor/filetransfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

#include "kelvarin/objfiles.h"
#include "kelvarin/safesave.h"
#include "zun/fileutil.h"

namespace filetransfer {

namespace {

constexpr size_t kChunk = 1 << 16;

std::string native(const String& path) { return toNativePath(path).chars(); }

String systemText(int error) { return String(std::strerror(error)); }

// The source's bytes into out; a read that fails marks out bad, which makes the save give up.
void copyBytes(int fd, std::ostream& out, int& readError) {
  std::vector<char> chunk(kChunk);
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      readError = errno;
      out.setstate(std::ios::badbit);
      return;
    }
    out.write(chunk.data(), got);
  }
}

}  // namespace

bool sameFile(const String& first, const String& second) {
  struct stat a, b;
  if (::stat(native(first).c_str(), &a) != 0 || ::stat(native(second).c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

String whyUnreadable(const String& name) {
  const std::string path = native(name);
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return systemText(errno);
  const String folder = dirName(name);
  if (!fileAccess(folder, 4))
    return String("The folder ") + (folder.length() ? folder : String("/")) + " cannot be read";
  if (::access(path.c_str(), R_OK) == 0) return String();
  if (errno != EACCES) return systemText(errno);
  const String mode = formatToString("%04o", static_cast<unsigned>(status.st_mode & 07777));
  const String owner = status.st_uid == ::geteuid()
                           ? String()
                           : String("the file belongs to another user (") + userNameOf(status.st_uid) + "), and ";
  return systemText(EACCES) + ": " + owner + "its mode (" + mode + ") does not let you read it";
}

String copyFile(const String& source, const String& target) {
  // A pipe or a device under the name (another user's, in a shared folder) would hold the open, or
  // the read, for ever.
  std::string refusal;
  const int fd = objfiles::openDocument(source, refusal);
  if (fd < 0) return String(refusal.c_str());
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return systemText(error);
  }
  int readError = 0;
  String message;
  const int done = objfiles::replaceSafely(
      target, [&](std::ostream& out) { copyBytes(fd, out, readError); }, message, nullptr,
      static_cast<int>(status.st_mode & 0777));
  ::close(fd);
  if (readError != 0) return systemText(readError);
  return done ? String() : message;
}

String moveFile(const String& source, const String& target) {
  if (::rename(native(source).c_str(), native(target).c_str()) == 0) return String();
  if (errno != EXDEV) return systemText(errno);
  const String copied = copyFile(source, target);
  if (copied.length() != 0) return copied;
  if (::unlink(native(source).c_str()) != 0)
    return String("The file was copied, but the original cannot be removed: ") + systemText(errno);
  return String();
}

}  // namespace filetransfer
