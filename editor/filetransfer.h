// Copying and moving files for the command panel so that no file is ever lost: a target that
// already exists is replaced only by a complete new version, and a failure leaves both names as
// they were.
#pragma once

#include "zun/str.h"

namespace filetransfer {

// Whether both names lead to one file (links followed, compared by device and inode). A name that
// does not exist is no file.
bool sameFile(const String& first, const String& second);

// Why the file cannot be read for a copy or a move, in the user's terms (whose file it is, which
// mode keeps the user out), or "" when it can.
String whyUnreadable(const String& name);

// Copies source's bytes to target through a temporary in target's directory, renamed over target
// once complete; the copy gets source's permission bits. "" when done, else the reason, and target
// is as it was.
String copyFile(const String& source, const String& target);

// One rename where source and target share a file system; otherwise a copy as copyFile makes it,
// then source removed. "" when done, else the reason: either nothing changed, or (when only the
// removal failed) target holds the complete copy and source is still there.
String moveFile(const String& source, const String& target);

}  // namespace filetransfer
