// Windows-only C run-time and KERNEL32 file calls, on Linux paths: "\" in a path is taken as "/",
// there are no drive letters, and names compare with their case.
#pragma once

#include "platform/win32/types.h"

// _access modes: 0 exists, 2 writable, 4 readable, 6 both; 1 (search permission of a directory,
// which the platform leaves open) is the POSIX execute test.
int _access(const char* path, int mode);

#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFCHR 0x2000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
#define _S_IEXEC 0x0040

// The members the system reads; times are left out (glibc defines st_mtime and its kin as macros).
struct _stat {
  unsigned short st_mode;
  short st_nlink;
  long st_size;
};
int _stat(const char* path, struct _stat* status);
// Only the write permission is set or taken away (all of it), as on the platform.
int _chmod(const char* path, int mode);
int _chdir(const char* path);
// A null buffer asks for a malloc'ed one of at least `size` bytes.
char* _getcwd(char* buffer, int size);
int _mkdir(const char* path);
int _rmdir(const char* path);
int _unlink(const char* path);
// Unbuffered, untranslated transfers on a file descriptor.
int _read(int fd, void* buffer, unsigned int count);
int _write(int fd, const void* buffer, unsigned int count);

#define MAX_PATH 260
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// Directory listing with the platform's wildcards ("*", "?", "*.*" also matching names without a
// dot, a trailing "." matching only names without one); "." and ".." are reported; the names
// come out sorted. INVALID_HANDLE_VALUE (ERROR_FILE_NOT_FOUND) when nothing matches.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);

namespace platform {
// Whether a name matches a pattern by the rules above (FindFirstFileA's test).
bool matchesWildcard(const char* pattern, const char* name);
}  // namespace platform
