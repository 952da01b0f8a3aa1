// The guarded allocator: guards, misuse reports, totals, and deleting the nil object.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "raised.h"
#include "zun/myalloc.h"
#include "zun/nil.h"

namespace {

std::string hexOf(const void* p) {
  char text[32];
  // The text must match the allocator's messages character for character: at least eight hex
  // digits after the prefix, so 0x1234 becomes 0x00001234.
  std::snprintf(text, sizeof text, "%#8.08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return text;
}

TEST(GuardedAllocator, TotalsCountEightGuardBytesPerBlock) {
  const unsigned before = totalAllocated();
  void* a = myalloc(10);
  void* empty = myalloc(0);
  // The blocks cost 10 + 8 = 18 and 0 + 8 = 8 bytes. A request for no bytes still gives a real
  // block that must be freed.
  EXPECT_EQ(totalAllocated(), before + 18 + 8);
  EXPECT_EQ(blockSize(a), 10u);
  EXPECT_EQ(blockSize(empty), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  myfree(a);
  myfree(empty);
  EXPECT_EQ(totalAllocated(), before);
}

TEST(GuardedAllocator, OverrunByOneByteIsCorruptedMemoryOnRelease) {
  char* p = static_cast<char*>(myalloc(8));
  // Index 8 is the first byte past the eight requested, so the write lands in the guard.
  p[8] = 'x';
  const Raised r = raisedBy([&] { myfree(p); });
  EXPECT_EQ(r.code, BADPTR);
  EXPECT_EQ(r.message, "[BADPTR] myfree(" + hexOf(p) + "): failed: corrupted memory");
  // The refused myfree() has not released the block, so it is given back here by the call that
  // does not complain.
  releaseBlockQuietly(p);
}

TEST(GuardedAllocator, MisuseReports) {
  void* p = myalloc(8);
  EXPECT_EQ(raisedBy([&] { checkBlock(p, "x", 10); }).message,
            "[BADPTR] x(" + hexOf(p) + "): failed: pointer has size 8, requested 10 bytes.");
  EXPECT_FALSE(raisedBy([&] { checkBlock(p, "x", 8); }).thrown);
  myfree(p);
  EXPECT_EQ(raisedBy([&] { myfree(p); }).message, "[BADPTR] myfree(" + hexOf(p) + "): failed: deallocated pointer");
  EXPECT_EQ(raisedBy([] { myfree(nullptr); }).message, "[BADPTR] myfree(failed: NULL pointer): ");
}

// The allocator remembers the last 4096 releases; a release of a block released before them
// is reported as unknown memory.
TEST(GuardedAllocator, OnlyRecentReleasesAreNamedDeallocated) {
  void* p = myalloc(8);
  std::vector<void*> later;
  // These blocks are allocated while p is still held, so none of them can have its address.
  for (int i = 0; i < 4096; ++i) later.push_back(myalloc(8));
  myfree(p);
  // The loop stops one block short: p and 4095 others make 4096 remembered releases, with p the
  // oldest. Releasing the last block pushes p out, and the same misuse gets the other message.
  for (size_t i = 0; i + 1 < later.size(); ++i) myfree(later[i]);
  EXPECT_EQ(raisedBy([&] { myfree(p); }).message, "[BADPTR] myfree(" + hexOf(p) + "): failed: deallocated pointer");
  myfree(later.back());
  EXPECT_EQ(raisedBy([&] { myfree(p); }).message, "[BADPTR] myfree(" + hexOf(p) + "): failed: corrupted memory");
}

TEST(GuardedAllocator, ReallocKeepsContentsAndTotals) {
  const unsigned before = totalAllocated();
  char* p = static_cast<char*>(myalloc(4));
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(myrealloc(p, 5000));
  EXPECT_STREQ(p, "abc");
  // The total counts only the new size, 5000 + 8 = 5008; the old block's 12 bytes are gone from
  // it.
  EXPECT_EQ(totalAllocated(), before + 5008);
  myfree(p);
  EXPECT_EQ(totalAllocated(), before);
}

TEST(GuardedAllocator, SizesThatDoNotFitThirtyTwoBitsAreOutOfMemory) {
  // The guards bring 4294967295 to 4294967303, which the message shows unwrapped.
  const Raised huge = raisedBy([] { myalloc(0xFFFFFFFFu); });
  EXPECT_EQ(huge.message, "[BADPTR] myalloc(last request size = 4294967303\n): out of memory: available 0 bytes\n");
  // The product is 2 to the power 32, which would wrap to 0 in 32 bits and pass for a tiny
  // request.
  EXPECT_EQ(raisedBy([] { myCalloc(0x10000u, 0x10000u); }).code, BADPTR);
  void* p = myCalloc(4, 4);
  EXPECT_EQ(std::memcmp(p, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  // Adding 8 to 4294967290 passes the 32-bit limit too. The assignment does not happen when the
  // call raises, so p still names the old block.
  EXPECT_EQ(raisedBy([&] { p = myrealloc(p, 0xFFFFFFFAu); }).code, BADPTR);
  // A refused reallocation leaves the caller's block sound.
  EXPECT_FALSE(raisedBy([&] { checkBlock(p, "after", 16); }).thrown);
  myfree(p);
}

TEST(GuardedAllocator, DeletingNilIsAWarningAndNilStaysUsable) {
  Object* shared = nil;
  const Raised r = raisedBy([&] { delete shared; });
  EXPECT_EQ(r.code, DELETENIL);
  EXPECT_EQ(r.severity, WARNING_SEVERITY);
  EXPECT_TRUE(validObject(nil));
  EXPECT_TRUE(nil->isMemberOf(class_Nil));
  EXPECT_STREQ(nil->toText(), "NIL");
}

TEST(NilObject, EqualityHashAndPrinting) {
  Object* other = class_Nil.create();
  // Equality is not symmetric here: a second Nil object equals nil, but nil equals only itself,
  // although compare() gives 0 for the two.
  EXPECT_TRUE(other->isEqual(*nil));
  EXPECT_FALSE(nil->isEqual(*other));
  EXPECT_TRUE(nil->isEqual(*nil));
  EXPECT_EQ(nil->hashValue(), 0u);
  EXPECT_EQ(nil->compare(*other), 0);
  // A class object is no Nil, so ordering nil against it is refused.
  EXPECT_EQ(raisedBy([&] { nil->compare(class_Nil); }).code, BADARGSPM);
  delete other;
}

}  // namespace
