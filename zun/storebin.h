// The binary form of stored object graphs: records and field primitives on a file descriptor.
#pragma once

#include <cstdint>

#include "zun/nil.h"

void storeBinary(int* fd, const Object& ob);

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
