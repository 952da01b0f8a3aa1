// Replacing a document on disk so that its name always holds one complete version, and the
// previous version stays under the backup name.
#pragma once

#include <functional>
#include <iosfwd>

#include "kelvarin/objfiles.h"

namespace objfiles {

// Writes the document into a new temporary file of its own in the document's directory (created
// exclusively under an unguessable name, given the document's mode and, where the saver may,
// its owner, and put on disk), keeps the previous version as the backup (the name with the
// extension changed to ".bak", where other programs look for it) by a link or a copy, renames the
// temporary over the document and puts the directory on disk. A backup that this program did not
// make for this document is replaced only when the user agrees (asked through the sink; without
// one the save is refused). 1 saved; 0 failed or refused, with the message set (a failure is
// shown with a sink; a refusal is the user's own answer and is not).
int saveSafely(const String& name, const std::function<void(std::ostream&)>& write, String& message,
               MessageSink* sink);
// The same without a backup, for outputs made again from their source at will (pictures, printed
// pages, lock files): the name holds either the previous version or the whole new one. mode, when
// not -1, is the new version's permission bits as they are, whatever the previous version's or the
// creation mask (a file shared by every user of a directory).
int replaceSafely(const String& name, const std::function<void(std::ostream&)>& write, String& message,
                  MessageSink* sink, int mode = -1);

}  // namespace objfiles
