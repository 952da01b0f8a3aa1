// Guarded allocator: guard words around each block, checked against a registry of live blocks
// so that no check ever reads memory that was released or never belonged to the allocator.
#include "zun/myalloc.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "zun/blockregistry.h"
#include "zun/error.h"
#include "zun/slabheap.h"
#include "zun/zunmisc.h"

namespace {

constexpr uint32_t kGuardMask = 0x55555555u;
constexpr uint32_t kReleasedHeader = 0xAAAAAAAAu;
constexpr unsigned kGuardBytes = 8;
// The caller's bytes start 16 bytes into the C run time's block, keeping them 16-byte aligned;
// the header word sits in the last four bytes before them.
constexpr size_t kPrefix = 16;
constexpr size_t kRecentlyReleased = 4096;

unsigned runningTotal = 0;
AllocatorHook beforeHook = nullptr;
AllocatorHook afterHook = nullptr;

// Caller's pointer -> caller's size, for every block in use. Made on first use, so that it is
// usable during static initialisation, and never destroyed: blocks are released until the end.
BlockRegistry& liveBlocks() {
  static auto* blocks = new BlockRegistry();
  return *blocks;
}

// The addresses of the most recently released blocks: a second release of one of them is
// reported as such rather than as unknown memory. Releasing only writes one entry; the entries
// are searched when a release fails, which ends in an error anyway.
class ReleasedRing {
 public:
  constexpr ReleasedRing() = default;
  void add(const void* p) {
    hidden_[next_] = ~reinterpret_cast<uintptr_t>(p);
    next_ = (next_ + 1) % kRecentlyReleased;
  }
  bool holds(const void* p) const {
    const uintptr_t hidden = ~reinterpret_cast<uintptr_t>(p);
    return std::find(std::begin(hidden_), std::end(hidden_), hidden) != std::end(hidden_);
  }

 private:
  // Addresses complemented, as in the registries: an address handed out again must not look
  // referenced from here, or the leak checker would never report its block. An unused entry
  // stands for an address no block has.
  uintptr_t hidden_[kRecentlyReleased] = {};
  size_t next_ = 0;
};
ReleasedRing releasedRing;

// Under the address sanitizer every block comes from the C run time, so that the sanitizer
// watches each one and its leak check reports a leaked block.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSlabs = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSlabs = false;
#else
constexpr bool kSlabs = true;
#endif
#else
constexpr bool kSlabs = true;
#endif

// Small blocks, most of any object graph. Made on first use and never destroyed, as the
// registry of the others.
SlabHeap& slabs() {
  static auto* heap = new SlabHeap();
  return *heap;
}

bool servedBySlabs(uint64_t n) { return kSlabs && n <= SlabHeap::kLargestBlock; }

char* rawOf(void* p) { return static_cast<char*>(p) - kPrefix; }
uint32_t readWord(const void* at) {
  uint32_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}
void writeWord(void* at, uint32_t w) { std::memcpy(at, &w, sizeof w); }
void* headerOf(void* p) { return static_cast<char*>(p) - 4; }
void* trailerOf(void* p, unsigned n) { return static_cast<char*>(p) + n; }

void writeGuards(void* p, unsigned n) {
  const uint32_t guard = (n + kGuardBytes) ^ kGuardMask;
  writeWord(headerOf(p), guard);
  writeWord(trailerOf(p, n), guard);
}

void addToTotal(long delta) {
  if (beforeHook) beforeHook();
  runningTotal = static_cast<unsigned>(static_cast<long>(runningTotal) + delta);
  if (afterHook) afterHook();
}

[[noreturn]] void outOfMemory(const char* where, const char* request) {
  ExceptionAction(BADPTR, ERROR_SEVERITY, where, request,
                  formatRing("out of memory: available %lu bytes\n", 0ul));
  std::abort();  // ExceptionAction throws; reached only past a fatal escalation
}

// n + 8 must fit the 32-bit size that the guards encode, and must not encode as the released
// mark: a live block with that header would be refused as released when it is freed.
bool sizeFits(uint64_t n) { return n + kGuardBytes < UINT32_MAX; }

// Where the block in use that starts at p is recorded, if one does.
enum class Home { None, Slab, Registry };

// The home of the block in use at p, with its caller's size into n; reads only the registries.
// Each release finds its block once and passes what it found on.
Home findBlock(const void* p, unsigned& n) {
  if (kSlabs && slabs().find(p, n)) return Home::Slab;
  return liveBlocks().find(p, n) ? Home::Registry : Home::None;
}

// Gives back a block in use of caller size n, found at home; its header is the caller's.
void releaseFound(void* p, unsigned n, Home home) {
  releasedRing.add(p);
  if (home == Home::Slab) {
    slabs().release(p);
  } else {
    liveBlocks().erase(p);
    std::free(rawOf(p));
  }
  addToTotal(-static_cast<long>(n + kGuardBytes));
}

const char* requestText(uint64_t n) {
  return formatRing("last request size = %lu\n", static_cast<unsigned long>(n + kGuardBytes));
}

void failCheck(const void* p, const char* where, const char* text) {
  ExceptionAction(BADPTR, ERROR_SEVERITY, where,
                  formatRing("%#8.08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p))), text);
}

// The guard and size checks of checkBlock on the block in use at p, of caller size n.
void checkGuards(void* p, const char* where, unsigned size, unsigned n) {
  const uint32_t header = readWord(headerOf(p));
  if (header == kReleasedHeader) failCheck(p, where, "failed: deallocated pointer");
  // Both guards are compared with the size the registry knows, so a damaged header can never
  // send the trailer check outside the block.
  const uint32_t expected = (n + kGuardBytes) ^ kGuardMask;
  if (header != expected || readWord(trailerOf(p, n)) != expected) failCheck(p, where, "failed: corrupted memory");
  if (size != 0 && n < size)
    failCheck(p, where,
              formatRing("failed: pointer has size %lu, requested %lu bytes.", static_cast<unsigned long>(n),
                         static_cast<unsigned long>(size)));
}

// checkBlock, answering where the block was found and its caller size.
Home checkedBlock(void* p, const char* where, unsigned size, unsigned& n) {
  if (p == nullptr) ExceptionAction(BADPTR, ERROR_SEVERITY, where, "failed: NULL pointer", "");
  const Home home = findBlock(p, n);
  if (home == Home::None) {
    failCheck(p, where, releasedRing.holds(p) ? "failed: deallocated pointer" : "failed: corrupted memory");
    return home;
  }
  checkGuards(p, where, size, n);
  return home;
}

}  // namespace

void setAllocatorHooks(AllocatorHook before, AllocatorHook after) {
  beforeHook = before;
  afterHook = after;
}

void* myalloc(unsigned n) {
  if (!sizeFits(n)) outOfMemory("myalloc", requestText(n));
  void* p = nullptr;
  if (servedBySlabs(n)) {
    p = slabs().allocate(n);
    if (p == nullptr) outOfMemory("myalloc", requestText(n));
  } else {
    char* raw = static_cast<char*>(std::malloc(kPrefix + n + 4));
    if (raw == nullptr) outOfMemory("myalloc", requestText(n));
    p = raw + kPrefix;
    liveBlocks().set(p, n);
  }
  addToTotal(n + kGuardBytes);
  writeGuards(p, n);
  return p;
}

void checkBlock(void* p, const char* where, unsigned size) {
  unsigned n = 0;
  checkedBlock(p, where, size, n);
}

void checkBlockIfAllocated(void* p, const char* where) {
  unsigned n = 0;
  if (findBlock(p, n) != Home::None) checkGuards(p, where, 0, n);
}

void myfree(void* p) {
  unsigned n = 0;
  const Home home = checkedBlock(p, "myfree", 0, n);
  if (home == Home::None) return;
  writeWord(headerOf(p), kReleasedHeader);
  releaseFound(p, n, home);
}

void* myrealloc(void* p, unsigned n) {
  unsigned oldSize = 0;
  const Home home = checkedBlock(p, "myrealloc", 0, oldSize);
  if (!sizeFits(n)) outOfMemory("realloc", formatRing("%lu", static_cast<unsigned long>(n) + kGuardBytes));
  const long change = static_cast<long>(n) - static_cast<long>(oldSize);
  if (kSlabs && slabs().fitsInPlace(p, n)) {
    slabs().resize(p, n);
    addToTotal(change);
    writeGuards(p, n);
    return p;
  }
  if (kSlabs && (home == Home::Slab || servedBySlabs(n))) {
    // Between a slab and the C run time, or between size classes: a new block and a copy. The
    // old block stays the caller's until the new one is made.
    void* moved = myalloc(n);
    std::memcpy(moved, p, n < oldSize ? n : oldSize);
    writeWord(headerOf(p), kReleasedHeader);
    releaseFound(p, oldSize, home);
    return moved;
  }
  writeWord(headerOf(p), kReleasedHeader);
  char* raw = static_cast<char*>(std::realloc(rawOf(p), kPrefix + n + 4));
  if (raw == nullptr) {
    // The old block is still the caller's: give it back its header before reporting.
    writeGuards(p, oldSize);
    outOfMemory("realloc", formatRing("%lu", static_cast<unsigned long>(n) + kGuardBytes));
  }
  void* moved = raw + kPrefix;
  liveBlocks().erase(p);
  if (moved != p) releasedRing.add(p);
  addToTotal(change);
  writeGuards(moved, n);
  liveBlocks().set(moved, n);
  return moved;
}

void* myCalloc(unsigned count, unsigned size) {
  const uint64_t total = static_cast<uint64_t>(count) * size;
  if (!sizeFits(total)) outOfMemory("myalloc", requestText(total));
  void* p = myalloc(static_cast<unsigned>(total));
  std::memset(p, 0, total);
  return p;
}

unsigned blockSize(void* p) { return (readWord(headerOf(p)) ^ kGuardMask) - kGuardBytes; }

unsigned totalAllocated() {
  if (beforeHook) beforeHook();
  const unsigned total = runningTotal;
  if (afterHook) afterHook();
  return total;
}

int isAboveStack(const void* p) {
  char marker = 0;
  const void* here = &marker;
  return p != nullptr && p > here;
}

int isAllocatedBlock(const void* p) {
  unsigned n = 0;
  return findBlock(p, n) != Home::None;
}

void releaseBlockQuietly(void* p) {
  unsigned n = 0;
  const Home home = findBlock(p, n);
  if (home != Home::None) releaseFound(p, n, home);
}
