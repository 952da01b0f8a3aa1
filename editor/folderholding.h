// The folders whose edit lock holds names of this program's editors, marked so that any editor of
// this computer can tell: a lock it cannot read is started afresh only where no editor holds names.
#pragma once

#include "zun/str.h"

namespace editlock {

// The folder's lock holds one more of this program's names; while it holds any, the folder is
// marked. A folder that cannot be marked (a file system without record locks) is not.
void holdFolder(const String& directory);
// One name fewer; the mark goes with the last.
void releaseFolder(const String& directory);
// Whether an editor of this computer, this one included, holds names in the folder's lock; false
// where that cannot be told.
bool folderHeld(const String& directory);

}  // namespace editlock
