// Binary records: 0x01 new class, 0x00 known class, 0x02 reference; primitives over a descriptor.
#include "zun/storebin.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "zun/graphtables.h"

namespace {

// Stores a graph of objects as tagged records and reads it back. A first visit writes a class
// record and the contents, a later one only a reference number, so shared and circular links
// survive. Reader and writer number classes and objects in the same order, which is why the order
// of the table updates matters on both sides. Fields pass through writeBinBytes and readBinBytes,
// which use the outermost operation's buffer if it serves the same descriptor and otherwise call
// the system directly.
constexpr unsigned char kKnownClass = 0x00;
constexpr unsigned char kNewClass = 0x01;
constexpr unsigned char kReference = 0x02;

// Sends the low n bytes of v, lowest first: 0x1234 with n = 2 goes out as 34 12. n may be at most
// 8, the size of the local array.
template <typename T>
void writeLittleEndian(int* fd, T v, unsigned n) {
  unsigned char bytes[8];
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v < sizeof bits ? sizeof v : sizeof bits);
  for (unsigned i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  writeBinBytes(fd, bytes, n);
}

// Fields are a few bytes each: they are taken straight from the chunk read ahead when it holds
// them, and only otherwise go the general way.
template <unsigned N>
uint64_t readLittleEndian(int* fd) {
  unsigned char bytes[N];
  BufferedReads* buffered = BufferedReads::current();
  const char* ahead = buffered && buffered->fd() == *fd ? buffered->take(N) : nullptr;
  if (ahead)
    std::memcpy(bytes, ahead, N);
  else
    readBinBytes(fd, bytes, N);
  uint64_t bits = 0;
  // Widened before the shift, because an int could not carry the upper bytes of an 8-byte field.
  // The bytes 34 12 give 0x1234.
  for (unsigned i = 0; i < N; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return bits;
}

// Reads a length byte, the name and a 4-byte signature, then checks them in turn: the expected
// name, a class known to the program, a matching signature.
const Class* readNewClass(int* fd, const char* expected, Object* into) {
  unsigned char length = 0;
  readBin(fd, length);
  std::string name(length, '\0');
  readBinBytes(fd, &name[0], length);
  unsigned signature = 0;
  readBin(fd, signature);
  // The name goes unchecked only if expected is empty and there is no object to read into.
  if ((*expected || into != nil) && name != expected)
    ExceptionAction(RDWRONGCLASS, ERROR_SEVERITY, expected, name.c_str());
  Class* cls = findClass(name.c_str());
  if (!cls) ExceptionAction(RDUNKCLASS, ERROR_SEVERITY, name.c_str());
  if (!cls->checkSignature(signature))
    ExceptionAction(RDVERSERR, ERROR_SEVERITY, name.c_str(), static_cast<unsigned long>(cls->signature()),
                    static_cast<unsigned long>(signature));
  // The position in this list is the number that later known-class records carry. The class is
  // added before the object's contents are read, as storer numbers it before they are written.
  ReadTables::current()->classes.push_back(cls);
  return cls;
}

Object* readRecord(int* fd, const char* expected, Object* into) {
  unsigned char type = 0;
  readBin(fd, type);
  const Class* cls = nullptr;
  switch (type) {
    case kKnownClass: {
      unsigned short number = 0;
      readBin(fd, number);
      cls = ReadTables::current()->classAt(number);
      // A known class read into an object must still be that object's class.
      if (into != nil && std::strcmp(expected, cls->name()) != 0)
        ExceptionAction(RDWRONGCLASS, ERROR_SEVERITY, expected, cls->name());
      break;
    }
    case kNewClass: cls = readNewClass(fd, expected, into); break;
    // A reference answers an object already in the tables, so it cannot fill one supplied by the
    // caller.
    case kReference: {
      int number = 0;
      readBin(fd, number);
      Object* ob = ReadTables::current()->objectAt(number);
      if (into != nil) ExceptionAction(RDREFERR, ERROR_SEVERITY, ob->className(), number);
      return ob;
    }
    // The tag is reported as a signed number: 0xFF appears as -1.
    default: ExceptionAction(RDBADTYP, ERROR_SEVERITY, static_cast<int>(static_cast<signed char>(type)), *fd);
  }
  return buildReadObject(cls, into, [&](Object* where) { cls->readFrom(fd, where); });
}

}  // namespace

void Object::storeBinary(int* fd) const {
  // The outermost store collects the bytes and writes them in large pieces when it ends.
  BufferedWrites buffered(*fd, StoreTables::current() == nullptr);
  withStoreTables([&] {
    // Looked up before storer runs, since storer enters the object. A negative number means that
    // this graph does not hold it yet.
    const int number = StoreTables::current()->numberOf(this);
    if (number >= 0) {
      writeBin(fd, static_cast<unsigned char>(kReference));
      writeBin(fd, number);
      return;
    }
    storer(fd);
  });
  buffered.finish();
}

void Object::storer(int* fd) const {
  StoreTables* tables = StoreTables::current();
  // Entered before anything is written, so that a member leading back to this object finds its
  // number and the recursion ends.
  tables->enter(this);
  bool isNew = false;
  const int number = tables->classNumber(isA(), isNew);
  if (!isNew) {
    writeBin(fd, static_cast<unsigned char>(kKnownClass));
    writeBin(fd, static_cast<unsigned short>(number));
    return;
  }
  const char* name = className();
  const size_t length = std::strlen(name);
  writeBin(fd, static_cast<unsigned char>(kNewClass));
  writeBin(fd, static_cast<unsigned char>(length));
  // Masked to agree with the length byte just written, so the reader stays in step. Only names of
  // up to 255 characters are stored whole.
  writeBinBytes(fd, name, static_cast<unsigned>(length & 0xFF));
  writeBin(fd, static_cast<unsigned>(classSignature()));
}

void storeBinary(int* fd, const Object& ob) { ob.storeBinary(fd); }

Object* readBinary(int* fd, const char* expectedClass, Object* into) {
  // Only the outermost read reads ahead; the records inside it share its chunk.
  if (ReadTables::current()) return readRecord(fd, expectedClass ? expectedClass : "", into ? into : nil);
  BufferedReads buffered(*fd, true);
  return withReadTables([&] { return readRecord(fd, expectedClass ? expectedClass : "", into ? into : nil); });
}

Object* readBinary(int* fd, const Class& cls) { return readBinary(fd, cls.name(), nil); }
// The object's own class name is the expected one: a record of another class, or a reference,
// raises an error.
Object* readBinary(int* fd, Object& into) { return readBinary(fd, into.className(), &into); }

namespace {

void writeAll(int fd, const char* p, size_t n) {
  // A write may take fewer bytes than asked: go on until all are written or it makes no progress.
  while (n > 0) {
    const ssize_t written = ::write(fd, p, n);
    // An interrupted call wrote nothing, so the same bytes are offered again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      ExceptionAction(STOREBINERR, FATAL_SEVERITY, written < 0 ? std::strerror(errno) : "no progress writing");
    p += written;
    n -= static_cast<size_t>(written);
  }
}

}  // namespace

// Inactive inside another buffered store, even one on a different descriptor. The inner store's
// bytes then join the outer buffer or, for another descriptor, are written at once.
BufferedWrites::BufferedWrites(int fd, bool outermost) : active_(outermost && !current_) {
  if (!active_) return;
  fd_ = fd;
  current_ = this;
}

BufferedWrites::~BufferedWrites() {
  // A store that failed leaves nothing half-written behind it: its bytes are dropped.
  if (current_ == this) current_ = nullptr;
}

// Called explicitly at the end of a successful store, because the destructor does not flush.
// current_ is cleared first, so buffering is already over if the flush fails.
void BufferedWrites::finish() {
  if (!active_) return;
  current_ = nullptr;
  flush();
}

void BufferedWrites::flush() {
  writeAll(fd_, bytes_.data(), bytes_.size());
  bytes_.clear();
}

// Answers false if no buffer serves fd, and the caller must then write the bytes itself. The size
// is tested after the insertion, so the buffer may pass kFlushSize by part of one piece.
bool BufferedWrites::take(int fd, const void* bytes, unsigned n) {
  if (!current_ || current_->fd_ != fd) return false;
  const char* p = static_cast<const char*>(bytes);
  current_->bytes_.insert(current_->bytes_.end(), p, p + n);
  if (current_->bytes_.size() >= kFlushSize) current_->flush();
  return true;
}

BufferedWrites* BufferedWrites::current_ = nullptr;

void writeBinBytes(int* fd, const void* bytes, unsigned n) {
  if (!BufferedWrites::take(*fd, bytes, n)) writeAll(*fd, static_cast<const char*>(bytes), n);
}

BufferedReads::BufferedReads(int fd, bool outermost) {
  // Only a descriptor that can be positioned may be read ahead: the bytes read beyond the graph
  // are given back when the read ends. A pipe is read exactly.
  if (!outermost || current_ || ::lseek(fd, 0, SEEK_CUR) < 0) return;
  fd_ = fd;
  current_ = this;
}

BufferedReads::~BufferedReads() {
  if (current_ != this) return;
  current_ = nullptr;
  // With end_ at 1000 and position_ at 300, the descriptor moves back 700 bytes and the next
  // reader starts just after the graph.
  const off_t unread = static_cast<off_t>(end_ - position_);
  if (unread > 0) ::lseek(fd_, -unread, SEEK_CUR);
}

// Copies across chunk borders: with 3 bytes left and 8 wanted, it takes 3, refills and takes 5.
// Fewer than n are given only at the end of the input.
size_t BufferedReads::give(char* p, size_t n) {
  size_t given = 0;
  while (given < n) {
    if (position_ == end_ && !refill()) break;
    const size_t chunk = std::min(n - given, end_ - position_);
    std::memcpy(p + given, bytes_.data() + position_, chunk);
    position_ += chunk;
    given += chunk;
  }
  return given;
}

// Overwrites the chunk, so it may be called only when position_ has reached end_. A short read is
// normal, and end_ records what came; false means end of input.
bool BufferedReads::refill() {
  bytes_.resize(kChunkSize);
  ssize_t r;
  do {
    r = ::read(fd_, bytes_.data(), kChunkSize);
  } while (r < 0 && errno == EINTR);
  if (r < 0) ExceptionAction(READBINERR, FATAL_SEVERITY, std::strerror(errno));
  position_ = 0;
  end_ = static_cast<size_t>(r);
  return r > 0;
}

BufferedReads* BufferedReads::current_ = nullptr;

namespace {

// Asks for no more than is still missing, so bytes after the graph stay in a pipe for its next
// reader.
size_t readDirect(int fd, char* p, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ExceptionAction(READBINERR, FATAL_SEVERITY, std::strerror(errno));
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

}  // namespace

void readBinBytes(int* fd, void* bytes, unsigned n) {
  // Without this an empty string or name would count as got == 0 and raise RDEOF.
  if (n == 0) return;
  char* p = static_cast<char*>(bytes);
  BufferedReads* buffered = BufferedReads::current();
  const size_t got = (buffered && buffered->fd() == *fd) ? buffered->give(p, n) : readDirect(*fd, p, n);
  // No byte at all is reported as end of input, a field cut short as an underflow with both
  // counts.
  if (got == 0) ExceptionAction(RDEOF, FATAL_SEVERITY);
  if (got < n) ExceptionAction(READBINUNDFL, FATAL_SEVERITY, static_cast<int>(n), static_cast<int>(got));
}

unsigned readStoredSize(int* fd) {
  unsigned size = 0;
  readBin(fd, size);
  // The limit is the largest 32-bit int, so callers may keep the size in one.
  if (size > 0x7FFFFFFFu) ExceptionAction(READBINERR, FATAL_SEVERITY, "stored size out of range");
  return size;
}

void writeBin(int* fd, char v) { writeBinBytes(fd, &v, 1); }
void writeBin(int* fd, unsigned char v) { writeBinBytes(fd, &v, 1); }
void writeBin(int* fd, short v) { writeLittleEndian(fd, v, 2); }
void writeBin(int* fd, unsigned short v) { writeLittleEndian(fd, v, 2); }
void writeBin(int* fd, int v) { writeLittleEndian(fd, v, 4); }
void writeBin(int* fd, unsigned v) { writeLittleEndian(fd, v, 4); }
// Four bytes even where long has eight, so the format does not depend on the platform. Only values
// that fit 32 bits come back unchanged.
void writeBin(int* fd, long v) { writeLittleEndian(fd, static_cast<int32_t>(v), 4); }
void writeBin(int* fd, unsigned long v) { writeLittleEndian(fd, static_cast<uint32_t>(v), 4); }
void writeBin(int* fd, float v) { writeLittleEndian(fd, v, 4); }
void writeBin(int* fd, double v) { writeLittleEndian(fd, v, 8); }

// The length goes first and no terminator follows: "ab" becomes 02 00 00 00 61 62.
void writeBin(int* fd, const char* text) {
  const unsigned length = static_cast<unsigned>(std::strlen(text));
  writeBin(fd, length);
  writeBinBytes(fd, text, length);
}

void readBin(int* fd, char& v) { v = static_cast<char>(readLittleEndian<1>(fd)); }
void readBin(int* fd, unsigned char& v) { v = static_cast<unsigned char>(readLittleEndian<1>(fd)); }
void readBin(int* fd, short& v) { v = static_cast<short>(readLittleEndian<2>(fd)); }
void readBin(int* fd, unsigned short& v) { v = static_cast<unsigned short>(readLittleEndian<2>(fd)); }
void readBin(int* fd, int& v) { v = static_cast<int32_t>(readLittleEndian<4>(fd)); }
void readBin(int* fd, unsigned& v) { v = static_cast<uint32_t>(readLittleEndian<4>(fd)); }
// Passing through int32_t restores the sign: FF FF FF FF gives -1, not 4294967295.
void readBin(int* fd, long& v) { v = static_cast<int32_t>(readLittleEndian<4>(fd)); }
void readBin(int* fd, unsigned long& v) { v = static_cast<uint32_t>(readLittleEndian<4>(fd)); }

// The bit pattern is copied rather than converted, which would turn it into the number it spells
// as an integer.
void readBin(int* fd, float& v) {
  const uint32_t bits = static_cast<uint32_t>(readLittleEndian<4>(fd));
  std::memcpy(&v, &bits, sizeof v);
}

void readBin(int* fd, double& v) {
  const uint64_t bits = readLittleEndian<8>(fd);
  std::memcpy(&v, &bits, sizeof v);
}
