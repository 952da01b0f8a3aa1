// The user's own folders under the cache folder: where they are, how they are made and checked.
#include "platform/runtime/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

bool nonEmpty(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::string userCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (nonEmpty(cache) && cache[0] == '/') return std::string(cache) + "/qor";
  const char* home = std::getenv("HOME");
  if (nonEmpty(home) && home[0] == '/') return std::string(home) + "/.cache/qor";
  return "";
}

bool makePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  const std::string parent = folder.substr(0, slash);
  if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::optional<std::string> privateFolder(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 022))
    return std::nullopt;
  char* real = realpath(folder.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  const std::string resolved = real;
  std::free(real);
  for (size_t slash = resolved.rfind('/'); slash != std::string::npos;
       slash = slash == 0 ? std::string::npos : resolved.rfind('/', slash - 1)) {
    const std::string above = slash == 0 ? "/" : resolved.substr(0, slash);
    // A sticky folder lets nobody but the owner rename what another user made in it.
    if (lstat(above.c_str(), &info) != 0 || (info.st_uid != geteuid() && info.st_uid != 0) ||
        ((info.st_mode & 022) && !(info.st_mode & S_ISVTX)))
      return std::nullopt;
  }
  return resolved;
}

}  // namespace platform
