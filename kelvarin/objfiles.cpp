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
#include "zun/substring.h"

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

// A text file is read in rounds of this many bytes.
constexpr size_t kTextRound = 65536;

// Joins a text file's lines by "\r\n" as the line reader gives them, one round of the file at a
// time: each line without its line end and without one carriage return before it; a last line
// without a line end gets none and loses one carriage return at its end too. So a line feed
// becomes "\r\n" (keeping the carriage return before it), a carriage return at the end of a round
// waits for the next one, and one at the end of the file goes.
class WindowsLineEnds {
 public:
  // Writes the round's text to out, which has room for 2 * count + 1 characters; answers its end.
  char* join(const char* round, size_t count, char* out);
  // The line feeds met so far.
  size_t ends() const { return ends_; }

 private:
  bool returnWaits_ = false;
  size_t ends_ = 0;
};

char* WindowsLineEnds::join(const char* round, size_t count, char* out) {
  if (count == 0) return out;
  if (returnWaits_) *out++ = '\r';
  const char* const stop = round + count;
  for (const char* start = round;;) {
    const char* const feed = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(stop - start)));
    const char* const end = feed ? feed : stop;
    std::memcpy(out, start, static_cast<size_t>(end - start));
    out += end - start;
    if (!feed) break;
    if (!(feed > round ? feed[-1] == '\r' : returnWaits_)) *out++ = '\r';
    *out++ = '\n';
    ++ends_;
    start = feed + 1;
  }
  returnWaits_ = stop[-1] == '\r';
  return returnWaits_ ? out - 1 : out;
}

// Reads the rest of the stream, a regular file of `size` bytes when it was opened, into text with
// its lines joined by "\r\n"; answers why the file is refused, null when it is not. The text is
// made as the file is read, in a block with room for a line end at every character: room never
// written costs no memory, and what is left goes back at the end. (Joining the lines one by one
// moved the whole text at each line; reading the file whole first held it twice.)
const char* readText(std::istream& stream, size_t size, String& text) {
  text.reSize(static_cast<unsigned>(std::min(2 * size, kTextLimit)));
  std::unique_ptr<char[]> round(new char[kTextRound]);
  String joined(static_cast<int>(2 * kTextRound + 1), ' ', 0);
  WindowsLineEnds lineEnds;
  size_t read = 0;
  // A file that grew since it was opened is read to its end as well, or until it is too large.
  while (stream.good()) {
    stream.read(round.get(), kTextRound);
    const int error = errno;
    const size_t count = static_cast<size_t>(stream.gcount());
    // The text windows hold their text up to its first NUL byte, so a save would write such a
    // file back cut off there.
    if (std::memchr(round.get(), '\0', count) != nullptr) return "The file holds a NUL byte: it is not a text file";
    const unsigned length = static_cast<unsigned>(lineEnds.join(round.get(), count, &joined[0]) - joined.chars());
    read += count;
    if (read + lineEnds.ends() > kTextLimit) return kTooLargeText;
    if (text.length() + length >= text.allocatedSize())
      text.reSize(static_cast<unsigned>(std::min(kTextLimit, 2 * (size_t{text.length()} + length))));
    text += joined(0, static_cast<int>(length));
    // The last read stopped at the end or at an error.
    if (!stream.good() && !stream.eof()) return std::strerror(error);
  }
  text.reSize(text.length());
  return nullptr;
}

// The line and column of the byte at offset in the stream, counted again from its start; a
// character of several bytes takes one column.
objfiles::FilePlace placeOf(std::istream& in, std::streamoff offset) {
  in.clear();
  if (offset < 0 || !in.seekg(0)) return {};
  objfiles::FilePlace place{1, 1};
  std::streambuf& bytes = *in.rdbuf();
  for (std::streamoff at = 0; at < offset; ++at) {
    const int c = bytes.sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    if (c == '\n') {
      ++place.line;
      place.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++place.column;
    }
  }
  return place;
}

// Where the stream's first object begins, or where it ends when it holds none.
std::streamoff firstObjectOffset(std::istream& in) {
  in.clear();
  in.seekg(0) >> std::ws;
  in.clear();
  return in.tellg();
}

bool hasSearchPermission(const String& dir) { return ::access(toNativePath(dir, true).chars(), X_OK) == 0; }

constexpr unsigned kFirstStringBuffer = 10000;
constexpr unsigned kStringLimit = 50000000;

}  // namespace

namespace objfiles {

Object* readObjectFile(const String& name, const char* className, Object* into, String& message, MessageSink* sink,
                       FilePlace* faultAt) {
  message = "";
  if (faultAt) *faultAt = FilePlace();
  DocumentInput in(name);
  if (!in.opened()) {
    fail(message, readErrorText(name, in.error().c_str()), sink);
    return nullptr;
  }
  Object* ob = tryReadText(message, in.stream(), readerClass(className, into), into ? into : nil);
  if (message.length() > 0) {
    // The reader stops at the fault.
    if (faultAt) {
      in.stream().clear();
      *faultAt = placeOf(in.stream(), in.stream().tellg());
    }
    report(message, sink);
    return nullptr;
  }
  if (in.stream().fail()) {
    const int error = errno;
    discard(ob, into);
    fail(message, readErrorText(name, std::strerror(error)), sink);
    return nullptr;
  }
  Object* const checked = checkRead(ob, className, into, name + "\n\n Bad file", message, sink);
  if (checked == nullptr && faultAt) *faultAt = placeOf(in.stream(), firstObjectOffset(in.stream()));
  return checked;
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
  // Every way out returns this one String, so that the text is never copied on its way out.
  String text;
  DocumentInput in(name);
  const char* refusal = in.opened() ? nullptr : in.error().c_str();
  if (!refusal && in.size() > kTextLimit) refusal = kTooLargeText;
  if (!refusal) {
    try {
      refusal = readText(in.stream(), in.size(), text);
    } catch (QorException* e) {
      // The allocator's out of memory.
      if (signalErrorRaised()) throw;
      takeText(e);
      refusal = std::strerror(ENOMEM);
    } catch (const std::bad_alloc&) {
      refusal = std::strerror(ENOMEM);
    }
  }
  if (refusal) {
    fail(message, readErrorText(name, refusal), sink);
    String().swap(text);
  } else {
    message = "";
  }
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
