// Replacing a document on disk so that its name always holds one complete version, and the
// previous version stays under the backup name.
#pragma once

#include <functional>
#include <iosfwd>

#include "kelvarin/objfiles.h"

namespace objfiles {

// Writes the document into a new temporary file of its own in the document's directory (created
// exclusively under an unguessable name, locked while the save runs, given the document's mode
// and, where the saver may, its owner, and put on disk), keeps the previous version as the backup
// (the name with the extension changed to ".bak", where other programs look for it) by a link or
// a copy, renames the temporary over the document and puts the directory on disk. A document
// that is a symbolic link is saved into the file the link leads to, beside which the temporary
// and the backup go; the link stays. In a sticky folder that everybody may write to, a link is
// followed only when it is the user's or the folder owner's, as the kernel's protected_symlinks
// rule would; another user's is refused, with a message that names it. Temporaries of the document that killed saves left (no
// process holds their lock) are removed. A backup that this program did not make for this
// document is replaced only when the user agrees (asked through the sink); otherwise the document
// is saved without a backup, which the message says (shown through the sink as a warning).
// Another user's backup in a sticky folder cannot be replaced, nor can a directory under the
// backup's name, whoever's it is: the user is asked whether to save without a backup, and a no
// saves nothing (0, the reason in the message, no box). 1 saved, the
// message "" or that notice; 0 failed, with the message set (and shown with a sink).
int saveSafely(const String& name, const std::function<void(std::ostream&)>& write, String& message,
               MessageSink* sink);
// The same without a backup, for outputs made again from their source at will (pictures, printed
// pages, exported documents, copies): the name holds either the previous version or the whole new
// one. Unlike a document, an output is never written through a link: a link, or another user's
// file, under the name is replaced as itself and the new version takes the creation mask; the
// user's own previous version lends its mode. mode, when not -1, is an original's mode that a copy
// follows, whatever the previous version's: the new version takes its read, write and execute
// bits within the creation mask, never its set-user-ID, set-group-ID or sticky bit, as a plain
// copy does (another user's set-user-ID program copied must not run with this user's rights).
int replaceSafely(const String& name, const std::function<void(std::ostream&)>& write, String& message,
                  MessageSink* sink, int mode = -1);
// For a file the program keeps for itself in a folder that other users may write to (the edit
// lock, the launcher's batch files): the file under the name is replaced whole by a new one of the
// user's own, with the creation mask's mode, and is never written into nor followed. A symbolic
// link or anything but a regular file under the name is refused, as a message that says so. 1
// replaced, 0 failed with the message set.
// Waiting until the new version is on the disk (the file's data, then the rename) costs a flush
// of the disk each; a file whose loss in a power cut costs nothing (the edit lock, whose every
// holder has ended after one) need not wait, and takes the name without having to be written out.
enum class UntilOnDisk { Wait, DoNotWait };
int replaceOwnFile(const String& name, const std::function<void(std::ostream&)>& write, String& message,
                   UntilOnDisk untilOnDisk = UntilOnDisk::Wait);
// Whether the file under the name is already what replaceOwnFile would leave there with text: a
// regular file of the user's own, with the creation mask's mode, holding exactly text. Replacing
// it anew would only cost a flush to the disk.
bool holdsOwnFile(const String& name, const std::string& text);

}  // namespace objfiles
