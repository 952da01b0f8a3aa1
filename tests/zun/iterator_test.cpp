// Iterator: the end of a walk, reset, nil as an element, printing, copies and the deep copy.
#include <gtest/gtest.h>

#include <sstream>

#include "counted.h"
#include "raised.h"
#include "zun/arrayob.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/orderedc.h"

namespace {

// The element nil is a real object, so a loop over next() must test for nullptr; a test for nil
// would stop this walk before it reached a.
TEST(Iterator, TheWalkEndsOnlyAtANullPointer) {
  OrderedCltn empty;
  Iterator none(empty);
  EXPECT_EQ(none.next(), nullptr);
  EXPECT_EQ(none.count(), 0u);

  Counted a(1);
  OrderedCltn c;
  c.add(nil);
  c.add(&a);
  Iterator it(c);
  EXPECT_EQ(it.next(), nil);
  EXPECT_EQ(it.next(), &a);
  EXPECT_EQ(it.next(), nullptr);
  EXPECT_EQ(it.next(), nullptr);
  // Running past the end leaves no current element, and further calls of next() keep giving
  // nullptr until reset().
  EXPECT_EQ(it.current(), nullptr);
  it.reset();
  EXPECT_EQ(it.count(), 0u);
  EXPECT_EQ(it.next(), nil);
}

TEST(Iterator, PrintedFormEqualityAndCopies) {
  Counted a(1), b(2), c(3);
  OrderedCltn cltn;
  for (Object* ob : {&a, &b, &c}) cltn.add(ob);
  Iterator it(cltn);
  for (int i = 0; i < 3; ++i) it.next();
  std::ostringstream out;
  out << it;
  // After three calls of next() the last element taken is at index 2 while the count is 3.
  EXPECT_EQ(out.str(), "Iterator(OrderedCltn[2]#3)");

  it.reset();
  it.next();
  Iterator copy(it);
  EXPECT_TRUE(copy.isEqual(it));
  EXPECT_EQ(copy.hashValue(), it.hashValue());
  EXPECT_EQ(copy.next(), &b);
  // Each iterator keeps its own position: moving the copy to b makes the two unequal, and the
  // original still has b ahead of it.
  EXPECT_FALSE(copy.isEqual(it));
  EXPECT_EQ(it.next(), &b);
}

TEST(Iterator, DeepCopyWalksACopyOfTheSequenceFromTheSamePlace) {
  CountedScope scope;
  OrderedCltn cltn;
  for (int i = 0; i < 3; ++i) cltn.add(new Counted(i));
  Iterator it(cltn);
  it.next();
  it.next();
  Iterator* copy = static_cast<Iterator*>(it.deepCopy());
  const Collection& copied = copy->collection();
  EXPECT_NE(&copied, &cltn);
  EXPECT_TRUE(copied.isEqual(cltn));
  EXPECT_EQ(copy->count(), 2u);
  EXPECT_TRUE(copy->current()->isEqual(*cltn.at(1)));
  EXPECT_NE(copy->current(), cltn.at(1));
  EXPECT_TRUE(copy->next()->isEqual(*cltn.at(2)));
  // The copied sequence is reached only through the copied iterator, so it and its elements are
  // destroyed first.
  const_cast<Collection&>(copied).destroyDeep();
  delete copy;
  cltn.deleteContents();
  EXPECT_EQ(scope.liveSince(), 0);

  ArrayOb array(2);
  Iterator overArray(array);
  // Deepening needs a SeqCltn, so an iterator over an ArrayOb can be built but not deepened.
  EXPECT_EQ(raisedBy([&] { overArray.deepenCopy(); }).message,
            "[BADCLASS] Invalid object class: expected SeqCltn, was ArrayOb");
}

}  // namespace
