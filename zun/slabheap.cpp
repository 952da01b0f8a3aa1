// SlabHeap: size classes of 16 bytes, slabs carved from 4 MB chunks mapped from the system.
// A slab hands out its blocks in address order, so that blocks made together lie together, and
// only then its released ones, lowest first. A released block is held back until several
// thousand later releases: an object just deleted is not replaced by the next one made, so a
// validity check of a stale pointer still finds no object there, and a second release of it is
// still reported as such.
#include "zun/slabheap.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {


template <typename T>
T* zeroed(size_t count) {
  // The allocator's own records must not come from the allocator they describe.
  auto* p = static_cast<T*>(std::calloc(count, sizeof(T)));
  if (p == nullptr) std::abort();
  return p;
}

}  // namespace

// A doubly linked list threaded through its nodes, with a mark of membership in each.
template <typename Node, Node* Node::*Prev, Node* Node::*Next, bool Node::*Listed>
struct SlabHeap::List {
  static void pushFront(Node*& head, Node* node) {
    node->*Prev = nullptr;
    node->*Next = head;
    if (head) head->*Prev = node;
    head = node;
    node->*Listed = true;
  }
  static void remove(Node*& head, Node* node) {
    if (node->*Prev)
      node->*Prev->*Next = node->*Next;
    else
      head = node->*Next;
    if (node->*Next) node->*Next->*Prev = node->*Prev;
    node->*Prev = node->*Next = nullptr;
    node->*Listed = false;
  }
};

SlabHeap::~SlabHeap() {
  chunks_.forEach([this](Chunk* chunk) { unmapChunk(chunk); });
}

// --- look-up -----------------------------------------------------------------------------

SlabHeap::Slab* SlabHeap::slabOf(const void* p) const {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  const Chunk* chunk = chunks_.find(address >> kChunkShift);
  if (!chunk) return nullptr;
  const Slab& slab = chunk->slabs[(address >> kSlabShift) & (kSlabsPerChunk - 1)];
  return slab.stride ? const_cast<Slab*>(&slab) : nullptr;
}

long SlabHeap::indexIn(const Slab& slab, const void* p) {
  const char* at = static_cast<const char*>(p);
  if (at < slab.first) return -1;
  const size_t offset = static_cast<size_t>(at - slab.first);
  const size_t index = offset / slab.stride;
  if (index * slab.stride != offset || index >= slab.capacity) return -1;
  return static_cast<long>(index);
}

// --- chunks ------------------------------------------------------------------------------

SlabHeap::Chunk* SlabHeap::mapChunk() {
  // Twice the size, then the unaligned ends are given back: the chunk's number is then its
  // address shifted, and a slab is found from a block's address alone.
  const size_t span = 2 * kChunkBytes;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kChunkBytes - 1) & ~(kChunkBytes - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const uintptr_t end = start + span;
  if (end > aligned + kChunkBytes) munmap(reinterpret_cast<void*>(aligned + kChunkBytes), end - aligned - kChunkBytes);

  Chunk* chunk = zeroed<Chunk>(1);
  new (chunk) Chunk();
  chunk->number = aligned >> kChunkShift;
  chunk->base = reinterpret_cast<char*>(aligned);
  for (unsigned i = 0; i < kSlabsPerChunk; ++i) chunk->slabs[i].chunk = chunk;
  chunks_.add(chunk->number, chunk);
  linkSpare(chunk);
  ++emptyChunks_;
  return chunk;
}

void SlabHeap::unmapChunk(Chunk* chunk) {
  for (Slab& slab : chunk->slabs) {
    std::free(slab.sizes);
    std::free(slab.freeBits);
  }
  munmap(chunk->base, kChunkBytes);
  chunk->~Chunk();
  std::free(chunk);
}

void SlabHeap::linkSpare(Chunk* chunk) { SpareChunks::pushFront(spareChunks_, chunk); }
void SlabHeap::unlinkSpare(Chunk* chunk) { SpareChunks::remove(spareChunks_, chunk); }

SlabHeap::Chunk* SlabHeap::chunkWithRoom() { return spareChunks_ ? spareChunks_ : mapChunk(); }

// --- slabs -------------------------------------------------------------------------------

void SlabHeap::link(Slab*& head, Slab* slab) { PartialSlabs::pushFront(head, slab); }
void SlabHeap::unlink(Slab*& head, Slab* slab) { PartialSlabs::remove(head, slab); }

SlabHeap::Slab* SlabHeap::startSlab(unsigned cls) {
  Chunk* chunk = chunkWithRoom();
  if (!chunk) return nullptr;
  // The lowest unused slab: a chunk fills from its start, as a heap does.
  Slab* slab = nullptr;
  for (Slab& candidate : chunk->slabs)
    if (!candidate.stride) {
      slab = &candidate;
      break;
    }
  const unsigned index = static_cast<unsigned>(slab - chunk->slabs);
  slab->stride = (cls + 1) * kStep;
  slab->first = chunk->base + (size_t{index} << kSlabShift) + kFirstOffset;
  slab->capacity = static_cast<uint32_t>((kSlabBytes - kFirstOffset) / slab->stride);
  slab->freeCount = slab->capacity;
  slab->searchFrom = 0;
  slab->fresh = 0;
  slab->sizes = zeroed<uint16_t>(slab->capacity);
  const size_t words = (slab->capacity + 63) / 64;
  slab->freeBits = zeroed<uint64_t>(words);
  if (chunk->slabsInUse++ == 0) --emptyChunks_;
  if (chunk->slabsInUse == kSlabsPerChunk) unlinkSpare(chunk);
  return slab;
}

void SlabHeap::retireSlab(Slab* slab) {
  Chunk* chunk = slab->chunk;
  std::free(slab->sizes);
  std::free(slab->freeBits);
  *slab = Slab();
  slab->chunk = chunk;
  if (!chunk->spareListed) linkSpare(chunk);
  if (--chunk->slabsInUse > 0) return;
  // Emptied chunks are kept with their pages up to a bound: a program that frees a large graph
  // and reads the next one reuses them instead of faulting in new pages, each at a cost of
  // microseconds (pages offered back lazily fault again as well when written).
  if (++emptyChunks_ <= keptEmptyChunks_) return;
  --emptyChunks_;
  unlinkSpare(chunk);
  chunks_.remove(chunk->number);
  unmapChunk(chunk);
}

SlabHeap::Slab* SlabHeap::slabWithRoom(unsigned cls) {
  SizeClass& sc = classes_[cls];
  if (sc.current && sc.current->freeCount) return sc.current;
  if (sc.partial) {
    sc.current = sc.partial;
    unlink(sc.partial, sc.current);
    return sc.current;
  }
  Slab* fresh = startSlab(cls);
  if (fresh) sc.current = fresh;
  return fresh;
}

// --- blocks ------------------------------------------------------------------------------

void* SlabHeap::allocate(unsigned size) {
  Slab* slab = slabWithRoom(classOf(size));
  if (!slab) return nullptr;
  uint32_t index = slab->fresh;
  if (index < slab->capacity) {
    ++slab->fresh;
  } else {
    uint32_t word = slab->searchFrom;
    while (slab->freeBits[word] == 0) ++word;
    slab->searchFrom = word;
    index = word * 64 + static_cast<unsigned>(__builtin_ctzll(slab->freeBits[word]));
    slab->freeBits[word] &= slab->freeBits[word] - 1;
  }
  slab->sizes[index] = static_cast<uint16_t>(size + 1);
  --slab->freeCount;
  ++blocks_;
  return slab->first + size_t{index} * slab->stride;
}

bool SlabHeap::find(const void* p, unsigned& size) const {
  const Slab* slab = slabOf(p);
  if (!slab) return false;
  const long index = indexIn(*slab, p);
  if (index < 0 || slab->sizes[index] == 0) return false;
  size = slab->sizes[index] - 1u;
  return true;
}

bool SlabHeap::fitsInPlace(const void* p, unsigned size) const {
  const Slab* slab = slabOf(p);
  return slab && size <= kLargestBlock && classOf(size) + 1 == slab->stride / kStep;
}

void SlabHeap::resize(const void* p, unsigned size) {
  Slab* slab = slabOf(p);
  slab->sizes[indexIn(*slab, p)] = static_cast<uint16_t>(size + 1);
}

void SlabHeap::release(const void* p) {
  Slab* slab = slabOf(p);
  slab->sizes[indexIn(*slab, p)] = 0;
  --blocks_;
  const void* oldest = held_[heldNext_];
  held_[heldNext_] = p;
  heldNext_ = (heldNext_ + 1) % kHeldBlocks;
  if (oldest) makeReusable(oldest);
}

void SlabHeap::makeReusable(const void* p) {
  Slab* slab = slabOf(p);
  const auto index = static_cast<uint32_t>(indexIn(*slab, p));
  slab->freeBits[index / 64] |= uint64_t{1} << (index % 64);
  if (index / 64 < slab->searchFrom) slab->searchFrom = index / 64;
  SizeClass& sc = classes_[slab->stride / kStep - 1];
  if (++slab->freeCount == 1 && slab != sc.current) link(sc.partial, slab);
  if (slab->freeCount < slab->capacity || slab == sc.current) return;
  if (slab->listed) unlink(sc.partial, slab);
  retireSlab(slab);
}
