// The user's home folder: from the environment, else from the user's password entry.
#include "platform/runtime/home_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool isAbsoluteFolder(const char* path) {
  struct stat status;
  return path != nullptr && *path == '/' && ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string userHomeFolder() {
  const char* home = std::getenv("HOME");
  if (isAbsoluteFolder(home)) return home;
  std::vector<char> buffer(16384);
  struct passwd entry, *found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      isAbsoluteFolder(found->pw_dir))
    return found->pw_dir;
  return "";
}

}  // namespace platform
