// File-system utilities: path texts, access tests, directory and file operations, copying,
// listing and running commands. Paths accept "/" and "\"; the native separator is "/".
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "zun/descriptor.h"
#include "zun/str.h"

class Collection;

// Every "\" turned into "/"; with completeRoot the empty path becomes the root "/".
String toNativePath(const String& path, bool completeRoot = false);
// The path made absolute against the current directory, with "/./" and "dir/../" folded; relative
// to "." when its full name would be too long for the system to take.
String absolutePath(const String& path);
// The same against the directory base: "" is the root, and "." an unknown start folder, against
// which the name stays relative.
String absolutePath(const String& path, const String& base);
// A long path as it is shown: its first head and last tail bytes around "...", less the parts of
// characters (names are UTF-8) that the cuts would split.
String shortenedPath(const String& path, unsigned head, unsigned tail);
String baseName(const String& path);
String dirName(const String& path);
String removeExtension(const String& path);
String fileExtension(const String& path);
String changeExtension(const String& newExtension, const String& path);
// The current directory in a static buffer, overwritten by the next call; the root is "". Its
// name may be longer than PATH_MAX, which names given to the system may not be.
const char* currentDirectory();
// Whether the path is the current directory's name as currentDirectory gives it; never where the
// current directory has no name (removed under the program, also when a folder was made again
// under its name), where currentDirectory raises.
bool namesCurrentDirectory(const String& path);

// There are no drives: always false, nothing changes.
bool changeDrive(const String& path);
// Also enters a folder whose name is longer than the system takes at once, as currentDirectory
// may name it.
int changeDirectory(const String& path);
// Modes: 0 exists, 2 writable, 4 readable, 6 both.
bool fileAccess(const String& path, int mode);
int changeMode(int mode, const String& path);
bool isDirectory(const String& path);
// Whether the path names a regular file (a link is followed): not a directory, FIFO or device,
// which would block or misbehave when opened as a file.
bool isRegularFile(const String& path);
// Opens with fopen's modes; a mode that only reads takes a regular file alone, as below.
bool canOpenFile(const String& path, const char* mode);
// Whether an fopen mode opens a file only to read it.
bool readsOnly(const char* mode);
// Opens a file only to read it: a regular file, opened without waiting, since a FIFO or a device
// planted under a name the program reads would hold it in the open or feed it without end. Null
// when the file cannot be opened or is no regular file.
FILE* openRegularForReading(const char* path, const char* mode);
// How readSmallFile ended.
enum class SmallFileRead { Read, Unopened, TooLarge };
// Reads the whole of a file of a kind that holds little (a table, a list, a picture), opened as
// openRegularForReading opens it, into text. A file larger than most bytes, by its size or by
// what a read finds (it may grow meanwhile), is not read past that: another user may plant a huge
// or sparse one under a name the program reads, which would take its memory and its time.
SmallFileRead readSmallFile(const char* path, size_t most, std::string& text);
// The line saying that the file is refused as larger than any of its kind may be.
String largerThanAny(const String& path, const char* kind, size_t most);
// The login name of the user with the uid, or "uid " and the number when no user has it.
String userNameOf(unsigned uid);
// Why the file under the path is not taken for one of the program's own, or empty. A file that
// belongs to neither the user nor root, in a folder that somebody else may write to (another
// user's, or one its group or everybody may write), may have been put there by anybody: a link
// there, and the file it leads to, are judged alike.
String placedByAnother(const String& path);
// Whether the file is to be passed over as placedByAnother says; the reason then goes to the error
// stream as one line.
bool passedOverAsPlanted(const String& path);
// Reads a file that the program takes for one of its own (a language table, the PostScript
// prologue) into text: the name is opened once, without waiting, and what was opened is judged and
// read, so that a name another user swaps between a check and an open is never read for the
// user's. It is passed over, with one line on the error stream saying why, when it is no regular
// file (a pipe would hold the program, a device feed it), when it is larger than most (the line
// of largerThanAny, for kind), or when placedByAnother would pass it over: its owner and its
// folder's are taken from the descriptors opened, and a link there, or on the way to it, is judged
// so as well before it is followed. True when read; a name that holds nothing, or that the user may not read, is
// not read, without a line.
bool readOwnFile(const String& path, const char* kind, size_t most, std::string& text);
// The same, and nameStays tells whether the name still leads to what was read, for a program that
// is handed the name: no other user may move or replace it, nor any folder or link on its way as
// written, nor a folder above them (one others may write must be sticky, and the name in it the
// user's or root's).
bool readOwnFile(const String& path, const char* kind, size_t most, std::string& text, bool& nameStays);
// A file of the program's own that it adds to: opened once as readOwnFile opens it, for reading
// and, where the user may write it, appending, and written only through that open, so that what is
// added goes into the file judged and read, never into one swapped in meanwhile nor through a link
// another user put. A name that holds nothing may be made anew, once, in the folder judged. Only a
// name that stays, as readOwnFile's nameStays tells, is read or made: where another user may
// rename it or anything on its way, another file or link of the user's may lie under it.
class OwnFileAppender {
 public:
  // Read: text holds the file. Nothing: the name holds nothing, and append makes it where it
  // stays. NotTaken: no file to read, or one passed over (with readOwnFile's line, or one saying
  // that others may rename it), which append never writes.
  enum class Found { Read, Nothing, NotTaken };
  OwnFileAppender() = default;
  OwnFileAppender(const OwnFileAppender&) = delete;
  OwnFileAppender& operator=(const OwnFileAppender&) = delete;
  // Opens the path instead of the file opened before.
  Found open(const String& path, const char* kind, size_t most, std::string& text);
  // Adds text at the end of the file read, or makes the file that was not there holding text (its
  // mode 0664 within the creation mask, never writable by everybody). False when it is not
  // written: the file is then as it was, one made here empty; a file not made where others may
  // rename it is said in a line.
  bool append(const std::string& text);

 private:
  Descriptor file_{-1};
  Descriptor folder_{-1};
  std::string name_;
  std::string shown_;
  bool writable_ = false;
  bool namesStay_ = true;
};
// A descriptor (O_PATH) of the folder under the path when what the user makes in it keeps its
// name as readOwnFile's nameStays tells: no other user may move or replace it, the folder, or a
// folder or link on the way; -1 otherwise.
int openFolderOfOwnNames(const String& path);
// Writes the whole text to the descriptor; false, errno telling why, when it cannot.
bool writeAll(int fd, const std::string& text);
int makeDirectory(const String& path);
int removeDirectory(const String& path);
int removeFile(const String& path);
int renameFile(const String& from, const String& to);
// Copies the bytes of one file into another; the number of bytes copied.
long fileCopy(const String& from, const String& to);
// Adds a new String for each directory entry matching the pattern (the platform's wildcards),
// in name order; the caller owns them. Nothing is added when nothing matches.
Collection& listDirectory(Collection& names, const String& pattern);
Collection& listDirectory(Collection& names);
// Runs the command's program with its arguments, split as WinExec splits them and without a
// shell, and waits for it; its exit status, SYSERR "system" when that is not 0 or it cannot run.
int runSystem(const String& command);

// Raises SYSERR with the call, the argument and the system's error text when result is failure.
int checkSystemCall(int result, int failure, const char* call, const char* argument, int code, int severity);
