// Object and text files of the editors: reading with a class check, saving that never loses the
// previous file, and the access checks made before a file or directory is used.
#pragma once

#include <string>

#include "zun/str.h"

// How a file service shows a message it must show: the owner's "Error" and "Warning" boxes and
// OK/Cancel question.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void showError(const String& text) = 0;
  // For what the user should know of a service that did its work.
  virtual void showWarning(const String& text) = 0;
  virtual int askQuestion(const String& text) = 0;  // 1 OK, 0 Cancel
};

// Every service sets `message` to "" on success and to the error text on failure; with a sink
// (the caller passed the interactive message) the error is shown too. None of them raises.
namespace objfiles {

// Where in a file a fault lies: its line and column, each from 1; line 0 where the fault is not
// the file's contents (it could not be opened or read).
struct FilePlace {
  unsigned long line = 0;
  unsigned long column = 0;
};

// Only a regular file is read. The object read (the caller's), or null. Without `into`,
// `className` (may be null) must name a registered class and the object must be exactly of it;
// with `into`, the reader checks. A file refused for what it holds sets faultAt, when given, to
// where the reader stopped at the fault, or to its first object when the object read is refused.
Object* readObjectFile(const String& name, const char* className, Object* into, String& message, MessageSink* sink,
                       FilePlace* faultAt = nullptr);
Object* readObjectString(const String& text, const char* className, Object* into, String& message,
                         MessageSink* sink);
// The safe save (see saveSafely): the name always holds a complete version, the previous one is
// kept as the backup. 1 saved, 0 failed or refused by the user.
int saveObjectFile(const String& name, Object* object, String& message, MessageSink* sink);
int writeObjectString(String& text, Object* object, String& message, MessageSink* sink);
// Lines end in "\r\n", except a last line that had no line end.
String readTextFile(const String& name, String& message, MessageSink* sink);
int saveTextFile(const String& name, const String& text, String& message, MessageSink* sink);

// Opens a file for reading: only a regular file, and without waiting, since a FIFO or a device
// under the name would block the program or worse. The descriptor (the caller's), or -1 with the
// reason in error; size, when given, takes the file's size as opened.
int openDocument(const String& name, std::string& error, size_t* size = nullptr);

int checkFileExists(const String& name, String& message, MessageSink* sink);
int checkFileReadable(const String& name, String& message, MessageSink* sink);
// An existing file must be writable and not a directory; a new one needs a writable directory, and
// so does every save with backups (withBackups), which creates its temporary and backup there.
int checkFileWritable(const String& name, String& message, int withBackups, MessageSink* sink);
// 1 when the caller may write to newName: it does not exist, it is the current file, or the
// user agreed to overwrite it (only asked with a sink).
int confirmOverwrite(const String& newName, const String& currentName, String& message, MessageSink* sink);

}  // namespace objfiles
