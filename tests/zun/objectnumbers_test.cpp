// The store's table of object numbers: numbers found again through the growth of its directory,
// for neighbouring objects 16 and 24 bytes apart and for objects one to a page far apart; an
// object entered twice keeps its first number; nothing found where no object was entered.
#include "zun/objectnumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

const Object* at(uintptr_t address) { return reinterpret_cast<const Object*>(address); }

TEST(ObjectNumbersTest, NumbersStayFoundThroughGrowth) {
  auto numbers = std::make_unique<ObjectNumbers>();
  std::vector<uintptr_t> addresses;
  // Heap objects 16 bytes apart, objects embedded 24 bytes apart, and far pages.
  for (uintptr_t i = 0; i < 30000; ++i) addresses.push_back(0x10000000 + i * 16);
  for (uintptr_t i = 0; i < 3000; ++i) addresses.push_back(0x30000008 + i * 24);
  for (uintptr_t i = 0; i < 3000; ++i) addresses.push_back((uintptr_t{1} << 40) + i * 4096 * 7);
  for (size_t i = 0; i < addresses.size(); ++i) numbers->enter(at(addresses[i]), static_cast<int>(i));
  EXPECT_EQ(numbers->size(), addresses.size());
  numbers->enter(at(addresses[5]), 999999);
  EXPECT_EQ(numbers->size(), addresses.size());
  for (size_t i = 0; i < addresses.size(); ++i) ASSERT_EQ(numbers->find(at(addresses[i])), static_cast<int>(i)) << i;
  EXPECT_EQ(numbers->find(at(0x20000000)), -1);
  EXPECT_EQ(numbers->find(at(0x10000000 + 30000 * 16)), -1) << "the step past the last entered";
  EXPECT_EQ(numbers->find(nullptr), -1);
  EXPECT_EQ(ObjectNumbers().find(at(0x10000000)), -1) << "an empty table";
}

}  // namespace
