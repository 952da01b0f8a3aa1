// Object and text files: guarded reading of regular files with class checks, the safe save, and
// the file and directory access checks.
#include "kelvarin/objfiles.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "kelvarin/filemenu.h"
#include "kelvarin/safesave.h"
#include "zun/class.h"
#include "zun/error.h"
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

int refuse(std::string& error, const char* text) {
  error = text;
  return -1;
}

const char* notRegularText(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
}

}  // namespace

// "\" is a separator here as in every other use of a name.
int objfiles::openDocument(const String& name, std::string& error, size_t* size) {
  const std::string path = toNativePath(name).chars();
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return refuse(error, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return refuse(error, notRegularText(status));
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(error, std::strerror(errno));
  // The second look is at the file opened, in case the name changed in between.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    if (size) *size = static_cast<size_t>(status.st_size);
    return fd;
  }
  ::close(fd);
  return refuse(error, notRegularText(status));
}

namespace {

// A document opened for reading; the stream reads nothing when it could not be opened.
class DocumentInput {
 public:
  explicit DocumentInput(const String& name) {
    const int fd = objfiles::openDocument(name, error_, &size_);
    if (fd >= 0) buffer_.reset(new __gnu_cxx::stdio_filebuf<char>(fd, std::ios_base::in));
    stream_.rdbuf(buffer_.get());
  }
  bool opened() const { return buffer_ != nullptr; }
  const std::string& error() const { return error_; }
  std::istream& stream() { return stream_; }
  // The file's size when it was opened.
  size_t size() const { return size_; }

 private:
  std::string error_;
  size_t size_ = 0;
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
  std::istream stream_{nullptr};
};

// The longest text a String holds.
constexpr size_t kTextLimit = 0xFFFFFFF0u - 1;
constexpr const char* kTooLargeText = "The file is too large for a text window";

// Reads the rest of the stream, expecting `size` bytes (a regular file's size when opened); false
// when the stream stopped before its end, not counting a stop past the longest text. The block is
// not filled first: the read fills it.
bool readWhole(std::istream& stream, size_t size, std::unique_ptr<char[]>& contents, size_t& length) {
  contents.reset(new char[size + 1]);
  stream.read(contents.get(), static_cast<std::streamsize>(size));
  length = static_cast<size_t>(stream.gcount());
  // A file that grew since it was opened is read to its end as well, or until it is too large.
  std::string more;
  char chunk[65536];
  while (stream.good() && length + more.size() <= kTextLimit) {
    stream.read(chunk, sizeof chunk);
    more.append(chunk, static_cast<size_t>(stream.gcount()));
  }
  if (!more.empty()) {
    std::unique_ptr<char[]> all(new char[length + more.size() + 1]);
    std::memcpy(all.get(), contents.get(), length);
    std::memcpy(all.get() + length, more.data(), more.size());
    contents = std::move(all);
    length += more.size();
  }
  contents[length] = '\0';
  return stream.eof() || length > kTextLimit;
}

// The lines of the file's contents joined by "\r\n", as the line reader gives them: each without
// its line end and without one carriage return before it; a last line without a line end gets
// none and loses one carriage return at its end too. The text is made in one block of its final
// size (`ends` is the number of line ends): a String grows by exactly what is appended. Each line
// is ended in place for the append; contents[length] is a NUL.
String withWindowsLineEnds(char* contents, size_t length, size_t ends) {
  String text("", static_cast<unsigned>(length + ends));
  char* const stop = contents + length;
  for (char* start = contents;;) {
    char* const end = static_cast<char*>(std::memchr(start, '\n', static_cast<size_t>(stop - start)));
    char* last = end ? end : stop;
    if (last > start && last[-1] == '\r') --last;
    const char kept = *last;
    *last = '\0';
    text += start;
    *last = kept;
    if (!end) return text;
    text += "\r\n";
    start = end + 1;
  }
}

bool hasSearchPermission(const String& dir) { return ::access(toNativePath(dir, true).chars(), X_OK) == 0; }

constexpr unsigned kFirstStringBuffer = 10000;
constexpr unsigned kStringLimit = 50000000;

}  // namespace

namespace objfiles {

Object* readObjectFile(const String& name, const char* className, Object* into, String& message, MessageSink* sink) {
  message = "";
  DocumentInput in(name);
  if (!in.opened()) {
    fail(message, readErrorText(name, in.error().c_str()), sink);
    return nullptr;
  }
  Object* ob = tryReadText(message, in.stream(), readerClass(className, into), into ? into : nil);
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
  return saveSafely(name, [object](std::ostream& out) { storeObject(out, *object); }, message, sink);
}

int saveTextFile(const String& name, const String& text, String& message, MessageSink* sink) {
  return saveSafely(name, [&text](std::ostream& out) { out.write(text.chars(), text.length()); }, message, sink);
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
    if (signalErrorRaised()) throw;
    return fail(message, "Error writing on string\n" + takeText(e), sink);
  }
  return fail(message, "Object too big to write on string", sink);
}

String readTextFile(const String& name, String& message, MessageSink* sink) {
  DocumentInput in(name);
  if (!in.opened()) {
    fail(message, readErrorText(name, in.error().c_str()), sink);
    return String();
  }
  // The file is read whole and its text made in one block: joining the lines one by one moved
  // the whole text at each line.
  if (in.size() > kTextLimit) {
    fail(message, readErrorText(name, kTooLargeText), sink);
    return String();
  }
  std::unique_ptr<char[]> contents;
  size_t length = 0;
  bool read = false;
  int error = 0;
  try {
    read = readWhole(in.stream(), in.size(), contents, length);
    error = errno;
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  if (!read) {
    fail(message, readErrorText(name, std::strerror(error)), sink);
    return String();
  }
  // The text windows hold their text up to its first NUL byte, so a save would write such a file
  // back cut off there.
  if (std::memchr(contents.get(), '\0', length) != nullptr) {
    fail(message, readErrorText(name, "The file holds a NUL byte: it is not a text file"), sink);
    return String();
  }
  const size_t ends = static_cast<size_t>(std::count(contents.get(), contents.get() + length, '\n'));
  if (length + ends > kTextLimit) {
    fail(message, readErrorText(name, kTooLargeText), sink);
    return String();
  }
  message = "";
  return withWindowsLineEnds(contents.get(), length, ends);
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
  const bool exists = fileAccess(name, 0);
  if (exists && isDirectory(name)) return fail(message, name + "\n\n The file is a directory", sink);
  if (exists && !fileAccess(name, 2)) return fail(message, name + "\n\n The file cannot be written", sink);
  // A save creates its temporary beside the file and renames the backup into place, so it needs
  // the directory whatever files are already there.
  if ((!exists || withBackups) && !checkDirectoryWritable(dirName(name), message)) return report(message, sink);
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
