// Tests of the keyed hash that indexes what stored files fill.
#include "zun/keyedhash.h"

#include <gtest/gtest.h>

#include <string_view>

// An empty text may point at no bytes at all; it is hashed without reading any (a lock holding an
// empty text once passed a null pointer on to memcpy).
TEST(KeyedHash, AnEmptyTextWithNoBytesHashesAsAnyEmptyText) {
  EXPECT_EQ(keyedHash(nullptr, 0), keyedHash("", 0));
  EXPECT_EQ(KeyedTextHash{}(std::string_view()), KeyedTextHash{}(std::string_view("")));
  EXPECT_NE(KeyedTextHash{}(std::string_view("a")), KeyedTextHash{}(std::string_view()));
}
