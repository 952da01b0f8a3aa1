// SortedCltn: the insertion position, equal ranks in arrival order, the binary search and
// re-sorting with another comparator.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "zun/iterator.h"
#include "zun/sortedcl.h"
#include "zun/str.h"

namespace {

// Compares addresses in a plain scan, so its answer does not depend on the binary search or the
// comparator under test.
int positionOf(const OrderedCltn& c, const Object* ob) {
  for (int i = 0; i < static_cast<int>(c.size()); ++i)
    if (c[i] == ob) return i;
  return -1;
}

TEST(SortedCltn, InsertsAtTheUpperBoundAndFindsEveryElementOverSizes) {
  for (int n = 0; n <= 70; ++n) {
    SCOPED_TRACE(n);
    std::vector<std::unique_ptr<Counted>> owned;
    SortedCltn c;
    for (int i = 0; i < n; ++i) {
      // Even ranks leave a gap at each odd one, so the probes below fall both between the elements
      // and on them. With n = 3 the ranks are 0, 2, 4: probe 2 lands at min(3, 2) = 2, probe 6 at
      // min(3, 4) = 3.
      owned.push_back(std::make_unique<Counted>(2 * i));
      c.add(owned.back().get());
    }
    for (int i = 0; i < n; ++i) ASSERT_EQ(c.indexOf(*owned[i]), i);
    for (int rank = -1; rank <= 2 * n; ++rank) {
      Counted probe(rank, 1);
      // An element of the same rank may be present, but its tag differs, so the search must not
      // take it for the probe.
      ASSERT_EQ(c.indexOf(probe), -1) << rank;
      c.add(&probe);
      // Ranks 0, 2, 4 ...: the probe goes after every element of rank at most its own.
      ASSERT_EQ(positionOf(c, &probe), rank < 0 ? 0 : std::min(n, rank / 2 + 1)) << rank;
      ASSERT_EQ(c.indexOf(probe), positionOf(c, &probe)) << rank;
      // The probe is a local of this turn: it has to leave before it is destroyed, and the next
      // rank needs the original n elements.
      c.removeSame(probe);
    }
  }
}

TEST(SortedCltn, EqualRanksKeepArrivalOrderAndIndexOfFindsTheRightOne) {
  for (int below = 0; below <= 5; ++below) {
    for (int above = 0; above <= 5; ++above) {
      SCOPED_TRACE(std::to_string(below) + " below, " + std::to_string(above) + " above");
      std::vector<std::unique_ptr<Counted>> owned;
      SortedCltn c;
      auto add = [&](int rank, int tag) {
        owned.push_back(std::make_unique<Counted>(rank, tag));
        return c.add(owned.back().get());
      };
      // The three elements of rank 1 arrive with higher and lower ranks in between. With below = 2
      // and above = 3 they must still end at 2, 3 and 4.
      Object* a1 = add(1, 1);
      for (int i = 0; i < above; ++i) add(2, 10 + i);
      Object* a2 = add(1, 2);
      for (int i = 0; i < below; ++i) add(0, 10 + i);
      Object* a3 = add(1, 3);
      EXPECT_EQ(positionOf(c, a1), below);
      EXPECT_EQ(positionOf(c, a2), below + 1);
      EXPECT_EQ(positionOf(c, a3), below + 2);
      // The argument is a fresh object, so the match is by equality within the run of equal ranks,
      // not by address.
      for (int tag = 1; tag <= 3; ++tag) EXPECT_EQ(c.indexOf(Counted(1, tag)), below + tag - 1) << tag;
      EXPECT_EQ(c.indexOf(Counted(1, 4)), -1);
    }
  }
}

// Swaps the operands of compare, which turns the ascending order round.
int descending(Object* const* a, Object* const* b) { return (*b)->compare(**a); }

TEST(SortedCltn, ANewComparatorReordersAndLaterInsertionsFollowIt) {
  Counted one(1), two(2), three(3), four(4);
  SortedCltn c;
  for (Object* ob : {&two, &three, &one}) c.add(ob);
  // Each call returns the comparator in force before it. The second call still gets
  // compareObjects, so null did not leave the collection without one.
  EXPECT_EQ(c.setComparator(nullptr), compareObjects);
  EXPECT_EQ(c.setComparator(descending), compareObjects);
  EXPECT_EQ(walk(c), (std::vector<Object*>{&three, &two, &one}));
  c.add(&four);
  EXPECT_EQ(walk(c), (std::vector<Object*>{&four, &three, &two, &one}));
  EXPECT_EQ(c.indexOf(two), 2);
  EXPECT_FALSE(c.isFifo());

  Counted oneAgain(1, 1);
  SortedCltn copy(c);
  copy.add(&oneAgain);
  // The copy took over the comparator: in descending order the second rank 1 goes behind the
  // first, at the end.
  EXPECT_EQ(positionOf(copy, &oneAgain), 4);
}

TEST(SortedCltn, AnElementThatDoesNotRankIsRefusedBeforeAnythingChanges) {
  Counted one(1), two(2);
  String text("x");
  SortedCltn c;
  c.add(&two);
  c.add(&one);
  // A String cannot be ranked against a Counted; the walk below shows that the failed add left
  // neither a gap nor the text behind.
  EXPECT_TRUE(raisedBy([&] { c.add(&text); }).thrown);
  EXPECT_EQ(walk(c), (std::vector<Object*>{&one, &two}));
}

}  // namespace
