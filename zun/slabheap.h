// SlabHeap: the guarded allocator's home for small blocks. Blocks of one size class lie side by
// side in 64 KB slabs, so a block costs its rounded size and no per-block header of the C run
// time, and the registry of blocks in use is a size per block kept beside the slab rather than
// a table entry per 16 bytes of heap. Object graphs are mostly small blocks: their memory, and
// the pages a program touches to build them, shrink by about a third.
// Each block has 4 free bytes before the caller's pointer and 4 after its size, for the guards.
// The bookkeeping lives outside the slabs, so a block overrun can damage a neighbour's guard but
// never the heap's own records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zun/pagedirectory.h"

class SlabHeap {
 public:
  // Caller sizes up to this are served from slabs; larger blocks are the caller's to place.
  static constexpr unsigned kLargestBlock = 1016;

  // Up to keptEmptyChunks emptied 4 MB chunks stay mapped for reuse; the rest are unmapped.
  explicit SlabHeap(size_t keptEmptyChunks = 64) : keptEmptyChunks_(keptEmptyChunks) {}
  ~SlabHeap();
  SlabHeap(const SlabHeap&) = delete;
  SlabHeap& operator=(const SlabHeap&) = delete;

  // A block for size caller bytes (size <= kLargestBlock), 16-byte aligned; null when the
  // system refuses memory.
  void* allocate(unsigned size);
  // Whether a block in use starts at p; its caller's size into size when it does. Reads only
  // the heap's own records.
  bool find(const void* p, unsigned& size) const;
  bool contains(const void* p) const {
    unsigned size;
    return find(p, size);
  }
  // Whether the block at p, in use, can hold size caller bytes where it is.
  bool fitsInPlace(const void* p, unsigned size) const;
  // Records a new caller size for the block in use at p (one fitsInPlace accepted).
  void resize(const void* p, unsigned size);
  // Gives back the block in use at p (one find accepted). It is found no more at once, and made
  // again only after kHeldBlocks later releases.
  void release(const void* p);
  static constexpr unsigned kHeldBlocks = 4096;

  size_t blocks() const { return blocks_; }
  // Bytes of slabs the heap holds from the system, in use or kept for reuse.
  size_t mappedBytes() const { return chunks_.size() * kChunkBytes; }

 private:
  static constexpr unsigned kSlabShift = 16;
  static constexpr size_t kSlabBytes = size_t{1} << kSlabShift;
  static constexpr unsigned kChunkShift = 22;
  static constexpr size_t kChunkBytes = size_t{1} << kChunkShift;
  static constexpr unsigned kSlabsPerChunk = 1u << (kChunkShift - kSlabShift);
  static constexpr unsigned kStep = 16;
  static constexpr unsigned kClasses = (kLargestBlock + 8) / kStep;
  // The first caller's pointer of a slab: room for its header word, 16-byte aligned.
  static constexpr unsigned kFirstOffset = 16;

  struct Chunk;
  struct Slab {
    Chunk* chunk = nullptr;
    char* first = nullptr;     // the caller's pointer of block 0
    uint32_t stride = 0;       // 0: the slab serves no class
    uint32_t capacity = 0;
    uint32_t freeCount = 0;
    uint32_t fresh = 0;        // blocks from here on were never handed out
    uint32_t searchFrom = 0;   // no released block's bit lies in a word below this one
    uint16_t* sizes = nullptr; // caller size + 1 per block; 0 when free
    uint64_t* freeBits = nullptr;  // released blocks below fresh
    Slab* prevPartial = nullptr;
    Slab* nextPartial = nullptr;
    bool listed = false;       // on its class's list of slabs with free blocks
  };
  struct Chunk {
    uintptr_t number = 0;
    char* base = nullptr;
    unsigned slabsInUse = 0;
    Slab slabs[kSlabsPerChunk];
    Chunk* prevSpare = nullptr;  // on the list of chunks with unused slabs
    Chunk* nextSpare = nullptr;
    bool spareListed = false;
  };
  template <typename Node, Node* Node::*Prev, Node* Node::*Next, bool Node::*Listed>
  struct List;
  using PartialSlabs = List<Slab, &Slab::prevPartial, &Slab::nextPartial, &Slab::listed>;
  using SpareChunks = List<Chunk, &Chunk::prevSpare, &Chunk::nextSpare, &Chunk::spareListed>;
  struct SizeClass {
    Slab* current = nullptr;
    Slab* partial = nullptr;  // slabs with free blocks other than current
  };

  static unsigned classOf(unsigned size) { return (size + 8 + kStep - 1) / kStep - 1; }
  Slab* slabOf(const void* p) const;
  // The index of the block at p in its slab, or -1 when p starts no block of it.
  static long indexIn(const Slab& slab, const void* p);
  Slab* slabWithRoom(unsigned cls);
  Slab* startSlab(unsigned cls);
  void retireSlab(Slab* slab);
  void makeReusable(const void* p);
  Chunk* chunkWithRoom();
  Chunk* mapChunk();
  void unmapChunk(Chunk* chunk);
  void link(Slab*& head, Slab* slab);
  void unlink(Slab*& head, Slab* slab);
  void linkSpare(Chunk* chunk);
  void unlinkSpare(Chunk* chunk);


  const size_t keptEmptyChunks_;
  SizeClass classes_[kClasses];
  PageDirectory<Chunk> chunks_;
  size_t blocks_ = 0;
  Chunk* spareChunks_ = nullptr;  // chunks with an unused slab
  size_t emptyChunks_ = 0;        // chunks with no slab in use
  // Released blocks not yet reusable, oldest at heldNext_ once the ring is full.
  const void* held_[kHeldBlocks] = {};
  unsigned heldNext_ = 0;
};
