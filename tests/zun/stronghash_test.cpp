// Tests of the strong hashes: they follow equality, sharing a hash where objects are equal and
// telling apart what equality tells apart, so that no stored file can crowd unequal members together.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zun/date.h"
#include "zun/float.h"
#include "zun/heap.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/point.h"
#include "zun/qorexcep.h"
#include "zun/set.h"
#include "zun/str.h"
#include "zun/substring.h"

namespace {

std::vector<const Object*> walkOf(const Collection& c) {
  std::vector<const Object*> members;
  Iterator it(c);
  while (Object* ob = it.next()) members.push_back(ob);
  return members;
}

// Equal objects share the strong hash whatever the order their members came in (a set's slots
// differ when two members share a home) or the class the text is held in.
TEST(StrongHash, EqualObjectsShareIt) {
  // 1 and 32 share home 1 of the 32 slots: the one added first takes it.
  Integer one(1), thirtyTwo(32);
  Set oneFirst, thirtyTwoFirst;
  oneFirst.add(&one);
  oneFirst.add(&thirtyTwo);
  thirtyTwoFirst.add(&thirtyTwo);
  thirtyTwoFirst.add(&one);
  ASSERT_NE(walkOf(oneFirst), walkOf(thirtyTwoFirst));
  String text("xabcx"), part("abc");
  const SubString middle = text(1, 3);
  const struct {
    const char* what;
    const Object& one;
    const Object& other;
  } rows[] = {{"a set, its members in another slot order", oneFirst, thirtyTwoFirst},
              {"a part of a text, and the text it equals", middle, part}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(row.one.isEqual(row.other));
    EXPECT_EQ(row.one.strongHash(), row.other.strongHash());
  }
}

Float* floatOfBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return new Float(value);
}

// A number 7, the point (7, 0), the date (7, 0), an exception of code 7 and a float whose bits are
// 7 are never equal: a set of six such members had 5^6 unequal versions, all of one hash.
TEST(StrongHash, TheSameValueOfClassesNeverEqualDiffers) {
  std::vector<std::unique_ptr<Object>> values;
  values.emplace_back(new Integer(7));
  values.emplace_back(new Point(7, 0));
  values.emplace_back(new Date(7, 0));
  values.emplace_back(new QorException(7, "", 0));
  values.emplace_back(floatOfBits(7));
  for (size_t i = 0; i < values.size(); ++i)
    for (size_t j = i + 1; j < values.size(); ++j) {
      SCOPED_TRACE(std::string(values[i]->className()) + " and " + values[j]->className());
      ASSERT_FALSE(values[i]->isEqual(*values[j]));
      EXPECT_NE(values[i]->strongHash(), values[j]->strongHash());
    }
}

// Heaps in arrival order compare their members in that order: re-orderings of one list are
// unequal heaps, and hash apart; the same order hashes alike.
TEST(StrongHash, AHeapHashesItsMembersInTheOrderItsEqualityComparesThem) {
  Integer one(1), two(2), three(3);
  const auto fifoOf = [](std::vector<Object*> members) {
    auto heap = std::make_unique<Heap>(0);
    for (Object* ob : members) heap->add(ob);
    return heap;
  };
  const auto ascending = fifoOf({&one, &two, &three}), descending = fifoOf({&three, &two, &one}),
             again = fifoOf({&one, &two, &three});
  ASSERT_FALSE(ascending->isEqual(*descending));
  EXPECT_NE(ascending->strongHash(), descending->strongHash());
  ASSERT_TRUE(ascending->isEqual(*again));
  EXPECT_EQ(ascending->strongHash(), again->strongHash());
  const auto smallestFirst = std::make_unique<Heap>(1), smallestFirstToo = std::make_unique<Heap>(1);
  for (Object* ob : {&three, &one, &two}) smallestFirst->add(ob);
  for (Object* ob : {&two, &three, &one}) smallestFirstToo->add(ob);
  ASSERT_TRUE(smallestFirst->isEqual(*smallestFirstToo));
  EXPECT_EQ(smallestFirst->strongHash(), smallestFirstToo->strongHash());
}

// Two sets that each hold themselves beside 7 are unequal: the set met again inside itself hashes
// as itself, where as 0 every such set hashed alike.
TEST(StrongHash, SetsHoldingThemselvesAreToldApart) {
  Integer seven(7);
  Set first, second;
  for (Set* set : {&first, &second}) {
    set->add(set);
    set->add(&seven);
  }
  ASSERT_FALSE(first.isEqual(second));
  EXPECT_NE(first.strongHash(), second.strongHash());
  EXPECT_EQ(first.strongHash(), first.strongHash());
}

}  // namespace
