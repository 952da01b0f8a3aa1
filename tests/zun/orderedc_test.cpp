// OrderedCltn: growth, positions, the walk that survives removal, counting nil and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "roundtrip.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/orderedc.h"

namespace {

// n elements of ranks 0 .. n - 1, owned by the fixture, not by the collection.
struct Filled {
  explicit Filled(int n) {
    for (int i = 0; i < n; ++i) {
      owned.push_back(std::make_unique<Counted>(i));
      c.add(owned.back().get());
    }
  }
  Object* element(int i) const { return owned[i].get(); }
  // Declared before c: members are destroyed in reverse order, so the collection is gone before
  // the elements it points to.
  std::vector<std::unique_ptr<Counted>> owned;
  OrderedCltn c;
};

// 16 slots to begin with, then blocks of 32, rounded up. For 17, (1 + 31) / 32 is 1 block, so 48;
// for 49, (33 + 31) / 32 is 2 blocks, so 80.
unsigned expectedCapacity(int n) { return n <= 16 ? 16 : 16 + 32 * ((n - 16 + 31) / 32); }

TEST(OrderedCltn, GrowsBy32SlotsAndKeepsPositionsOverSizes) {
  for (int n : {0, 1, 15, 16, 17, 47, 48, 49, 100, 5000}) {
    SCOPED_TRACE(n);
    Filled f(n);
    EXPECT_EQ(f.c.size(), static_cast<unsigned>(n));
    EXPECT_EQ(f.c.capacity(), expectedCapacity(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(f.c.at(i), f.element(i));
    if (n > 0) {
      EXPECT_EQ(f.c.last(), f.element(n - 1));
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(f.c.removeFirst(), f.element(i));
    EXPECT_EQ(f.c.size(), 0u);
    // Removing gives no slots back, so the capacity is still that of the fullest state.
    EXPECT_EQ(f.c.capacity(), expectedCapacity(n));
    // Filled again past its capacity, it grows from the room the removals left, all of it nil.
    for (int i = 0; i < n; ++i) f.c.add(f.element(i));
    // One element more than before: it forces a growth when n fills the capacity, as 16 and 48 do,
    // and fits otherwise. It is destroyed before f, so it has to leave the collection at the end
    // of this pass.
    Counted extra(-1);
    f.c.add(&extra);
    EXPECT_EQ(f.c.capacity(), expectedCapacity(n + 1));
    EXPECT_EQ(f.c.last(), &extra);
    f.c.validate("refilled");
    f.c.removeLast();
  }
  Filled sixteen(16);
  Counted more(16);
  sixteen.c.add(&more);
  EXPECT_EQ(sixteen.c.capacity(), 48u);
}

// A small list's slots are made as elements come, but its capacity, which its stored forms
// write, is the one it was made with until it is full, whichever way the elements are put in.
TEST(OrderedCltn, ASmallListKeepsItsCapacityWhileItsSlotsAreMade) {
  struct Way {
    const char* name;
    std::function<void(OrderedCltn&, Object*)> put;
    // Where the element put into a list of `size` elements lands.
    size_t (*position)(size_t size);
  };
  // position is the model of put: the test inserts the same element there into a plain vector and
  // compares the two. addAtIndex 1 on an empty list lands at 0, the smaller of 0 and 1.
  const Way ways[] = {
      {"add", [](OrderedCltn& c, Object* ob) { c.add(ob); }, [](size_t size) { return size; }},
      {"addFirst", [](OrderedCltn& c, Object* ob) { c.addFirst(ob); }, [](size_t) { return size_t{0}; }},
      {"addAtIndex 1", [](OrderedCltn& c, Object* ob) { c.addAtIndex(1, ob); },
       [](size_t size) { return std::min(size, size_t{1}); }},
  };
  std::vector<std::unique_ptr<Counted>> elements;
  for (int i = 0; i < 18; ++i) elements.push_back(std::make_unique<Counted>(i));
  for (const Way& way : ways) {
    for (int capacity : {0, 1, 4, 5, 8, 16}) {
      // The last pass overfills the list by one, so each capacity is seen both exactly full and
      // after one growth.
      for (int n = 0; n <= capacity + 1; ++n) {
        SCOPED_TRACE(std::string(way.name) + ", capacity " + std::to_string(capacity) + ", " + std::to_string(n));
        OrderedCltn c(capacity);
        std::vector<Object*> expected;
        for (int i = 0; i < n; ++i) {
          way.put(c, elements[i].get());
          expected.insert(expected.begin() + static_cast<long>(way.position(expected.size())), elements[i].get());
        }
        EXPECT_EQ(walk(c), expected);
        const int grown = n <= capacity ? capacity : capacity + OrderedCltn::kGrowth;
        EXPECT_EQ(c.capacity(), static_cast<unsigned>(grown));
        c.validate("filled");
        // The stored form starts with the class and its signature, then the capacity and the size:
        // three elements in a list made for 5 give :OrderedCltn.4369{5 3. Searching backwards from
        // position 0 tests only this beginning.
        const std::string stored = ":OrderedCltn.4369{" + std::to_string(grown) + " " + std::to_string(n);
        EXPECT_EQ(storedText(c).rfind(stored, 0), 0u) << storedText(c);
      }
    }
  }
}

TEST(OrderedCltn, InsertionAndNeighboursByPosition) {
  Filled f(3);
  Counted front(-1), back(9), mid(5), probe(1), absent(7);
  // An index past the end appends, so 99 puts back at position 3.
  EXPECT_EQ(f.c.addAtIndex(99, &back), &back);
  f.c.addAtIndex(0, &front);
  // probe is not in the collection; it finds element 1 by equal rank, so mid lands behind that
  // one.
  f.c.addAfter(probe, &mid);
  EXPECT_EQ(walk(f.c), (std::vector<Object*>{&front, f.element(0), f.element(1), &mid, f.element(2), &back}));
  EXPECT_EQ(f.c.before(front), nil);
  EXPECT_EQ(f.c.before(probe), f.element(0));
  EXPECT_EQ(f.c.after(probe), &mid);
  EXPECT_EQ(f.c.after(back), nil);
  // replace gives back the new element, which takes the place of mid at position 3.
  EXPECT_EQ(f.c.replace(mid, &absent), &absent);
  EXPECT_EQ(f.c.removeAtIndex(3), &absent);
  // Five elements are left, so 4 is the last valid index. The refused calls leave the size alone.
  EXPECT_EQ(raisedBy([&] { f.c.removeAtIndex(5); }).message,
            "[INDEXRANGE] Index out of range: OrderedCltn::removeAtIndex(5)");
  EXPECT_EQ(raisedBy([&] { f.c.addBefore(absent, &mid); }).message,
            "[OBNOTFOUND] Object not found: OrderedCltn::addBefore(7)");
  EXPECT_EQ(f.c.size(), 5u);
}

TEST(OrderedCltn, WalkContinuesAfterRemovingTheCurrentElement) {
  for (int n : {1, 2, 5, 17, 40}) {
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(std::to_string(n) + " elements, removing " + std::to_string(k));
      Filled f(n);
      std::vector<Object*> seen;
      Iterator it(f.c);
      while (Object* p = it.next()) {
        seen.push_back(p);
        // The removal moves the later elements down one slot. With 2 of 5 removed, element 3 now
        // sits in slot 2, and a walk that simply stepped on to slot 3 would miss it.
        if (p == f.element(k)) f.c.removeSame(*p);
      }
      std::vector<Object*> all;
      for (int i = 0; i < n; ++i) all.push_back(f.element(i));
      EXPECT_EQ(seen, all);
      EXPECT_EQ(it.count(), static_cast<unsigned>(n));
    }
  }
}

TEST(OrderedCltn, InsertingBeforeTheCurrentElementYieldsItAndTheCurrentAgain) {
  Filled f(3);
  Counted inserted(7);
  std::vector<Object*> seen;
  Iterator it(f.c);
  while (Object* p = it.next()) {
    seen.push_back(p);
    // The size keeps this to one insertion, since element 1 comes by a second time. The insertion
    // puts inserted into slot 1, where the walk stands, and moves element 1 to slot 2, so both are
    // yielded next.
    if (p == f.element(1) && seen.size() == 2) f.c.addAtIndex(1, &inserted);
  }
  EXPECT_EQ(seen, (std::vector<Object*>{f.element(0), f.element(1), &inserted, f.element(1), f.element(2)}));
}

TEST(OrderedCltn, OccurrencesOfNilCountsOnlyNilElements) {
  Counted a(1);
  OrderedCltn c;
  for (Object* ob : {static_cast<Object*>(&a), nil, nil}) c.add(ob);
  // Room past the size must not count, even where it holds nil: the answer is 2 whatever the
  // capacity.
  EXPECT_EQ(c.occurrencesOf(*nil), 2u);
  EXPECT_EQ(c.indexOf(*nil), 1);
  EXPECT_EQ(c.occurrencesOf(a), 1u);
}

TEST(OrderedCltn, CopiesShareTheElementsButNotTheSlots) {
  CountedScope scope;
  Filled f(20);
  OrderedCltn copy(f.c);
  copy.removeFirst();
  EXPECT_EQ(f.c.size(), 20u);
  EXPECT_EQ(copy.at(0), f.element(1));
  OrderedCltn assigned;
  assigned = copy;
  EXPECT_TRUE(assigned.isEqual(copy));

  Object* shallow = f.c.copyShallow();
  static_cast<OrderedCltn*>(shallow)->removeLast();
  EXPECT_EQ(f.c.size(), 20u);
  delete shallow;

  Object* deep = f.c.deepCopy();
  EXPECT_TRUE(deep->isEqual(f.c));
  EXPECT_NE(static_cast<OrderedCltn*>(deep)->at(0), f.element(0));
  // 20 from f and 20 from the deep copy: the earlier copies only pointed to the elements and made
  // none.
  EXPECT_EQ(scope.liveSince(), 40);
  deep->destroyDeep();
  EXPECT_EQ(scope.liveSince(), 20);
}

// Each way of making a collection from another, or of replacing its slot block, gives one that
// then grows and shrinks in its own block and leaves the source as it was.
TEST(OrderedCltn, EveryCopyOrResizedCollectionFillsItsOwnSlots) {
  Counted extra(99);
  const std::vector<std::pair<const char*, std::function<Object*(const OrderedCltn&)>>> ways = {
      {"copy", [](const OrderedCltn& from) { return new OrderedCltn(from); }},
      {"assigned",
       [](const OrderedCltn& from) {
         // The target already has room for 64, more than the source's 48, when it is assigned.
         auto* c = new OrderedCltn(64);
         *c = from;
         return c;
       }},
      {"copyShallow", [](const OrderedCltn& from) { return from.copyShallow(); }},
      {"shallowAssign",
       [&](const OrderedCltn& from) {
         auto* c = new OrderedCltn;
         c->add(&extra);
         c->shallowAssign(from);
         return c;
       }},
      {"grown",
       [](const OrderedCltn& from) {
         auto* c = new OrderedCltn(from);
         c->reSize(300);
         return c;
       }},
      {"shrunk",
       [](const OrderedCltn& from) {
         auto* c = new OrderedCltn(from);
         c->reSize(1000);
         c->reSize(20);
         return c;
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.first);
    Filled source(20);
    auto* c = static_cast<OrderedCltn*>(way.second(source.c));
    // Read here because the ways may leave different capacities; 40 further elements make 60. A
    // capacity of 48 lacks 12 and takes one block of 32, giving 80, while one of 20 lacks 40 and
    // takes two, giving 84.
    const unsigned capacity = c->capacity();
    for (int i = 0; i < 40; ++i) c->add(&extra);
    EXPECT_EQ(c->size(), 60u);
    EXPECT_EQ(c->capacity(), capacity >= 60 ? capacity : capacity + 32 * ((60 - capacity + 31) / 32));
    EXPECT_EQ(c->removeFirst(), source.element(0));
    // Without the first, positions 0 to 18 hold source elements 1 to 19 and the other 40 hold
    // extra.
    for (int i = 0; i < 59; ++i) EXPECT_EQ(c->at(i), i < 19 ? source.element(i + 1) : &extra) << i;
    c->validate("filled");
    delete c;
    ASSERT_EQ(source.c.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(source.c.at(i), source.element(i));
  }
}

// The arguments point to slots, not to elements. Asking b to compare with a turns the order round:
// for 1 and 3, 3 compared with 1 is positive, so 1 sorts behind 3.
int descending(Object* const* a, Object* const* b) { return (*b)->compare(**a); }

TEST(OrderedCltn, SortsByCompareOrByTheCallersComparator) {
  Counted three(3), one(1), two(2);
  OrderedCltn c;
  for (Object* ob : {&three, &one, &two}) c.add(ob);
  c.sort();
  EXPECT_EQ(walk(c), (std::vector<Object*>{&one, &two, &three}));
  c.sort(descending);
  EXPECT_EQ(walk(c), (std::vector<Object*>{&three, &two, &one}));
  OrderedCltn().sort();
}

// A cache of the elements trusts the count: every way of changing them, or of taking a slot that
// may be written, moves it.
TEST(OrderedCltn, EveryChangeOfTheElementsMovesTheChangeCount) {
  Counted extra(9);
  // operator[] and at are called here on a collection that is not const, so they count although
  // nothing is written; reSize counts too, though it leaves the elements as they are.
  const std::vector<std::pair<const char*, std::function<void(Filled&)>>> changes = {
      {"add", [&](Filled& f) { f.c.add(&extra); }},
      {"addAtIndex", [&](Filled& f) { f.c.addAtIndex(1, &extra); }},
      {"addFirst", [&](Filled& f) { f.c.addFirst(&extra); }},
      {"addAfter", [&](Filled& f) { f.c.addAfter(*f.element(0), &extra); }},
      {"removeAtIndex", [](Filled& f) { f.c.removeAtIndex(1); }},
      {"removeSame", [](Filled& f) { f.c.removeSame(*f.element(2)); }},
      {"removeLast", [](Filled& f) { f.c.removeLast(); }},
      {"replaceSame", [&](Filled& f) { f.c.replaceSame(*f.element(0), &extra); }},
      {"operator[]", [](Filled& f) { f.c[0]; }},
      {"at", [](Filled& f) { f.c.at(0); }},
      {"sort", [](Filled& f) { f.c.sort(descending); }},
      {"empty", [](Filled& f) { f.c.empty(); }},
      {"reSize", [](Filled& f) { f.c.reSize(100); }},
      {"assignment", [](Filled& f) { f.c = OrderedCltn(); }},
      {"many adds", [&](Filled& f) {
         for (int i = 0; i < 100; ++i) f.c.add(&extra);
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    Filled f(4);
    const unsigned long before = f.c.changeCount();
    change(f);
    // Only a difference is asked for, not a step of one, so a change may move the count more than
    // once.
    EXPECT_NE(f.c.changeCount(), before);
  }
  Filled f(4);
  const unsigned long before = f.c.changeCount();
  walk(f.c);
  f.c.indexOf(*f.element(3));
  // Through a const reference the same operator counts as reading, so the count stays.
  static_cast<const OrderedCltn&>(f.c)[1];
  EXPECT_EQ(f.c.changeCount(), before) << "reading leaves it";
}

}  // namespace
