// Windows-only file calls of the C run time and KERNEL32, mapped onto POSIX.
#include "platform/win32/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/win32/kernel.h"

namespace {

// Carries out Windows-style file calls through their POSIX counterparts, turning backslashes in
// paths into slashes first. A search reads its folder once: FindFirstFileA keeps the sorted
// matching names in a table under a handle, FindNextFileA hands them out one at a time, and
// FindClose removes the entry. File details are looked up afresh for each name handed out. When a
// search or its next step fails, the reason goes to SetLastError.
std::string linuxPath(const char* path) {
  std::string p = path ? path : "";
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

// '?' also matches nothing at the end of the name or before a dot, as the platform's does.
bool match(const char* p, const char* n) {
  for (; *p; ++p) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      // Tries the rest of the pattern on each tail of the name, from the whole down to the empty
      // one. For "*.c" and "a.b.c" the tail ".b.c" fails at 'b', and ".c" then matches.
      for (const char* rest = n;; ++rest) {
        if (match(p + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (*p == '?') {
      if (!*n || *n == '.') continue;
      ++n;
      continue;
    }
    if (*p != *n) return false;
    ++n;
  }
  return *n == '\0';
}

// One running search. The names are fixed when it starts, so files made later do not appear;
// directory is empty when the pattern had no slash, and next is the index of the name to give out
// next.
struct Search {
  std::string directory;
  std::vector<std::string> names;
  size_t next = 0;
};

platform::HandleTable<Search>& searches() {
  // Search handles: apart from windows, DCs, GDI objects and cursors.
  static platform::HandleTable<Search> table(0xD00000);
  return table;
}

void fill(const Search& s, const std::string& name, WIN32_FIND_DATAA* data) {
  // Clearing first ends a cut-off name with a zero, and leaves the other fields zero if stat
  // fails, as for a file deleted since the folder was read.
  std::memset(data, 0, sizeof *data);
  std::strncpy(data->cFileName, name.c_str(), MAX_PATH - 1);
  struct stat st {};
  const std::string full = s.directory.empty() ? name : s.directory + "/" + name;
  if (::stat(full.c_str(), &st) != 0) return;
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (access(full.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // A leading dot means hidden, except for the entries "." and "..".
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // A size of 5 GB (5368709120 bytes) splits into high 1 and low 1073741824.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  // 100-nanosecond intervals since 1601.
  const uint64_t ticks = (static_cast<uint64_t>(st.st_mtim.tv_sec) + 11644473600ull) * 10000000ull +
                         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100u;
  data->ftLastWriteTime = FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  // POSIX stat has no creation time, so the last write time fills all three fields.
  data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime;
}

}  // namespace

bool platform::matchesWildcard(const char* pattern, const char* name) {
  const size_t length = std::strlen(pattern);
  // "x." matches only names without a dot.
  if (length > 0 && pattern[length - 1] == '.' && (length < 2 || pattern[length - 2] != '.')) {
    // "*." thus takes "Makefile" but not "a.c"; a pattern ending in two dots, such as "..", does
    // not come here.
    if (std::strchr(name, '.')) return false;
    return match(std::string(pattern, length - 1).c_str(), name);
  }
  if (match(pattern, name)) return true;
  // "x.*" also matches "x" (so "*.*" matches every name).
  if (length >= 2 && pattern[length - 2] == '.' && pattern[length - 1] == '*' && !std::strchr(name, '.'))
    return match(std::string(pattern, length - 2).c_str(), name);
  return false;
}

// The mode bits add up: 6 asks for reading and writing, 0 only whether the path exists.
int _access(const char* path, int mode) {
  int flags = F_OK;
  if (mode & 2) flags |= W_OK;
  if (mode & 4) flags |= R_OK;
  if (mode & 1) flags |= X_OK;
  return access(linuxPath(path).c_str(), flags);
}

int _stat(const char* path, struct _stat* status) {
  struct stat st {};
  if (::stat(linuxPath(path).c_str(), &st) != 0) return -1;
  if (status) {
    // Whatever is neither a folder nor a character device counts as a regular file. The permission
    // bits below are the owner's, whoever is asking.
    unsigned short mode = S_ISDIR(st.st_mode) ? _S_IFDIR : S_ISCHR(st.st_mode) ? _S_IFCHR : _S_IFREG;
    if (st.st_mode & S_IRUSR) mode |= _S_IREAD;
    if (st.st_mode & S_IWUSR) mode |= _S_IWRITE;
    if (st.st_mode & S_IXUSR) mode |= _S_IEXEC;
    status->st_mode = mode;
    status->st_nlink = static_cast<short>(st.st_nlink);
    status->st_size = static_cast<long>(st.st_size);
  }
  return 0;
}

// Only the write bit of mode counts. Without it 0664 becomes 0444; setting it again gives 0644,
// since just the owner gets writing back.
int _chmod(const char* path, int mode) {
  const std::string p = linuxPath(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return -1;
  mode_t bits = st.st_mode & 07777;
  if (mode & _S_IWRITE)
    bits |= S_IWUSR;
  else
    bits &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  return chmod(p.c_str(), bits);
}

int _chdir(const char* path) { return chdir(linuxPath(path).c_str()); }

// With a null buffer the result is allocated with malloc and the caller must free it; otherwise
// the caller's buffer is filled.
char* _getcwd(char* buffer, int size) {
  if (!buffer) {
    // At least size bytes, and as many as the name needs: a folder deeper than PATH_MAX too.
    char* name = getcwd(nullptr, 0);
    const size_t least = static_cast<size_t>(std::max(size, 0));
    if (!name || std::strlen(name) >= least) return name;
    auto* owned = static_cast<char*>(std::realloc(name, least));
    // A failed realloc leaves the old block allocated, so it is freed here and null is returned.
    if (!owned) std::free(name);
    return owned;
  }
  // A negative size would become a huge size_t, so sizes below 1 give null.
  return size > 0 ? getcwd(buffer, static_cast<size_t>(size)) : nullptr;
}

int _mkdir(const char* path) { return mkdir(linuxPath(path).c_str(), 0777); }

int _rmdir(const char* path) { return rmdir(linuxPath(path).c_str()); }

int _unlink(const char* path) { return unlink(linuxPath(path).c_str()); }

int _read(int fd, void* buffer, unsigned int count) { return static_cast<int>(read(fd, buffer, count)); }

int _write(int fd, const void* buffer, unsigned int count) { return static_cast<int>(write(fd, buffer, count)); }

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  const std::string path = linuxPath(pattern);
  const size_t slash = path.rfind('/');
  auto search = std::make_unique<Search>();
  search->directory = slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
  const std::string namePattern = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* dir = opendir(search->directory.empty() ? "." : search->directory.c_str());
  if (!dir) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  while (const dirent* entry = readdir(dir))
    if (platform::matchesWildcard(namePattern.c_str(), entry->d_name)) search->names.emplace_back(entry->d_name);
  closedir(dir);
  if (search->names.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir promises no order; sorting by byte value makes the results repeatable, with capitals
  // before small letters.
  std::sort(search->names.begin(), search->names.end());
  // Must come before the move into the table, which leaves search null.
  fill(*search, search->names[0], data);
  search->next = 1;
  return platform::handleOf<HANDLE>(searches().add(std::move(search)));
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
  Search* s = searches().find(platform::handleValue(handle));
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (s->next >= s->names.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  fill(*s, s->names[s->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE handle) { return searches().remove(platform::handleValue(handle)) ? TRUE : FALSE; }
