// Stored forms of the collections: the files' own layout, round trips and damaged sizes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>

#include "raised.h"
#include "zun/arrayob.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/sortedcl.h"
#include "zun/stack.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/unsarray.h"

namespace {

// Stores collections and compares the text with the exact expected layout, then reads it back and
// checks that contents, order and shared elements survived. stored and readBack form the text
// route, and binaryRoundTrip takes the binary form through a pipe. Reading creates new elements,
// so each test frees the copy's elements as well as its own. The last test feeds damaged sizes to
// the reader and expects an error text for each.
std::string stored(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

Object* readBack(const std::string& text, const char* expected) {
  std::istringstream in(text);
  return readText(in, expected);
}

// Stores in the binary form and reads the bytes back.
Object* binaryRoundTrip(const Object& ob) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  storeBinary(&fds[1], ob);
  // Closing the write end first lets the reader meet end of file instead of waiting. Nothing reads
  // while storeBinary writes, so the stored form has to fit in the pipe's buffer.
  close(fds[1]);
  Object* back = readBinary(&fds[0], ob.className());
  close(fds[0]);
  return back;
}

// Deletes a collection and its elements.
void destroyAll(Object* ob) { ob->destroyDeep(); }

TEST(CollectionStorage, TheWorkedExampleByteForByte) {
  OrderedCltn c;
  c.add(new String("ab"));
  c.add(new String("c"));
  // 16 is the capacity and 2 the number of elements. The class name String is spelled out for the
  // first string, and the second refers to it as #2.
  EXPECT_EQ(stored(c), ":OrderedCltn.4369{16 2:String.17{2 3 \"ab\"}\n#2{1 2 \"c\"}\n}\n");
  String* shared = new String("s");
  OrderedCltn twice;
  twice.add(shared);
  twice.add(shared);
  // The second mention of the same object is the reference @2, not another copy.
  EXPECT_EQ(stored(twice), ":OrderedCltn.4369{16 2:String.17{1 2 \"s\"}\n@2 }\n");
  c.deleteContents();
  // The string sits in twice two times but is one object, so it is deleted here once.
  delete shared;
  EXPECT_EQ(stored(OrderedCltn()), ":OrderedCltn.4369{16 0}\n");
}

TEST(CollectionStorage, NestedCollectionsRoundTripInBothForms) {
  OrderedCltn outer;
  OrderedCltn* inner = new OrderedCltn(4);
  inner->add(new Integer(7));
  inner->add(nil);
  outer.add(inner);
  outer.add(new String("x"));
  // Holding inner a second time makes the stored form refer back to it, and the nil inside it
  // tests the empty reference.
  outer.add(inner);
  const std::string text = stored(outer);
  Object* back = readBack(text, "OrderedCltn");
  EXPECT_TRUE(back->isEqual(outer));
  EXPECT_EQ(stored(*back), text);
  OrderedCltn* copy = QOR_CAST(OrderedCltn, back);
  // Both positions must give one object, not two equal ones.
  EXPECT_EQ(copy->at(0), copy->at(2));
  Object* binary = binaryRoundTrip(outer);
  EXPECT_TRUE(binary->isEqual(outer));
  for (Object* graph : {back, binary}) {
    OrderedCltn* c = QOR_CAST(OrderedCltn, graph);
    // Takes off the second mention of inner before everything is destroyed.
    c->removeLast();
    destroyAll(graph);
  }
  outer.removeLast();
  outer.destroyContents();
}

// Swaps the operands of compare, so larger elements rank first.
int descending(Object* const* a, Object* const* b) { return (*b)->compare(**a); }

TEST(CollectionStorage, SortedCollectionsComeBackInStoredOrderWithTheDefaultComparator) {
  SortedCltn sorted(descending);
  for (int v : {1, 3, 2}) sorted.add(new Integer(v));
  Object* back = readBack(stored(sorted), "SortedCltn");
  SortedCltn* copy = QOR_CAST(SortedCltn, back);
  // The stored order was 3, 2, 1, and reading does not sort it again.
  EXPECT_EQ(QOR_CAST(Integer, copy->at(0))->value(), 3);
  copy->add(new Integer(0));
  // The comparator is not stored. The default one ranks 0 below 3 and puts it in front, where
  // descending would have put it last.
  EXPECT_EQ(QOR_CAST(Integer, copy->at(0))->value(), 0);
  destroyAll(back);
  sorted.deleteContents();
}

TEST(CollectionStorage, StacksReadBackEqualToTheStoredOnes) {
  Stack stack(4, 0);
  for (int v : {1, 2, 3}) stack.push(new Integer(v));
  const std::string text = stored(stack);
  // Elements are written from the top down: 3, 2, 1.
  EXPECT_EQ(text, ":Stack.69905{4 3:Integer.17{3 }\n#2{2 }\n#2{1 }\n 0}\n");
  Object* back = readBack(text, "Stack");
  Stack* copy = QOR_CAST(Stack, back);
  EXPECT_TRUE(copy->isEqual(stack));
  EXPECT_EQ(QOR_CAST(Integer, copy->top())->value(), 3);
  // Three of four places are taken, so the first push fits and the second must raise, which shows
  // that the limit was read back too.
  EXPECT_EQ(raisedBy([&] { for (int i = 0; i < 2; ++i) copy->push(nil); }).code, STACKFULL);
  Object* binary = binaryRoundTrip(stack);
  EXPECT_TRUE(binary->isEqual(stack));
  for (Object* c : {back, binary}) {
    QOR_CAST(Stack, c)->removeAll(OrderedCltn());
    destroyAll(c);
  }
  stack.deleteContents();
}

TEST(CollectionStorage, ArraysAndEmptySlots) {
  ArrayOb array(2);
  array[0] = new Integer(5);
  // The slot that was not filled holds nil and is written as @0.
  EXPECT_EQ(stored(array), ":ArrayOb.273{2:Integer.17{5 }\n@0 }\n");
  Object* back = readBack(stored(array), "ArrayOb");
  EXPECT_TRUE(back->isEqual(array));
  destroyAll(back);
  array.deleteContents();

  // The last value is beyond the range of a 32-bit signed int, so it comes back right only if read
  // as unsigned.
  const unsigned values[] = {4, 0, 4000000000u};
  UnsArray numbers(values, 3);
  EXPECT_EQ(stored(numbers), ":UnsArray.17{3 4 0 4000000000 }\n");
  Object* numbersBack = readBack(stored(numbers), "UnsArray");
  EXPECT_TRUE(numbersBack->isEqual(numbers));
  delete numbersBack;
  Object* binaryNumbers = binaryRoundTrip(numbers);
  EXPECT_TRUE(binaryNumbers->isEqual(numbers));
  delete binaryNumbers;
}

TEST(CollectionStorage, IteratorsStandWhereTheyStood) {
  OrderedCltn c;
  for (int v : {1, 2, 3}) c.add(new Integer(v));
  Iterator it(c);
  it.next();
  it.next();
  Object* back = readBack(stored(it), "Iterator");
  Iterator* copy = QOR_CAST(Iterator, back);
  // Two steps were taken before storing, so the copy stands on 2 and its next element is 3.
  EXPECT_EQ(copy->count(), 2u);
  EXPECT_EQ(QOR_CAST(Integer, copy->current())->value(), 2);
  EXPECT_EQ(QOR_CAST(Integer, copy->next())->value(), 3);
  // Taken before the iterator goes, because deleting an iterator leaves its collection alive and
  // the copy would be lost.
  const Collection& readCollection = copy->collection();
  delete back;
  const_cast<Collection&>(readCollection).destroyDeep();
  c.deleteContents();

  ArrayOb notASequence(1);
  Iterator overArray(notASequence);
  // An iterator can be made over an array, but storing it demands a sequence.
  EXPECT_EQ(raisedBy([&] { stored(overArray); }).message, "[BADCLASS] Invalid object class: expected SeqCltn, was ArrayOb");
}

TEST(CollectionStorage, DamagedSizesAreReadErrors) {
  const struct {
    const char* text;
    std::string message;
  } rows[] = {
      {":OrderedCltn.4369{16 -5}", "[RDSYNERR] Syntax error on input stream: expected a size, was -5 ..."},
      {":ArrayOb.273{-1}", "[RDSYNERR] Syntax error on input stream: expected a size, was -1 ..."},
      {":OrderedCltn.4369{99999999999 0}", "[RDSYNERR] Syntax error on input stream: expected a size, was 99999999999 ..."},
      {":OrderedCltn.4369{16 1000000}", "[RDSYNERR] Syntax error on input stream: expected :, # or @, was } ..."},
      {":ArrayOb.273{2000000000 @0 ", "[RDEOF] Premature EOF encountered on input stream"},
  };
  for (const auto& row : rows) {
    String error;
    // tryReadText answers nil and puts the message in error instead of raising. The count of
    // 1000000 passes as a size and fails only where the first element should stand.
    EXPECT_EQ(tryReadText(error, row.text, ""), nil);
    EXPECT_EQ(std::string(error.chars()), row.message) << row.text;
  }
  // A large stored capacity is only a hint: nothing is allocated for it up front.
  Object* hinted = readBack(":OrderedCltn.4369{2000000000 1@0 }\n", "OrderedCltn");
  // The stored capacity was 2000000000, yet the one element arrives and the capacity stays modest.
  EXPECT_LT(hinted->capacity(), 100000u);
  EXPECT_EQ(hinted->size(), 1u);
  delete hinted;
}

}  // namespace
