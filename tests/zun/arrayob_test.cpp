// ArrayOb and UnsArray: slots and nil, growth, the slot walk, equality, sorting and values.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "zun/arrayob.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/orderedc.h"
#include "zun/str.h"
#include "zun/unsarray.h"

namespace {

// Copies every slot, zeros included, so a comparison also checks the size.
std::vector<unsigned> values(const UnsArray& a) { return std::vector<unsigned>(a.data(), a.data() + a.size()); }

// The size counts slots, not elements. An add with no nil slot left grows the array: from 0 slots
// it goes to 32, one taken and 31 nil. With a nil slot in the middle, add fills that one and the
// size stays 3.
TEST(ArrayOb, EmptySlotsAreNilAndAddFillsTheFirstOne) {
  Counted a(1), b(2), c(3);
  ArrayOb none(0);
  EXPECT_EQ(none.capacity(), 0u);
  EXPECT_TRUE(walk(none).empty());
  none.add(&a);
  EXPECT_EQ(none.size(), 32u);
  EXPECT_EQ(none[0], &a);
  EXPECT_EQ(none.occurrencesOf(*nil), 31u);

  ArrayOb three(3);
  three[0] = &a;
  three[2] = &b;
  three.add(&c);
  EXPECT_EQ(three[1], &c);
  three[1] = nil;
  EXPECT_EQ(walk(three), (std::vector<Object*>{&a, nil, &b}));
}

TEST(ArrayOb, TheWalkVisitsEverySlotWhateverChangesDuringIt) {
  Counted a(1), b(2), c(3);
  ArrayOb array(3);
  array[0] = &a;
  array[2] = &b;
  std::vector<Object*> seen;
  Iterator it(array);
  // nil is a real object and not a null pointer, so the loop goes on over empty slots and ends
  // only when next() answers null. Removing a leaves nil in its slot without moving the others,
  // and b is replaced before the walk reaches slot 2, so c is seen there.
  while (Object* p = it.next()) {
    seen.push_back(p);
    if (p == &a) array.removeSame(a);
    if (p == nil) array.replaceSame(b, &c);
  }
  EXPECT_EQ(seen, (std::vector<Object*>{&a, nil, &c}));
}

TEST(ArrayOb, ReSizeDropsAndAddsSlotsWithoutDeleting) {
  CountedScope scope;
  std::vector<Object*> all;
  ArrayOb array(5);
  for (int i = 0; i < 5; ++i) all.push_back(array[i] = new Counted(i));
  array.reSize(2);
  EXPECT_EQ(walk(array), (std::vector<Object*>{all[0], all[1]}));
  // The three elements dropped by the shrink do not come back: the slots regained are nil.
  array.reSize(5);
  EXPECT_EQ(walk(array), (std::vector<Object*>{all[0], all[1], nil, nil, nil}));
  array.reSize(0);
  EXPECT_EQ(array.size(), 0u);
  array.reSize(2);
  EXPECT_EQ(walk(array), (std::vector<Object*>{nil, nil}));
  // All five objects are still alive, the dropped ones too, so the test deletes them through its
  // own list.
  EXPECT_EQ(scope.liveSince(), 5);
  for (Object* ob : all) delete ob;
}

// A grown block is set to nil a step at a time as the size reaches it: whether the size grows
// within the block, beyond it, after shrinking or after the block shrank, every slot it takes in
// is nil.
TEST(ArrayOb, EverySlotTheSizeTakesInIsNil) {
  Counted first(1);
  ArrayOb array(1500);
  array[0] = &first;
  // Stops at the first wrong slot, so a failure gives one message and not thousands.
  auto expectOnlyFirst = [&](const char* step) {
    const std::vector<Object*> slots = walk(array);
    ASSERT_EQ(slots.size(), array.size()) << step;
    EXPECT_EQ(slots[0], &first) << step;
    for (size_t i = 1; i < slots.size(); ++i)
      if (slots[i] != nil) {
        ADD_FAILURE() << step << ": slot " << i << " of " << slots.size() << " is not nil";
        return;
      }
  };
  array.reSize(1600);
  expectOnlyFirst("beyond the block");
  ASSERT_TRUE(array.growWithinBlock(2600));
  expectOnlyFirst("within the block, past the slots set so far");
  // A mark in the last slot: after the shrink to 1550 and the growth to 2900, slot 2599 must be
  // nil again and not hold this old pointer.
  array[2599] = &first;
  array.reSize(1550);
  array.reSize(2900);
  expectOnlyFirst("shrunk, then grown within the block");
  array.reSize(9000);
  expectOnlyFirst("beyond the block again");
  array.reSize(700);
  array.reSize(8000);
  expectOnlyFirst("after the block shrank");
}

TEST(ArrayOb, EqualityIsSlotBySlot) {
  String x1("x"), x2("x"), y1("y"), y2("y");
  ArrayOb first(2), second(2), swapped(2);
  first[0] = &x1;
  first[1] = &y1;
  second[0] = &x2;
  second[1] = &y2;
  swapped[0] = &y2;
  swapped[1] = &x2;
  EXPECT_TRUE(first.isEqual(second));
  EXPECT_FALSE(first.isEqual(swapped));
  EXPECT_FALSE(first.isEqual(ArrayOb(3)));
  // The same elements in the same order, but in a collection of another class, are not equal.
  OrderedCltn sequence;
  sequence.add(&x1);
  sequence.add(&y1);
  EXPECT_FALSE(first.isEqual(sequence));

  // Slot 0 matches in both arrays, so the comparison goes on to slot 1 and meets a pointer to
  // something that is no object. It raises an error there instead of answering false.
  int notAnObject[8] = {};
  second[1] = reinterpret_cast<Object*>(notAnObject);
  EXPECT_EQ(raisedBy([&] { first.isEqual(second); }).code, BADOBJECT);
}

TEST(ArrayOb, ReplaceAnswersTheOldElementWhereOrderedCltnAnswersTheNew) {
  // The probe equals old by value but is another object, so the answers show which pointer comes
  // back.
  Counted old(1), probe(1), replacement(2);
  ArrayOb array(2);
  array[1] = &old;
  EXPECT_EQ(array.replace(probe, &replacement), &old);
  OrderedCltn sequence;
  sequence.add(&old);
  EXPECT_EQ(sequence.replace(probe, &replacement), &replacement);
}

TEST(ArrayOb, AddAllOverwritesFromTheFirstSlotAndRefusesTooMany) {
  Counted a(1), b(2), c(3);
  OrderedCltn two;
  two.add(&a);
  two.add(&b);
  ArrayOb array(3);
  array[2] = &c;
  array.addAll(two);
  EXPECT_EQ(walk(array), (std::vector<Object*>{&a, &b, &c}));
  ArrayOb small(1);
  // The second element has no slot, hence index 1 in the message. The first would have fitted, yet
  // slot 0 stays nil: the size is checked before anything is written.
  EXPECT_EQ(raisedBy([&] { small.addAll(two); }).message, "[INDEXRANGE] Index out of range: ArrayOb::at(1)");
  EXPECT_EQ(small[0], nil);
}

TEST(ArrayOb, SortingThatFailsLeavesTheOrder) {
  Counted one(1), two(2), three(3);
  ArrayOb array(3);
  array[0] = &three;
  array[1] = &one;
  array[2] = &two;
  array.sort();
  EXPECT_EQ(walk(array), (std::vector<Object*>{&one, &two, &three}));
  array.reSize(4);  // the nil slot takes part and cannot rank with the others
  // The slots are now nil, two, three, one, which is out of order, so a sort that stopped halfway
  // would show.
  array[3] = &one;
  array[0] = nil;
  EXPECT_TRUE(raisedBy([&] { array.sort(); }).thrown);
  EXPECT_EQ(walk(array), (std::vector<Object*>{nil, &two, &three, &one}));
}

TEST(ArrayOb, CopiesHaveTheirOwnSlots) {
  Counted a(1);
  ArrayOb array(2);
  array[0] = &a;
  ArrayOb copy(array);
  copy[0] = nil;
  EXPECT_EQ(array[0], &a);
  ArrayOb assigned(7);
  // Assignment takes the size as well: the 7 slots become 2, or the arrays could not be equal.
  assigned = array;
  EXPECT_TRUE(assigned.isEqual(array));
  Object* shallow = array.copyShallow();
  static_cast<ArrayOb*>(shallow)->empty();
  EXPECT_EQ(array[0], &a);
  delete shallow;
}

TEST(UnsArray, ValuesGrowShrinkAndMoveDown) {
  unsigned initial[] = {1, 2, 3};
  UnsArray a(initial, 3);
  // Removal moves the later values down and puts 0 in the last slot while the size stays 3, so 1 2
  // 3 becomes 2 3 0.
  EXPECT_EQ(a.removeAt(0), 1u);
  EXPECT_EQ(values(a), (std::vector<unsigned>{2, 3, 0}));
  // A value that is not found gives index -1, which removeAt then refuses.
  EXPECT_EQ(raisedBy([&] { a.removeValue(9); }).message, "[INDEXRANGE] Index out of range: UnsArray::removeAt(-1)");
  EXPECT_EQ(a.removeValue(3), 3u);
  // Both calls read from the array they are growing. Zeros count as values, so 2 0 0 becomes 2 0 0
  // 2, and appending the array to itself doubles that to eight.
  a.append(a[0]);
  a.appendAll(a);
  EXPECT_EQ(values(a), (std::vector<unsigned>{2, 0, 0, 2, 2, 0, 0, 2}));
  a.sort();
  EXPECT_EQ(values(a), (std::vector<unsigned>{0, 0, 0, 0, 2, 2, 2, 2}));
  // A size of 0 is not kept: one slot remains, holding 0.
  a.reSize(0);
  EXPECT_EQ(values(a), (std::vector<unsigned>{0}));
  a.reSize(3);
  a[2] = 5;
  EXPECT_EQ(values(a), (std::vector<unsigned>{0, 0, 5}));
  a.clear();
  EXPECT_EQ(values(a), (std::vector<unsigned>{0, 0, 0}));
  EXPECT_EQ(UnsArray().size(), 10u);
  EXPECT_EQ(raisedBy([&] { a.at(3); }).message, "[INDEXRANGE] Index out of range: UnsArray::at(3)");
}

TEST(UnsArray, EqualityHashCopiesAndPrintedForm) {
  unsigned initial[] = {1, 2};
  UnsArray a(initial, 2);
  UnsArray b(a);
  b[1] = 3;
  EXPECT_FALSE(a.isEqual(b));
  // After the assignment the two are equal, and equal arrays must give the same hash.
  b = a;
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_EQ(a.hashValue(), b.hashValue());
  Object* copy = a.copyShallow();
  static_cast<UnsArray*>(copy)->at(0) = 9;
  EXPECT_EQ(a[0], 1u);
  delete copy;
  std::ostringstream out;
  out << a;
  EXPECT_EQ(out.str(), "UnsArray [\n  1\n  2\n]\n");
}

}  // namespace
