// Binary records: 0x01 new class, 0x00 known class, 0x02 reference; primitives over a descriptor.
#include "zun/storebin.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "zun/graphtables.h"

namespace {

constexpr unsigned char kKnownClass = 0x00;
constexpr unsigned char kNewClass = 0x01;
constexpr unsigned char kReference = 0x02;

template <typename T>
void writeLittleEndian(int* fd, T v, unsigned n) {
  unsigned char bytes[8];
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v < sizeof bits ? sizeof v : sizeof bits);
  for (unsigned i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  writeBinBytes(fd, bytes, n);
}

uint64_t readLittleEndian(int* fd, unsigned n) {
  unsigned char bytes[8];
  readBinBytes(fd, bytes, n);
  uint64_t bits = 0;
  for (unsigned i = 0; i < n; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return bits;
}

const Class* readNewClass(int* fd, const char* expected, Object* into) {
  unsigned char length = 0;
  readBin(fd, length);
  std::string name(length, '\0');
  readBinBytes(fd, &name[0], length);
  unsigned signature = 0;
  readBin(fd, signature);
  if ((*expected || into != nil) && name != expected)
    ExceptionAction(RDWRONGCLASS, ERROR_SEVERITY, expected, name.c_str());
  Class* cls = findClass(name.c_str());
  if (!cls) ExceptionAction(RDUNKCLASS, ERROR_SEVERITY, name.c_str());
  if (!cls->checkSignature(signature))
    ExceptionAction(RDVERSERR, ERROR_SEVERITY, name.c_str(), static_cast<unsigned long>(cls->signature()),
                    static_cast<unsigned long>(signature));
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
    case kReference: {
      int number = 0;
      readBin(fd, number);
      Object* ob = ReadTables::current()->objectAt(number);
      if (into != nil) ExceptionAction(RDREFERR, ERROR_SEVERITY, ob->className(), number);
      return ob;
    }
    default: ExceptionAction(RDBADTYP, ERROR_SEVERITY, static_cast<int>(static_cast<signed char>(type)), *fd);
  }
  return buildReadObject(cls, into, [&](Object* where) { cls->readFrom(fd, where); });
}

}  // namespace

void Object::storeBinary(int* fd) const {
  withStoreTables([&] {
    const int number = StoreTables::current()->numberOf(this);
    if (number >= 0) {
      writeBin(fd, static_cast<unsigned char>(kReference));
      writeBin(fd, number);
      return;
    }
    storer(fd);
  });
}

void Object::storer(int* fd) const {
  StoreTables* tables = StoreTables::current();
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
  writeBinBytes(fd, name, static_cast<unsigned>(length & 0xFF));
  writeBin(fd, static_cast<unsigned>(classSignature()));
}

void storeBinary(int* fd, const Object& ob) { ob.storeBinary(fd); }

Object* readBinary(int* fd, const char* expectedClass, Object* into) {
  return withReadTables([&] { return readRecord(fd, expectedClass ? expectedClass : "", into ? into : nil); });
}

Object* readBinary(int* fd, const Class& cls) { return readBinary(fd, cls.name(), nil); }
Object* readBinary(int* fd, Object& into) { return readBinary(fd, into.className(), &into); }

void writeBinBytes(int* fd, const void* bytes, unsigned n) {
  const char* p = static_cast<const char*>(bytes);
  // A write may take fewer bytes than asked: go on until all are written or it makes no progress.
  while (n > 0) {
    const ssize_t written = ::write(*fd, p, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      ExceptionAction(STOREBINERR, FATAL_SEVERITY, written < 0 ? std::strerror(errno) : "no progress writing");
    p += written;
    n -= static_cast<unsigned>(written);
  }
}

unsigned readStoredSize(int* fd) {
  unsigned size = 0;
  readBin(fd, size);
  if (size > 0x7FFFFFFFu) ExceptionAction(READBINERR, FATAL_SEVERITY, "stored size out of range");
  return size;
}

void readBinBytes(int* fd, void* bytes, unsigned n) {
  char* p = static_cast<char*>(bytes);
  unsigned got = 0;
  while (got < n) {
    const ssize_t r = ::read(*fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ExceptionAction(READBINERR, FATAL_SEVERITY, std::strerror(errno));
    if (r == 0) {
      if (got == 0) ExceptionAction(RDEOF, FATAL_SEVERITY);
      ExceptionAction(READBINUNDFL, FATAL_SEVERITY, static_cast<int>(n), static_cast<int>(got));
    }
    got += static_cast<unsigned>(r);
  }
}

void writeBin(int* fd, char v) { writeBinBytes(fd, &v, 1); }
void writeBin(int* fd, unsigned char v) { writeBinBytes(fd, &v, 1); }
void writeBin(int* fd, short v) { writeLittleEndian(fd, v, 2); }
void writeBin(int* fd, unsigned short v) { writeLittleEndian(fd, v, 2); }
void writeBin(int* fd, int v) { writeLittleEndian(fd, v, 4); }
void writeBin(int* fd, unsigned v) { writeLittleEndian(fd, v, 4); }
void writeBin(int* fd, long v) { writeLittleEndian(fd, static_cast<int32_t>(v), 4); }
void writeBin(int* fd, unsigned long v) { writeLittleEndian(fd, static_cast<uint32_t>(v), 4); }
void writeBin(int* fd, float v) { writeLittleEndian(fd, v, 4); }
void writeBin(int* fd, double v) { writeLittleEndian(fd, v, 8); }

void writeBin(int* fd, const char* text) {
  const unsigned length = static_cast<unsigned>(std::strlen(text));
  writeBin(fd, length);
  writeBinBytes(fd, text, length);
}

void readBin(int* fd, char& v) { readBinBytes(fd, &v, 1); }
void readBin(int* fd, unsigned char& v) { readBinBytes(fd, &v, 1); }
void readBin(int* fd, short& v) { v = static_cast<short>(readLittleEndian(fd, 2)); }
void readBin(int* fd, unsigned short& v) { v = static_cast<unsigned short>(readLittleEndian(fd, 2)); }
void readBin(int* fd, int& v) { v = static_cast<int32_t>(readLittleEndian(fd, 4)); }
void readBin(int* fd, unsigned& v) { v = static_cast<uint32_t>(readLittleEndian(fd, 4)); }
void readBin(int* fd, long& v) { v = static_cast<int32_t>(readLittleEndian(fd, 4)); }
void readBin(int* fd, unsigned long& v) { v = static_cast<uint32_t>(readLittleEndian(fd, 4)); }

void readBin(int* fd, float& v) {
  const uint32_t bits = static_cast<uint32_t>(readLittleEndian(fd, 4));
  std::memcpy(&v, &bits, sizeof v);
}

void readBin(int* fd, double& v) {
  const uint64_t bits = readLittleEndian(fd, 8);
  std::memcpy(&v, &bits, sizeof v);
}
