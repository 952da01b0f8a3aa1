// The user's own folders under the cache folder: where they are, how they are made and checked.
#include "platform/runtime/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/home_folder.h"

namespace platform {

namespace {

bool nonEmpty(const char* value) { return value != nullptr && *value != '\0'; }

// The system follows no more links than this in one name either.
constexpr int kMostLinks = 40;

bool ownedByUserOrRoot(const struct stat& status) { return status.st_uid == geteuid() || status.st_uid == 0; }

bool writableByOthers(const struct stat& status) { return (status.st_mode & 022) != 0; }

// Whether nobody but the user and root can change what the folder's entry leads to: the folder is
// theirs, and another account that may write it (a sticky folder lets anybody add) cannot rename
// or remove an entry that is not its own.
bool entryFixed(const struct stat& folder, const struct stat& entry) {
  if (!S_ISDIR(folder.st_mode) || !ownedByUserOrRoot(folder)) return false;
  if (!writableByOthers(folder)) return true;
  return (folder.st_mode & S_ISVTX) != 0 && ownedByUserOrRoot(entry);
}

// The names of a path, the first last: the walk takes them from the back, and a link's names go
// in front of those left.
void pushComponents(const std::string& path, std::vector<std::string>& left) {
  size_t end = path.size();
  while (end > 0) {
    const size_t slash = path.rfind('/', end - 1);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (end > start) left.emplace_back(path, start, end - start);
    if (slash == std::string::npos) break;
    end = slash;
  }
}

// The folders walked down to, each open as a place to name the next from, with its name.
class Walk {
 public:
  Walk() {
    fds_.reserve(16);
    ends_.reserve(16);
    reset();
  }
  ~Walk() { closeAll(); }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  bool open() const { return !fds_.empty() && fds_.back() >= 0; }
  int top() const { return fds_.back(); }
  void reset() {
    closeAll();
    fds_.push_back(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    ends_.clear();
    path_.clear();
  }
  void up() {
    if (ends_.empty()) return;
    ::close(fds_.back());
    fds_.pop_back();
    ends_.pop_back();
    path_.resize(ends_.empty() ? 0 : ends_.back());
  }
  void down(int fd, const std::string& name) {
    fds_.push_back(fd);
    path_ += '/';
    path_ += name;
    ends_.push_back(path_.size());
  }
  std::string path() const { return path_.empty() ? "/" : path_; }

 private:
  void closeAll() {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
    fds_.clear();
  }
  std::vector<int> fds_;
  std::string path_;
  std::vector<size_t> ends_;  // where each folder's name ends in path_
};

// The link's text, read from its descriptor; empty where it cannot be read.
std::string linkText(int linkFd) {
  std::vector<char> text(4096);
  const ssize_t length = ::readlinkat(linkFd, "", text.data(), text.size());
  return length > 0 && static_cast<size_t>(length) < text.size() ? std::string(text.data(), length) : std::string();
}

}  // namespace

std::string userCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (nonEmpty(cache) && cache[0] == '/') return std::string(cache) + "/qor";
  const std::string home = userHomeFolder();
  return home.empty() ? "" : home + "/.cache/qor";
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

// Walked one name at a time on descriptors, each entry looked at where it is, not by a name that
// could lead elsewhere by the time it is used: a link is followed only where no other account can
// change it, and the folder itself is no link.
std::optional<std::string> privateFolder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return std::nullopt;
  std::vector<std::string> left;
  left.reserve(16);
  pushComponents(folder, left);
  Walk walk;
  int links = 0;
  while (walk.open() && !left.empty()) {
    const std::string name = std::move(left.back());
    left.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      walk.up();
      continue;
    }
    struct stat above {}, entry {};
    const int fd = ::openat(walk.top(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    if (::fstat(walk.top(), &above) != 0 || ::fstat(fd, &entry) != 0 || !entryFixed(above, entry)) {
      ::close(fd);
      return std::nullopt;
    }
    if (S_ISDIR(entry.st_mode)) {
      walk.down(fd, name);
      continue;
    }
    const std::string target = S_ISLNK(entry.st_mode) && !left.empty() && ++links <= kMostLinks ? linkText(fd) : "";
    ::close(fd);
    if (target.empty()) return std::nullopt;
    if (target[0] == '/') walk.reset();
    pushComponents(target, left);
  }
  struct stat status {};
  if (!walk.open() || ::fstat(walk.top(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      writableByOthers(status))
    return std::nullopt;
  return walk.path();
}

}  // namespace platform
