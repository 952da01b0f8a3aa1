// The address table behind the live-block registry: entries survive growth past sizes that are
// not powers of two, and deletion keeps every probe run whole, including runs that wrap from the
// last slot to the first.
#include "zun/addresstable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const void* addressOf(uintptr_t n) { return reinterpret_cast<const void*>(n * 16); }

TEST(AddressTableTest, EntriesStayFoundThroughGrowthAndDeletion) {
  AddressTable<unsigned> table;
  // Neighbouring 16-byte blocks and blocks far apart, as a heap hands them out.
  std::vector<uintptr_t> keys;
  for (uintptr_t i = 1; i <= 20000; ++i) keys.push_back(i);
  for (uintptr_t i = 1; i <= 20000; ++i) keys.push_back((uintptr_t{1} << 30) + i * 4096);
  for (size_t i = 0; i < keys.size(); ++i) table.set(addressOf(keys[i]), static_cast<unsigned>(i));
  ASSERT_EQ(table.size(), keys.size());

  // Every other entry goes: each deletion shifts later members of its run back.
  for (size_t i = 0; i < keys.size(); i += 2) EXPECT_TRUE(table.erase(addressOf(keys[i])));
  EXPECT_FALSE(table.erase(addressOf(keys[0])));
  EXPECT_EQ(table.size(), keys.size() / 2);
  for (size_t i = 0; i < keys.size(); ++i) {
    const unsigned* found = table.find(addressOf(keys[i]));
    if (i % 2 == 0) {
      EXPECT_EQ(found, nullptr) << i;
    } else {
      ASSERT_NE(found, nullptr) << i;
      EXPECT_EQ(*found, i);
    }
  }
  // Setting a present key replaces its value without counting it twice.
  table.set(addressOf(keys[1]), 7u);
  EXPECT_EQ(*table.find(addressOf(keys[1])), 7u);
  EXPECT_EQ(table.size(), keys.size() / 2);
}

}  // namespace
