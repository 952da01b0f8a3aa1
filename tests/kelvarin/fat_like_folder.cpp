// The binary's link and extended attribute calls: the system's own unless a FAT file system is
// played.
#include "fat_like_folder.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Defines link and three extended attribute calls for the whole test program, in place of the C
// library's. One shared flag, set and cleared by the guard's constructor and destructor, decides
// whether they fail with EPERM or ENOTSUP or go on to the system.
bool& playingFat() {
  static bool playing = false;
  return playing;
}

int refused(int error) {
  errno = error;
  return -1;
}

}  // namespace

extern "C" int link(const char* from, const char* to) {
  if (playingFat()) return refused(EPERM);
  // Calling link here would call this function again; linkat with no flags does the same work.
  return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
  if (playingFat()) return refused(ENOTSUP);
  return static_cast<int>(syscall(SYS_lsetxattr, path, name, value, size, flags));
}

extern "C" ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size) {
  if (playingFat()) return refused(ENOTSUP);
  return syscall(SYS_lgetxattr, path, name, value, size);
}

extern "C" int lremovexattr(const char* path, const char* name) {
  if (playingFat()) return refused(ENOTSUP);
  return static_cast<int>(syscall(SYS_lremovexattr, path, name));
}

namespace kt {

FatLikeFolder::FatLikeFolder() { playingFat() = true; }

FatLikeFolder::~FatLikeFolder() { playingFat() = false; }

}  // namespace kt
