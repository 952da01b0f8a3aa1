// The binary form of stored object graphs: records and field primitives on a file descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zun/nil.h"

void storeBinary(int* fd, const Object& ob);

// Collects the bytes of an outermost binary store and writes them in large pieces; a store that
// fails writes nothing more.
class BufferedWrites {
 public:
  BufferedWrites(int fd, bool outermost);
  ~BufferedWrites();
  BufferedWrites(const BufferedWrites&) = delete;
  BufferedWrites& operator=(const BufferedWrites&) = delete;
  // Writes what is left; errors raise STOREBINERR.
  void finish();
  // Takes the bytes when a buffered store on fd runs.
  static bool take(int fd, const void* bytes, unsigned n);

 private:
  static constexpr size_t kFlushSize = 1 << 16;
  void flush();
  static BufferedWrites* current_;
  bool active_;
  int fd_ = -1;
  std::vector<char> bytes_;
};

// Reads ahead for an outermost binary read from a descriptor that can be positioned, and gives
// back what it read beyond the graph when the read ends.
class BufferedReads {
 public:
  BufferedReads(int fd, bool outermost);
  ~BufferedReads();
  BufferedReads(const BufferedReads&) = delete;
  BufferedReads& operator=(const BufferedReads&) = delete;
  static BufferedReads* current() { return current_; }
  int fd() const { return fd_; }
  // Fills as much of [p, p + n) as the descriptor holds; the count given.
  size_t give(char* p, size_t n);
  // The next n bytes when the chunk read already holds them, else null; they count as given.
  const char* take(size_t n) {
    if (end_ - position_ < n) return nullptr;
    const char* bytes = bytes_.data() + position_;
    position_ += n;
    return bytes;
  }

 private:
  static constexpr size_t kChunkSize = 1 << 16;
  bool refill();
  static BufferedReads* current_;
  int fd_ = -1;
  std::vector<char> bytes_;
  size_t position_ = 0;
  size_t end_ = 0;
};

// Reads one record; `into` (not nil) receives it instead of a new object. Errors throw; the
// end of the input is RDEOF.
Object* readBinary(int* fd, const char* expectedClass, Object* into = nil);
Object* readBinary(int* fd, const Class& cls);
Object* readBinary(int* fd, Object& into);

// Field primitives: little-endian, long and unsigned long in 4 bytes.
void writeBin(int* fd, char v);
void writeBin(int* fd, unsigned char v);
void writeBin(int* fd, short v);
void writeBin(int* fd, unsigned short v);
void writeBin(int* fd, int v);
void writeBin(int* fd, unsigned v);
void writeBin(int* fd, long v);
void writeBin(int* fd, unsigned long v);
void writeBin(int* fd, float v);
void writeBin(int* fd, double v);
// A 32-bit length, then the characters without terminator.
void writeBin(int* fd, const char* text);
void writeBinBytes(int* fd, const void* bytes, unsigned n);

void readBin(int* fd, char& v);
void readBin(int* fd, unsigned char& v);
void readBin(int* fd, short& v);
void readBin(int* fd, unsigned short& v);
void readBin(int* fd, int& v);
void readBin(int* fd, unsigned& v);
void readBin(int* fd, long& v);
void readBin(int* fd, unsigned long& v);
void readBin(int* fd, float& v);
void readBin(int* fd, double& v);
// A stored size or count: 4 bytes holding at most 2^31 - 1, else READBINERR.
unsigned readStoredSize(int* fd);
// Exactly n bytes, or READBINERR, RDEOF (nothing left) or READBINUNDFL (fewer than n).
void readBinBytes(int* fd, void* bytes, unsigned n);
