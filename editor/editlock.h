// The edit lock: every directory holding diagrams open for editing keeps the file "editfile.qor",
// the stored Set of the base names of those files, so that no file is edited twice, within one
// program or across programs.
#pragma once

#include <functional>

#include "zun/str.h"

// Puts a question to the user in a box whose default is no; true when the user answers yes.
using LockQuestion = std::function<bool(const String&)>;

// Enters the file in its directory's lock file. Empty when the file may be edited (names that
// cannot be locked are accepted as well), else the refusal text to show. A name held by an editor
// of this program that runs on this host stays refused, whoever wrote the lock last; one whose
// record names a process that has ended or is no such editor, or whose record no program of ours
// writes, is taken over: notice then says so, for the user to see. Where the lock cannot be read
// and whether another editor of the user's holds the folder's diagrams cannot be told, ask puts
// the question of starting it afresh; without it, or answered no, the file is refused.
String registerEditedFile(const String& fileName, String& notice, const LockQuestion& ask = LockQuestion());
// The same with the notice written on the error stream.
String registerEditedFile(const String& fileName);
// Removes the file's name; the lock file goes when its last name does. A name another running
// program holds stays. A name that stays because another program holds the folder's lock is said
// in notice, for the user to see; other problems are reported as lines on the error stream.
void unregisterEditedFile(const String& fileName, String& notice);
// The same with the notice written on the error stream.
void unregisterEditedFile(const String& fileName);
// Removes every name this program entered and has not removed, as unregisterEditedFile does, but
// waiting for folders whose lock another program holds no longer in all than one of them. A signal
// that ends the program does this on its way out.
void releaseHeldEditLocks();
