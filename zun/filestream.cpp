// Istream and Ostream over C library files, with standard streams built on their descriptors.
#include "zun/filestream.h"

#include <ext/stdio_filebuf.h>

#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "zun/fileutil.h"
#include "zun/zunmisc.h"

// Gives objects a standard stream to read or write through, either built on a C library file they
// opened or borrowed from the caller. A non-null file_ marks the first case, and only then does
// close delete the stream and close the file. open and attach both close what was held before.
// tell asks the stream for its position, while fileSize moves the descriptor beneath it and puts
// it back.
QOR_DEFINE_CLASS(Istream, Object, 1, QOR_READERS(Istream), nullptr)
QOR_DEFINE_CLASS(Ostream, Object, 1, QOR_READERS(Ostream), nullptr)

namespace {

// A standard stream reading or writing a C library file through its own buffer.
template <typename Stream>
class FileBackedStream : public Stream {
 public:
  // The base is built before buffer_ exists, so it starts with no buffer, which marks the stream
  // bad; rdbuf then installs the buffer and clears that state.
  FileBackedStream(FILE* file, std::ios_base::openmode mode) : Stream(nullptr), buffer_(file, mode) {
    this->rdbuf(&buffer_);
  }

 private:
  __gnu_cxx::stdio_filebuf<char> buffer_;
};

// Modes that only read go through openRegularForReading. A failure reads, for example,
// "[CANNOT_OPEN] cannot open file a.txt with mode r for Istream class"; className follows the mode
// directly, so it must begin with a space.
FILE* openFile(const String& path, const String& mode, const char* className) {
  FILE* file = readsOnly(mode.chars()) ? openRegularForReading(path.chars(), mode.chars())
                                       : std::fopen(path.chars(), mode.chars());
  if (!file)
    ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "CANNOT_OPEN", "cannot open file ",
                    formatRing("%s with mode %s", path.chars(), mode.chars()), className);
  return file;
}

// Passes on just the sign, as 0 or -1, so that a large offset is not narrowed to an int and taken
// for a failure.
int checkedPosition(long result, const char* step) {
  return checkSystemCall(result < 0 ? -1 : 0, -1, "size", step, SYSERR, ERROR_SEVERITY);
}

}  // namespace

long FileStreamBase::tell() const {
  QOR_ASSERT(file_ != nullptr);
  // The stream reads ahead and buffers writes: its own position is the one the caller sees.
  const long position = streamPosition();
  checkSystemCall(position < 0 ? -1 : 0, -1, "tell", "tell", SYSERR, ERROR_SEVERITY);
  return position;
}

long FileStreamBase::fileSize() const {
  QOR_ASSERT(file_ != nullptr);
  // Writes still held by an Ostream would otherwise be missing from the length; for an Istream
  // this does nothing.
  flushStream();
  // The stream works on the descriptor, so the descriptor is positioned, not the C library's
  // buffered file (which would read ahead and leave the descriptor elsewhere).
  const int fd = fileno(file_);
  const long saved = static_cast<long>(::lseek(fd, 0, SEEK_CUR));
  checkedPosition(saved, "ftell");
  const long end = static_cast<long>(::lseek(fd, 0, SEEK_END));
  checkedPosition(end, "fseek");
  checkedPosition(end, "fteel");
  // The stream's next read or write starts at the descriptor's offset. If that was 4096 in a file
  // of 10000 bytes, it must be 4096 again, or reading would go on from the end.
  checkedPosition(static_cast<long>(::lseek(fd, saved, SEEK_SET)), "fseek");
  return end;
}

unsigned FileStreamBase::size() const { return static_cast<unsigned>(fileSize()); }
void FileStreamBase::refuseCopyIfIllegal() const { illegalMethod("copy"); }

Istream::Istream() : stream_(&std::cin) {}
Istream::Istream(const String& path) { open(path, String("r")); }
Istream::Istream(const String& path, const String& mode) { open(path, mode); }
Istream::Istream(std::istream* stream) : stream_(stream) {}
Istream::Istream(std::istream& in, Istream& where) : FileStreamBase(in, where) {}
Istream::Istream(int* fd, Istream& where) : FileStreamBase(fd, where) {}
Istream::Istream(const Istream&) : FileStreamBase() { illegalMethod("Copy constructor"); }
Istream::~Istream() { close(); }
Istream& Istream::operator=(const Istream&) {
  illegalMethod("assign operator");
  return *this;
}

// The old file is closed before the new one is tried, so when openFile throws, the object is left
// with neither file nor stream.
void Istream::open(const String& path, const String& mode) {
  close();
  file_ = openFile(path, mode, " for Istream class");
  stream_ = new FileBackedStream<std::istream>(file_, std::ios_base::in);
}

void Istream::attach(std::istream* stream) {
  close();
  stream_ = stream;
}

// The stream goes first because its buffer works on the file's descriptor and does not close the
// file itself. A borrowed stream is only forgotten, and a second call finds nothing to do.
void Istream::close() {
  if (file_) {
    delete stream_;
    std::fclose(file_);
  }
  file_ = nullptr;
  stream_ = nullptr;
}

long Istream::streamPosition() const { return static_cast<long>(stream_->tellg()); }

// These operators need a stream, which is absent after close. They answer the wrapped stream, so
// the rest of a chain goes straight to it.
std::istream& Istream::operator>>(Object& ob) { return *stream_ >> ob; }
std::istream& Istream::operator>>(char& c) { return *stream_ >> c; }
std::istream& Istream::operator>>(int& n) { return *stream_ >> n; }
std::istream& Istream::operator>>(long& n) { return *stream_ >> n; }
std::istream& Istream::operator>>(float& x) { return *stream_ >> x; }
std::istream& Istream::operator>>(double& x) { return *stream_ >> x; }
std::istream& Istream::get(char& c) { return stream_->get(c); }
std::istream& Istream::putBack(char c) { return stream_->putback(c); }

Ostream::Ostream() : stream_(&std::cout) {}
// Mode "w" empties an existing file on opening; the next constructor takes other modes.
Ostream::Ostream(const String& path) { open(path, String("w")); }
Ostream::Ostream(const String& path, const String& mode) { open(path, mode); }
Ostream::Ostream(std::ostream* stream) : stream_(stream) {}
Ostream::Ostream(std::istream& in, Ostream& where) : FileStreamBase(in, where) {}
Ostream::Ostream(int* fd, Ostream& where) : FileStreamBase(fd, where) {}
Ostream::Ostream(const Ostream&) : FileStreamBase() { illegalMethod("Copy constructor"); }
Ostream::~Ostream() { close(); }
Ostream& Ostream::operator=(const Ostream&) {
  illegalMethod("assign operator");
  return *this;
}

void Ostream::open(const String& path, const String& mode) {
  close();
  file_ = openFile(path, mode, " for Ostream class");
  stream_ = new FileBackedStream<std::ostream>(file_, std::ios_base::out);
}

void Ostream::attach(std::ostream* stream) {
  close();
  stream_ = stream;
}

void Ostream::close() {
  if (file_) {
    stream_->flush();
    delete stream_;
    std::fclose(file_);
  }
  file_ = nullptr;
  stream_ = nullptr;
}

// The order follows the data: from the stream to the descriptor, then the C library's buffer, then
// the disk. A borrowed stream has no file here, so flushing it is enough for true.
bool Ostream::sync() {
  if (!stream_->flush()) return false;
  if (!file_) return true;
  return std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
}

long Ostream::streamPosition() const { return static_cast<long>(stream_->tellp()); }
void Ostream::flushStream() const { stream_->flush(); }

std::ostream& Ostream::operator<<(const Object& ob) { return *stream_ << ob; }
std::ostream& Ostream::operator<<(const char* text) { return *stream_ << text; }
std::ostream& Ostream::operator<<(char c) { return *stream_ << c; }
std::ostream& Ostream::operator<<(int n) { return *stream_ << n; }
std::ostream& Ostream::operator<<(long n) { return *stream_ << n; }
std::ostream& Ostream::operator<<(double x) { return *stream_ << x; }
