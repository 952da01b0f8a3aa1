// The user's processes holding a folder open, found through /proc. Only the user's own processes
// show their descriptors to the user; one that made itself unreadable (as agents keeping keys do)
// shows them to nobody but root, and no editor of this program does that.
#include "editor/folderopener.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace editlock {
namespace {

// Whether one of the descriptors listed in the folder is the folder given.
bool holdsOpen(const std::string& descriptors, dev_t device, ino_t inode) {
  DIR* listing = ::opendir(descriptors.c_str());
  if (listing == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat status;
    if (entry->d_name[0] != '.' && ::stat((descriptors + "/" + entry->d_name).c_str(), &status) == 0 &&
        S_ISDIR(status.st_mode) && status.st_dev == device && status.st_ino == inode) {
      found = true;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

std::string commandOf(const std::string& process) {
  std::ifstream file(process + "/comm");
  std::string command;
  std::getline(file, command);
  return command;
}

bool isProcessNumber(const char* name, long& pid) {
  char* end = nullptr;
  pid = std::strtol(name, &end, 10);
  return *name >= '1' && *name <= '9' && *end == '\0';
}

}  // namespace

FolderOpener folderOpener(dev_t device, ino_t inode) {
  struct stat own;
  DIR* processes = ::stat("/proc/self/exe", &own) == 0 ? ::opendir("/proc") : nullptr;
  if (processes == nullptr) return FolderOpener{FolderOpener::Unseen, 0, std::string()};
  FolderOpener found;
  long pid = 0;
  while (const dirent* entry = ::readdir(processes)) {
    if (!isProcessNumber(entry->d_name, pid) || pid == ::getpid()) continue;
    const std::string process = std::string("/proc/") + entry->d_name;
    struct stat status;
    if (::stat(process.c_str(), &status) != 0 || status.st_uid != ::geteuid() ||
        !holdsOpen(process + "/fd", device, inode))
      continue;
    struct stat program;
    if (::stat((process + "/exe").c_str(), &program) == 0 && program.st_dev == own.st_dev &&
        program.st_ino == own.st_ino) {
      found = FolderOpener{FolderOpener::Editor, pid, std::string()};
      break;
    }
    if (found.kind == FolderOpener::None) found = FolderOpener{FolderOpener::Other, pid, commandOf(process)};
  }
  ::closedir(processes);
  return found;
}

}  // namespace editlock
