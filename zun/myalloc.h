// The guarded allocator: every block of the library carries guard words and a running total.
#pragma once

#include <cstddef>

// A block for n bytes costs n + 8 bytes in the total: a header word just before the caller's
// bytes and a trailer word just after them, both (n + 8) XOR 0x55555555 while the block is in use.
void* myalloc(unsigned n);
void myfree(void* p);
void* myrealloc(void* p, unsigned n);
void* myCalloc(unsigned count, unsigned size);

// Raises BADPTR naming `where` unless p is a sound block in use holding at least `size` bytes
// (size 0: any size).
void checkBlock(void* p, const char* where, unsigned size);
// checkBlock of any size when p is the caller's pointer of a block in use; nothing otherwise.
void checkBlockIfAllocated(void* p, const char* where);
unsigned blockSize(void* p);
unsigned totalAllocated();
int isAboveStack(const void* p);

// Lock points around every change and read of the total; a threading add-on would set them.
typedef void (*AllocatorHook)();
void setAllocatorHooks(AllocatorHook before, AllocatorHook after);

// True when p is the caller's pointer of a block in use (never reads the block).
int isAllocatedBlock(const void* p);
// Releases a block in use without checks or errors (for `operator delete`, which never throws);
// anything else is left alone.
void releaseBlockQuietly(void* p);
