// Object and text files: guarded reading with class checks, saving through a temporary file put
// on disk before the old file becomes the backup, and the file and directory access checks.
#include "kelvarin/objfiles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <istream>
#include <ostream>
#include <vector>

#include "kelvarin/filemenu.h"
#include "zun/class.h"
#include "zun/filestream.h"
#include "zun/fileutil.h"
#include "zun/qorexcep.h"
#include "zun/storetext.h"

namespace {

// Shows the message when the caller asked for that; answers 0 for the callers' returns.
int report(const String& message, MessageSink* sink) {
  if (sink) sink->showError(message);
  return 0;
}

int fail(String& message, const String& text, MessageSink* sink) {
  message = text;
  return report(message, sink);
}

// The exception's text; deleting the exception ends the library's error state.
String takeText(QorException* e) {
  const String text = e->message();
  delete e;
  return text;
}

String readErrorText(const String& name, const char* cause) {
  return name + "\n\n Read error on the file\n\n" + cause;
}

// An object that fails a check is not handed out, so it is freed here (never the caller's own).
void discard(Object* ob, Object* into) {
  if (ob && ob != nil && ob != into) ob->destroyDeep();
}

// The checks made after a successful read; nilText is the complaint about a nil result.
Object* checkRead(Object* ob, const char* className, Object* into, const String& nilText, String& message,
                  MessageSink* sink) {
  if (className && !into) {
    const Class* expected = findClass(className);
    if (!expected) {
      discard(ob, into);
      fail(message, String(className) + "\n\n Unknown class name", sink);
      return nullptr;
    }
    if (!ob->isMemberOf(*expected)) {
      const String text = String("Read bad class\n\nexpected class ") + className + "\n\nread class " + ob->className();
      discard(ob, into);
      fail(message, text, sink);
      return nullptr;
    }
  } else if (ob == nil) {
    fail(message, nilText, sink);
    return nullptr;
  }
  message = "";
  return ob;
}

// The reader refuses another class itself when there is an object to read into.
const char* readerClass(const char* className, Object* into) { return into && className ? className : ""; }

// The temporary file beside the file; never the file itself, which would be emptied by the write.
String temporaryName(const String& name) {
  const String tmp = changeExtension(".tmp", name);
  return tmp.isEqual(name) ? name + ".tmp" : tmp;
}

// Writes the temporary and makes sure every byte reached the disk before anything is renamed,
// so that a full disk or a failing device leaves the previous file as it was.
int saveThroughTemporary(const String& name, const std::function<void(std::ostream&)>& write, String& message,
                         MessageSink* sink) {
  const String tmp = temporaryName(name);
  try {
    Ostream out(tmp);
    write(out.stream());
    if (!out.sync()) {
      const int error = errno;
      return fail(message, formatToString("Write error on file %s, %s", tmp.chars(), std::strerror(error)), sink);
    }
  } catch (QorException* e) {
    return fail(message, "Write error on " + name + "\n" + takeText(e), sink);
  }
  try {
    // Renaming replaces an older backup in one step, so some copy of the old file always exists.
    if (fileAccess(name, 0)) renameFile(name, changeExtension(".bak", name));
    renameFile(tmp, name);
  } catch (QorException* e) {
    return fail(message, "Write error on " + name + "\n" + takeText(e), sink);
  }
  message = "";
  return 1;
}

bool hasSearchPermission(const String& dir) { return ::access(toNativePath(dir, true).chars(), X_OK) == 0; }

// One name of checkFileWritable: notes a missing file, refuses an existing unwritable one.
int writableOrNew(const String& name, int& someNew, String& message, MessageSink* sink) {
  if (!fileAccess(name, 0)) {
    someNew = 1;
    return 1;
  }
  if (!fileAccess(name, 2)) return fail(message, name + "\n\n The file cannot be written", sink);
  return 1;
}

constexpr unsigned kFirstStringBuffer = 10000;
constexpr unsigned kStringLimit = 50000000;

}  // namespace

namespace objfiles {

Object* readObjectFile(const String& name, const char* className, Object* into, String& message, MessageSink* sink) {
  message = "";
  Object* ob = nil;
  try {
    Istream in(name);
    ob = tryReadText(message, in.stream(), readerClass(className, into), into ? into : nil);
    if (message.length() > 0) {
      report(message, sink);
      return nullptr;
    }
    if (in.stream().fail()) {
      const int error = errno;
      discard(ob, into);
      fail(message, readErrorText(name, std::strerror(error)), sink);
      return nullptr;
    }
  } catch (QorException* e) {
    discard(ob, into);
    fail(message, readErrorText(name, takeText(e)), sink);
    return nullptr;
  }
  return checkRead(ob, className, into, name + "\n\n Bad file", message, sink);
}

Object* readObjectString(const String& text, const char* className, Object* into, String& message,
                         MessageSink* sink) {
  Object* ob = tryReadText(message, text.chars(), static_cast<int>(text.length()), readerClass(className, into),
                           into ? into : nil);
  if (message.length() > 0) {
    report(message, sink);
    return nullptr;
  }
  return checkRead(ob, className, into, "Bad string to read", message, sink);
}

int saveObjectFile(const String& name, Object* object, String& message, MessageSink* sink) {
  return saveThroughTemporary(name, [object](std::ostream& out) { storeObject(out, *object); }, message, sink);
}

int saveTextFile(const String& name, const String& text, String& message, MessageSink* sink) {
  return saveThroughTemporary(name, [&text](std::ostream& out) { out.write(text.chars(), text.length()); },
                              message, sink);
}

int writeObjectString(String& text, Object* object, String& message, MessageSink* sink) {
  try {
    unsigned size = std::max(text.capacity(), kFirstStringBuffer);
    do {
      std::vector<char> buffer(size);
      if (object->storeOnBuffer(buffer.data(), size)) {
        text = buffer.data();
        message = "";
        return 1;
      }
      size *= 2;
    } while (size <= kStringLimit);
  } catch (QorException* e) {
    return fail(message, "Error writing on string\n" + takeText(e), sink);
  }
  return fail(message, "Object too big to write on string", sink);
}

String readTextFile(const String& name, String& message, MessageSink* sink) {
  String text;
  try {
    Istream in(name);
    std::istream& stream = in.stream();
    String line;
    for (;;) {
      line.scanFrom(stream);
      if (!stream.good()) break;
      text += line;
      text += "\r\n";
    }
    // The last read stopped at the end or at an error; a last line without a line end is whole.
    text += line;
    if (!stream.eof()) {
      const int error = errno;
      fail(message, readErrorText(name, std::strerror(error)), sink);
      return String();
    }
  } catch (QorException* e) {
    fail(message, readErrorText(name, takeText(e)), sink);
    return String();
  }
  message = "";
  return text;
}

int checkFileExists(const String& name, String& message, MessageSink* sink) {
  if (!fileAccess(name, 0)) return fail(message, name + "\n\n The file does not exist", sink);
  message = "";
  return 1;
}

int checkFileReadable(const String& name, String& message, MessageSink* sink) {
  if (!checkDirectoryReadable(dirName(name), message)) return report(message, sink);
  if (!checkFileExists(name, message, sink)) return 0;
  if (!fileAccess(name, 4)) return fail(message, name + "\n\n The file cannot be read", sink);
  return 1;
}

int checkFileWritable(const String& name, String& message, int withBackups, MessageSink* sink) {
  int someNew = 0;
  if (!writableOrNew(name, someNew, message, sink)) return 0;
  if (withBackups) {
    if (!writableOrNew(name + ".tmp", someNew, message, sink)) return 0;
    if (!writableOrNew(name + ".bak", someNew, message, sink)) return 0;
  }
  if (someNew && !checkDirectoryWritable(dirName(name), message)) return report(message, sink);
  message = "";
  return 1;
}

int confirmOverwrite(const String& newName, const String& currentName, String& message, MessageSink* sink) {
  if (fileAccess(newName, 0) && !absolutePath(newName).isEqual(absolutePath(currentName))) {
    message = newName + " already exists";
    if (!sink || !sink->askQuestion(message + "\n\nOverwrite it ?")) return 0;
  }
  message = "";
  return 1;
}

}  // namespace objfiles

int checkDirectoryReadable(const String& dir, String& message) {
  if (!fileAccess(dir, 0)) {
    message = dir + "\n\n The directory does not exist";
    return 0;
  }
  if (!hasSearchPermission(dir)) {
    message = dir + "\n\n The exec bit of the directory is not set";
    return 0;
  }
  if (!fileAccess(dir, 4)) {
    message = dir + "\n\n Cannot read from the directory";
    return 0;
  }
  message = "";
  return 1;
}

int checkDirectoryWritable(const String& dir, String& message) {
  if (!checkDirectoryReadable(dir, message)) return 0;
  if (!fileAccess(dir, 2)) {
    message = dir + "\n\n Cannot write in the directory";
    return 0;
  }
  message = "";
  return 1;
}
