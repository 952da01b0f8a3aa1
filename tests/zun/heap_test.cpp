// Heap: priority order with arrival order among equal ranks, the three modes, growth, touch,
// renumbering, the refusals, printing, equality and the stored forms.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "roundtrip.h"
#include "zun/heap.h"
#include "zun/integer.h"

namespace {

// Counted elements of the given ranks, tagged 1, 2, ... in arrival order.
struct Arrivals {
  // Owns the elements while the heap gets raw pointers, so the Arrivals must outlive the heap's
  // use of them. The element at index i carries tag i + 1.
  std::vector<std::unique_ptr<Counted>> elements;
  explicit Arrivals(std::initializer_list<int> ranks) {
    int tag = 0;
    for (int r : ranks) elements.push_back(std::make_unique<Counted>(r, ++tag));
  }
  void addTo(Heap& h) {
    for (auto& e : elements) h.add(e.get());
  }
};

// "rank.tag" of each element in removeFirst order.
std::string drained(Heap& h) {
  // Empties the heap as it goes, so a test that still needs the contents must check them first.
  std::ostringstream out;
  while (h.size() > 0) out << *h.removeFirst() << " ";
  return out.str();
}

TEST(Heap, ModesAndArrivalOrderAmongEqualRanks) {
  // Ranks 5, 3, 8, 3 arrive with tags 1 to 4. Whether the smallest or the largest rank leads, 3.2
  // comes out before 3.4; mode 0 ignores rank, and 7 orders like 1.
  const struct {
    int mode;
    const char* order;
  } rows[] = {{1, "3.2 3.4 5.1 8.3 "}, {-1, "8.3 5.1 3.2 3.4 "}, {0, "5.1 3.2 8.3 3.4 "}, {7, "3.2 3.4 5.1 8.3 "}};
  for (const auto& row : rows) {
    Arrivals a{5, 3, 8, 3};
    Heap h(row.mode);
    a.addTo(h);
    EXPECT_EQ(h.isFifo(), row.mode == 0);
    EXPECT_EQ(drained(h), row.order) << row.mode;
  }
}

TEST(Heap, GrowsByThirtyTwoWhenItsLastSlotIsTaken) {
  std::vector<std::unique_ptr<Integer>> numbers;
  Heap h;
  for (int i = 0; i < 16; ++i) {
    // Values fall from 100 to 85, so each new element is the smallest so far and has to rise to
    // the front.
    numbers.push_back(std::make_unique<Integer>(100 - i));
    EXPECT_EQ(h.add(numbers.back().get()), &h);
    // Fifteen elements fit the first capacity; the sixteenth add, at i = 15, raises it to 15 + 32
    // = 47.
    EXPECT_EQ(h.capacity(), i < 15 ? 15u : 47u) << i;
  }
  EXPECT_EQ(static_cast<Integer*>(h.first())->value(), 85);
}

TEST(Heap, TouchRestoresTheOrderAfterARankChangesInPlace) {
  Arrivals a{10, 20, 30, 40, 50};
  Heap h;
  a.addTo(h);
  Counted* forty = a.elements[3].get();
  // The heap cannot see this change; its order is stale until touch is called on the element's
  // slot.
  forty->rank = 1;
  // Slots count from 1; index 0 is refused as out of range.
  int slot = 1;
  while (h[slot] != forty) ++slot;
  h.touch(slot);
  EXPECT_EQ(h.first(), forty);
  forty->rank = 60;
  // The element now sits in slot 1 with rank 60, so this touch has to move it down, where the
  // first one moved it up.
  h.touch(1);
  EXPECT_EQ(drained(h), "10.1 20.2 30.3 50.5 60.4 ");
  // Draining left the heap empty, so even slot 1 is out of range.
  EXPECT_EQ(raisedBy([&] { h.touch(1); }).message, "[INDEXRANGE] Index out of range: Heap::touch(1)");
}

// A heap whose arrival counter can be wound forward.
struct WoundHeap : Heap {
  // Entry 0 of the stamps holds the counter itself; elements begin at slot 1.
  void windCounterTo(unsigned value) { stamps()[0] = value; }
};

TEST(Heap, RenumberingAtTheLastStampKeepsTheOrderOfEqualRanks) {
  Arrivals a{2, 1, 2, 1, 3};
  WoundHeap h;
  for (int i = 0; i < 4; ++i) h.add(a.elements[i].get());
  // The next add finds no higher stamp to hand out and must renumber. The pairs 1.2, 1.4 and 2.1,
  // 2.3 show that the elements already held keep their arrival order.
  h.windCounterTo(UINT_MAX);
  h.add(a.elements[4].get());
  EXPECT_EQ(drained(h), "1.2 1.4 2.1 2.3 3.5 ");
}

TEST(Heap, RemovalAndRefusals) {
  Arrivals a{4, 2, 6};
  Heap h;
  EXPECT_EQ(raisedBy([&] { h.first(); }).message, "[CLTNEMPTY] Collection empty: Heap::first()");
  EXPECT_EQ(raisedBy([&] { h.removeFirst(); }).message, "[CLTNEMPTY] Collection empty: Heap::removeFirst()");
  a.addTo(h);
  // The argument is matched by equality, not identity: a temporary finds the element, and the
  // heap's own pointer comes back.
  EXPECT_EQ(h.remove(Counted(4, 1)), a.elements[0].get());
  EXPECT_EQ(raisedBy([&] { h.remove(Counted(4, 1)); }).message, "[OBNOTFOUND] Object not found: Heap::remove(4.1)");
  const struct {
    // Held as a function so that the call runs inside raisedBy, not while the table is built.
    std::function<void()> call;
    const char* message;
  } rows[] = {
      {[&] { h.last(); }, "[ILLEGALMETHOD] Should not implement method Heap::last()"},
      {[&] { h.removeLast(); }, "[ILLEGALMETHOD] Should not implement method Heap::removeLast()"},
      {[&] { h.before(h); }, "[ILLEGALMETHOD] Should not implement method Heap::before()"},
      {[&] { h.after(h); }, "[ILLEGALMETHOD] Should not implement method Heap::after()"},
      {[&] { h[0]; }, "[INDEXRANGE] Index out of range: Heap::operator[](0)"},
      {[&] { h.addFirst(&h); }, "[DRVDCLASSRSP] Derived class responsability method Heap::addFirst()"},
  };
  for (const auto& row : rows) EXPECT_EQ(raisedBy(row.call).message, row.message);
  // The refused calls changed nothing: the two elements left after the removal still come out in
  // order.
  EXPECT_EQ(drained(h), "2.2 6.3 ");
}

TEST(Heap, PrintsInPriorityOrderAndWalksInArrayOrder) {
  // These stack objects pass through several heaps in turn, so a heap that goes out of scope must
  // not delete its elements.
  Integer eight(8), five(5);
  const struct {
    int mode;
    const char* printed;
  } rows[] = {{1, "Heap (MIN)[\n  Integer(5)\n  Integer(8)\n]"},
              {-1, "Heap (MAX)[\n  Integer(8)\n  Integer(5)\n]"},
              {0, "Heap(FIFO)[\n  Integer(8)\n  Integer(5)\n]"}};
  for (const auto& row : rows) {
    Heap h(row.mode);
    h.add(&eight);
    h.add(&five);
    std::ostringstream out;
    out << h;
    EXPECT_EQ(out.str(), row.printed);
    // Printing in priority order must not use up the heap.
    EXPECT_EQ(h.size(), 2u);
  }
  Heap h;
  h.add(&eight);
  h.add(&five);
  EXPECT_EQ(walk(h), (std::vector<Object*>{&five, &eight}));
}

TEST(Heap, EqualityAndStoredForms) {
  // otherTwo equals two but is another object, and b is filled in another order: equality depends
  // on neither identity nor arrival.
  Integer one(1), two(2), otherTwo(2), three(3);
  Heap a(-1), b(-1);
  for (Integer* n : {&two, &one, &three}) a.add(n);
  for (Integer* n : {&three, &otherTwo, &one}) b.add(n);
  EXPECT_TRUE(a.isEqual(b));
  Heap shorter(b);
  shorter.remove(one);
  EXPECT_FALSE(b.isEqual(shorter));
  const std::string text = storedText(a);
  // Tests only how the text starts: capacity 15, size 3, mode -1, then the largest element.
  EXPECT_EQ(text.rfind(":Heap.4369{15 3 -1:Integer.17{3 }", 0), 0u) << text;
  BinaryStore binary(a);
  for (Object* read : {readBackText(text), binary.readBack()}) {
    Heap* copy = QOR_CAST(Heap, read);
    EXPECT_EQ(copy->mode(), -1);
    EXPECT_TRUE(copy->isEqual(a));
    EXPECT_EQ(storedText(*copy), text);
    // The elements read back are new objects that belong to this copy, unlike the stack ones in a
    // and b, so they are destroyed with it.
    copy->destroyDeep();
  }
}

TEST(Heap, DeletionReachesEachElementOnce) {
  const CountedScope scope;
  Heap* h = new Heap;
  Counted* shared = new Counted(1);
  h->add(shared);
  // Held twice on purpose: deleteContents and destroyDeep must each delete a repeated element
  // once.
  h->add(shared);
  h->add(new Counted(2));
  // Copied before the originals are deleted, so the later destroyDeep works only if the copy has
  // elements of its own.
  Heap* copy = static_cast<Heap*>(h->deepCopy());
  h->deleteContents();
  EXPECT_EQ(h->size(), 0u);
  delete h;
  copy->destroyDeep();
  EXPECT_EQ(scope.liveSince(), 0);
  EXPECT_TRUE(scope.noDoubleDeletion());
}

}  // namespace
