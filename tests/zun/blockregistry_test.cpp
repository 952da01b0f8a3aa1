// The live-block registry: sizes found again through the growth of its directory and the
// release and reuse of its regions, nothing found at addresses that start no block.
#include "zun/blockregistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The n-th 16-byte step above the lowest regions, where no heap lies.
const void* addressOf(uintptr_t n) { return reinterpret_cast<const void*>((n + (uintptr_t{1} << 20)) * 16); }

TEST(BlockRegistryTest, SizesStayFoundThroughGrowthReleaseAndReuse) {
  auto registry = std::make_unique<BlockRegistry>();
  // Neighbouring blocks, and blocks one to a region far apart: the directory grows past its
  // first size and its probe runs are broken up by releases.
  std::vector<uintptr_t> keys;
  for (uintptr_t i = 1; i <= 20000; ++i) keys.push_back(i);
  for (uintptr_t i = 1; i <= 3000; ++i) keys.push_back((uintptr_t{1} << 30) + i * 4096);
  for (size_t i = 0; i < keys.size(); ++i) registry->set(addressOf(keys[i]), static_cast<unsigned>(i));
  ASSERT_EQ(registry->size(), keys.size());

  // Every other block goes, which empties and releases every second far region.
  for (size_t i = 0; i < keys.size(); i += 2) registry->erase(addressOf(keys[i]));
  registry->erase(addressOf(keys[0]));
  EXPECT_EQ(registry->size(), keys.size() / 2);
  for (size_t i = 0; i < keys.size(); ++i) {
    unsigned size = 0;
    EXPECT_EQ(registry->find(addressOf(keys[i]), size), i % 2 == 1) << i;
    if (i % 2 == 1) {
      EXPECT_EQ(size, i);
    }
  }
  // A region released and taken again holds no stale size.
  registry->set(addressOf(keys[20000]), 5u);
  EXPECT_TRUE(registry->contains(addressOf(keys[20000])));
  EXPECT_FALSE(registry->contains(addressOf(keys[20000] + 1)));

  const struct {
    const void* p;
    unsigned size;
  } extremes[] = {{addressOf(1), 0u}, {addressOf(2), 0xFFFFFFF6u}};
  for (const auto& e : extremes) {
    registry->set(e.p, e.size);
    unsigned size = 1;
    ASSERT_TRUE(registry->find(e.p, size));
    EXPECT_EQ(size, e.size);
  }
  unsigned size = 0;
  EXPECT_FALSE(registry->find(reinterpret_cast<const char*>(addressOf(1)) + 8, size));
  EXPECT_FALSE(registry->find(nullptr, size));
  EXPECT_FALSE(registry->find(addressOf(uintptr_t{1} << 40), size));
}

}  // namespace
