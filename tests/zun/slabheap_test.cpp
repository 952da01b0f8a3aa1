// The small-block heap: blocks of every size class found with their sizes, room for the guards,
// nothing found where no block starts, released blocks held back then reused, resizing in place,
// and emptied chunks past the kept ones given back.
#include "zun/slabheap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

TEST(SlabHeapTest, BlocksOfEverySizeAreAlignedDistinctAndFound) {
  auto heap = std::make_unique<SlabHeap>();
  std::vector<std::pair<char*, unsigned>> blocks;
  for (unsigned size = 0; size <= SlabHeap::kLargestBlock; ++size)
    for (int copies = 0; copies < 3; ++copies) blocks.emplace_back(static_cast<char*>(heap->allocate(size)), size);
  EXPECT_EQ(heap->blocks(), blocks.size());
  // Each block's guard bytes (4 before, 4 after) are its own: filling them with its own mark
  // must leave every other block's marks intact.
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto [p, size] = blocks[i];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    std::memset(p - 4, static_cast<int>(i % 251), size + 8);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto [p, size] = blocks[i];
    const std::vector<char> expected(size + 8, static_cast<char>(i % 251));
    EXPECT_EQ(std::memcmp(p - 4, expected.data(), size + 8), 0) << "block " << i << " of size " << size;
    unsigned found = ~0u;
    ASSERT_TRUE(heap->find(p, found));
    EXPECT_EQ(found, size);
    EXPECT_FALSE(heap->contains(p + 8)) << "inside a block";
    EXPECT_FALSE(heap->contains(p - 8)) << "before a block";
  }
  int local = 0;
  EXPECT_FALSE(heap->contains(&local));
  EXPECT_FALSE(heap->contains(nullptr));
  for (const auto& [p, size] : blocks) heap->release(p);
  EXPECT_EQ(heap->blocks(), 0u);
  EXPECT_FALSE(heap->contains(blocks.front().first));
}

TEST(SlabHeapTest, ReleasedBlocksAreHeldBackThenReusedBeforeNewMemory) {
  auto heap = std::make_unique<SlabHeap>();
  const size_t held = SlabHeap::kHeldBlocks;
  std::vector<void*> blocks;
  for (size_t i = 0; i < 6 * held; ++i) blocks.push_back(heap->allocate(40));
  const size_t mapped = heap->mappedBytes();
  // Every third goes, in order: none of them is found, the rest still are.
  std::vector<void*> released;
  for (size_t i = 0; i < blocks.size(); i += 3) {
    heap->release(blocks[i]);
    released.push_back(blocks[i]);
  }
  const std::set<void*> gone(released.begin(), released.end());
  for (void* p : blocks) EXPECT_EQ(heap->contains(p), gone.count(p) == 0);
  // The latest releases are held back; the earlier ones are all taken again before the heap
  // asks the system for more.
  const std::set<void*> reusable(released.begin(), released.end() - held);
  const std::set<void*> heldBack(released.end() - held, released.end());
  std::set<void*> again;
  while (again.size() < reusable.size() && heap->mappedBytes() == mapped) {
    void* p = heap->allocate(40);
    EXPECT_EQ(heldBack.count(p), 0u);
    if (reusable.count(p)) again.insert(p);
  }
  EXPECT_EQ(again, reusable);
  EXPECT_EQ(heap->mappedBytes(), mapped);
}

TEST(SlabHeapTest, ResizingStaysInPlaceOnlyWithinItsSizeClass) {
  auto heap = std::make_unique<SlabHeap>();
  void* p = heap->allocate(20);  // a 32-byte class: 20 + 8 guard bytes
  EXPECT_TRUE(heap->fitsInPlace(p, 24));
  EXPECT_TRUE(heap->fitsInPlace(p, 9));
  EXPECT_FALSE(heap->fitsInPlace(p, 25));
  EXPECT_FALSE(heap->fitsInPlace(p, 8));
  EXPECT_FALSE(heap->fitsInPlace(p, SlabHeap::kLargestBlock + 1));
  heap->resize(p, 24);
  unsigned size = 0;
  ASSERT_TRUE(heap->find(p, size));
  EXPECT_EQ(size, 24u);
  heap->release(p);
}

TEST(SlabHeapTest, EmptiedChunksPastTheKeptOnesGoBackToTheSystem) {
  auto heap = std::make_unique<SlabHeap>(2);
  std::vector<void*> blocks;
  // About 40 MB of 1 KB blocks: ten chunks.
  for (int i = 0; i < 40000; ++i) blocks.push_back(heap->allocate(1000));
  const size_t mapped = heap->mappedBytes();
  EXPECT_GE(mapped, size_t{40} << 20);
  for (void* p : blocks) heap->release(p);
  // The blocks held back are released in turn by as many others of another size.
  std::vector<void*> small;
  for (unsigned i = 0; i < SlabHeap::kHeldBlocks; ++i) small.push_back(heap->allocate(8));
  for (void* p : small) heap->release(p);
  EXPECT_LE(heap->mappedBytes(), size_t{16} << 20) << "kept: two emptied chunks and the current ones";
  // The heap serves again after giving chunks back.
  blocks.clear();
  for (int i = 0; i < 40000; ++i) blocks.push_back(heap->allocate(1000));
  for (void* p : blocks) EXPECT_TRUE(heap->contains(p));
  EXPECT_EQ(heap->mappedBytes(), mapped);
  for (void* p : blocks) heap->release(p);
}

}  // namespace
