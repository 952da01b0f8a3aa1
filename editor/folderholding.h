// The folders whose edit lock holds names of the user's editors, marked so that the user's other
// editors on this computer can tell: a lock they cannot read is started afresh only where no editor
// of the user's holds names, and a folder made anew where one was holds none of those names.
#pragma once

#include "zun/str.h"

namespace editlock {

// The folder's lock holds one more of this program's names; while it holds any, the folder, and
// every other folder found under its name meanwhile, is marked. A folder that cannot be marked
// (no private place for the marks, a file system without record locks) is not.
void holdFolder(const String& directory);
// One name fewer; the marks go with the last.
void releaseFolder(const String& directory);

// What the user's marks and running editors say of a folder's lock: no editor of the user's on
// this computer holds names in it, this editor alone does, another does (this one may as well), or
// that cannot be told, why saying in words.
struct FolderMark {
  enum Kind { Free, HeldHere, HeldElsewhere, Untold } kind = Free;
  String why;
};
FolderMark markOf(const String& directory);

// Whether another editor of the user's on this computer holds names in another folder, by a name
// that now leads to this one (the folder removed or moved away and another made in its place,
// under this name or another that leads here): it saves those diagrams here by name.
bool heldInFormerFolder(const String& directory);

}  // namespace editlock
