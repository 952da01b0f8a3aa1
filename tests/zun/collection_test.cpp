// Collections in general: the inherited defaults, deleting and destroying elements, equality,
// printed forms and the error texts of every collection class.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "zun/arrayob.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/orderedc.h"
#include "zun/sortedcl.h"
#include "zun/stack.h"
#include "zun/str.h"
#include "zun/unsarray.h"
#include "zun/zunmisc.h"

namespace {

// A sequence that supplies only storage and the walk, so every other operation is the default.
struct VecCltn : SeqCltn {
  QOR_CLASS_MEMBERS(VecCltn)
  std::vector<Object*> items;

  Object* add(Object* ob) override {
    items.push_back(ob);
    return ob;
  }
  // Matches by equality, removeSame by address; both leave the search to take.
  Object* remove(const Object& ob) override { return take(ob, false); }
  Object* removeSame(const Object& ob) override { return take(ob, true); }
  Object* doNext(Iterator& it) const override {
    // The next position is index() + 1: with three items, index 1 leads to the third and index 2
    // ends the walk. The end is a null pointer because nil can be an element.
    if (it.index() + 1 >= static_cast<int>(items.size())) return nullptr;
    it.incCount();
    // The index is moved on before it is used, so incIndex supplies the subscript of the element
    // returned.
    return items[it.incIndex()];
  }
  // An empty collection answers nil here instead of raising as OrderedCltn does.
  Object* first() const override { return items.empty() ? nil : items.front(); }
  unsigned size() const override { return static_cast<unsigned>(items.size()); }
  unsigned capacity() const override { return size(); }
  // The vector grows by itself, so there is nothing to do.
  void reSize(unsigned) override {}

  Object* take(const Object& ob, bool same) {
    for (auto i = items.begin(); i != items.end(); ++i) {
      if (same ? *i == &ob : (*i)->isEqual(ob)) {
        // Saved before erase, which invalidates the iterator; the element itself is not deleted.
        Object* taken = *i;
        items.erase(i);
        return taken;
      }
    }
    // Reached only when no element matched. The error names the public operation that was called,
    // not this helper.
    notFoundError(same ? "removeSame" : "remove", ob);
    return nullptr;
  }
};

}  // namespace

QOR_DEFINE_CLASS(VecCltn, SeqCltn, 1, QOR_NO_READERS, nullptr)

namespace {

std::string printed(const Object& ob) {
  std::ostringstream out;
  out << ob;
  return out.str();
}

TEST(CollectionDefaults, SearchCountAndRemoveThroughTheWalk) {
  CountedScope scope;
  Counted one(1), two(2), twoAgain(2), probe(2), absent(9);
  VecCltn c;
  c.add(&one);
  c.add(&two);
  c.add(&twoAgain);

  // Equality finds the first match, two, though probe itself is not in the collection.
  EXPECT_EQ(c.find(probe), &two);
  // findSame goes by address, so an equal object does not count.
  EXPECT_EQ(c.findSame(probe), nil);
  EXPECT_EQ(c.findSame(twoAgain), &twoAgain);
  EXPECT_EQ(c.find(absent), nil);
  EXPECT_EQ(c.occurrencesOf(probe), 2u);
  EXPECT_TRUE(c.includes(probe));
  EXPECT_FALSE(c.includes(absent));
  EXPECT_EQ(c.indexOf(probe), 1);
  EXPECT_EQ(c.indexOf(absent), -1);
  EXPECT_EQ(c.atIndex(2), &twoAgain);
  // Outside the range, on either side, the inherited atIndex answers nil and raises no error.
  EXPECT_EQ(c.atIndex(3), nil);
  EXPECT_EQ(c.atIndex(-1), nil);

  EXPECT_EQ(c.removeFirst(), &one);
  // removeLast relies on last(), which VecCltn does not supply, so the error names last() and not
  // removeLast.
  EXPECT_EQ(raisedBy([&] { c.removeLast(); }).message,
            "[DRVDCLASSRSP] Derived class responsability method VecCltn::last()");
  c.empty();
  EXPECT_EQ(c.size(), 0u);
  // The five are the local objects, all still alive.
  EXPECT_EQ(scope.liveSince(), 5);  // emptying deletes nothing
}

TEST(CollectionDefaults, AddAllAndRemoveAllOfItselfWorkOnASnapshot) {
  Counted a(1), b(2);
  OrderedCltn c;
  c.add(&a);
  c.add(&b);
  // A walk over the live collection would keep meeting the elements it had just added.
  c.addAll(c);
  EXPECT_EQ(walk(c), (std::vector<Object*>{&a, &b, &a, &b}));
  VecCltn v;
  v.addAll(c);
  EXPECT_EQ(v.items, walk(c));
  // Here the collection shrinks while its own elements are the ones to remove, so a live walk
  // could skip some.
  c.removeAll(c);
  EXPECT_EQ(c.size(), 0u);
}

TEST(CollectionDefaults, AsCollectionMakesACopyOfAnotherClass) {
  Counted a(3), b(1);
  OrderedCltn c;
  c.add(&a);
  c.add(&b);
  Collection* copy = c.asCollection(class_SortedCltn);
  // The copy holds the same element objects in sorted order, 1 before 3.
  EXPECT_EQ(walk(*copy), (std::vector<Object*>{&b, &a}));
  // Deleting the copy leaves its elements alone, which matters as they are local variables.
  delete copy;
  EXPECT_EQ(raisedBy([&] { c.asCollection(class_String); }).code, CASTBADCL);
  EXPECT_EQ(raisedBy([&] { c.asCollection(class_SeqCltn); }).code, CASTBADOB);
}

// Each class as a filled collection; a sorted one takes only elements that rank with each other.
struct Kind {
  const char* name;
  std::function<Collection*()> make;
  bool sorted;
};

const std::vector<Kind>& kinds() {
  // Built on the first call and kept; make returns a new heap collection each time, which the
  // caller must free.
  static const std::vector<Kind> list = {
      {"OrderedCltn", [] { return new OrderedCltn; }, false},
      {"SortedCltn", [] { return new SortedCltn; }, true},
      {"Stack", [] { return new Stack; }, false},
      {"ArrayOb", [] { return new ArrayOb; }, false},
      {"VecCltn", [] { return new VecCltn; }, false},
  };
  return list;
}

// n distinct elements, the first one held a second time, and nil where the class takes it.
Collection* filled(const Kind& kind, int n) {
  Collection* c = kind.make();
  for (int i = 0; i < n; ++i) c->add(new Counted(i));
  // Puts one element in twice, so careless deletion would delete it twice. For n = 0 there is no
  // element to repeat.
  if (n > 0) c->add(walk(*c).front());
  // nil has no rank among Counted elements, so sorted collections go without it.
  if (!kind.sorted) c->add(nil);
  return c;
}

// An empty collection passes too, so the check suits classes that drop their elements as well as
// those that keep nil in the slots.
bool holdsOnlyNil(const Collection& c) {
  for (Object* ob : walk(c))
    if (ob != nil) return false;
  return true;
}

TEST(CollectionDelete, DeleteContentsDeletesEachDistinctElementOnce) {
  for (const Kind& kind : kinds()) {
    for (int n : {0, 1, 2, 16, 17, 33, 48, 49, 100}) {
      SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(n));
      CountedScope scope;
      Collection* c = filled(kind, n);
      c->deleteContents();
      EXPECT_EQ(scope.liveSince(), 0);
      // With n = 2 the collection has three places holding Counted objects, but just two deletions
      // may happen.
      EXPECT_EQ(scope.deletionsSince(), n);
      EXPECT_TRUE(scope.noDoubleDeletion());
      EXPECT_TRUE(holdsOnlyNil(*c));
      // deleteContents frees the elements only; the collection is still the caller's to delete.
      delete c;
    }
  }
}

TEST(CollectionDelete, DestroyDeepReachesNestedElementsOnce) {
  for (const Kind& kind : kinds()) {
    for (int n : {0, 1, 17, 49}) {
      SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(n));
      CountedScope scope;
      Collection* c = filled(kind, n);
      // A nested collection would have to rank with the Counted elements, so sorted kinds are
      // tested flat.
      if (!kind.sorted) {
        OrderedCltn* inner = new OrderedCltn;
        if (n > 0) inner->add(walk(*c).front());  // held by the outer collection too
        // Held by the inner collection alone, so it is freed only if the destruction reaches the
        // nested level.
        inner->add(new Counted(-1));
        c->add(inner);
      }
      // Frees the collection as well, so there is no delete after it.
      c->destroyDeep();
      EXPECT_EQ(scope.liveSince(), 0);
      EXPECT_TRUE(scope.noDoubleDeletion());
    }
  }
}

TEST(CollectionDelete, AnInvalidElementIsRefusedBeforeAnythingChanges) {
  CountedScope scope;
  OrderedCltn c;
  c.add(new Counted(1));
  Counted* gone = new Counted(2);
  c.add(gone);
  // c keeps a pointer to an object that no longer exists, which deleteContents has to notice
  // before it deletes the first element.
  delete gone;
  const Raised r = raisedBy([&] { c.deleteContents(); });
  EXPECT_EQ(r.code, CASTBADOB);
  // The text goes on with a line number that may change, so only its beginning is compared; rfind
  // from position 0 looks for it there alone.
  EXPECT_EQ(r.message.rfind("[CASTBADOB] Cast bad object in file zun/collection at line ", 0), 0u) << r.message;
  EXPECT_EQ(c.size(), 2u);
  // Takes off the dead pointer, the last element, so that the rest can be deleted normally.
  c.removeLast();
  c.deleteContents();
  EXPECT_EQ(scope.liveSince(), 0);
}

TEST(CollectionEquality, ElementsInOrderSpeciesAndHash) {
  Counted a(1), b(2), a2(1), b2(2);
  OrderedCltn ab, ab2, ba, empty1, empty2;
  for (Object* ob : {&a, &b}) ab.add(ob);
  for (Object* ob : {&a2, &b2}) ab2.add(ob);
  for (Object* ob : {&b, &a}) ba.add(ob);
  SortedCltn sorted;
  sorted.add(&a);
  sorted.add(&b);

  EXPECT_TRUE(ab.isEqual(ab2));
  EXPECT_FALSE(ab.isEqual(ba));
  // The hash does not depend on the order, so collections that are unequal can share it.
  EXPECT_EQ(ab.hashValue(), ba.hashValue());
  // The same elements in the same order are still unequal when the collections are of different
  // species.
  EXPECT_FALSE(ab.isEqual(sorted));
  // Comparing with something that is no collection answers false and does not raise.
  EXPECT_FALSE(ab.isEqual(a));
  EXPECT_TRUE(empty1.isEqual(empty2));
  EXPECT_EQ(empty1.hashValue(), 0u);
}

TEST(CollectionPrinting, NestedFormsAreIndentedByTheSharedIndentation) {
  Counted one(1), two(2), three(3);
  ArrayOb array(2);
  // The second slot stays nil and prints as NIL.
  array[0] = &three;
  OrderedCltn inner;
  inner.add(&two);
  inner.add(&array);
  unsigned values[] = {7, 8};
  UnsArray numbers(values, 2);
  OrderedCltn outer;
  outer.add(&one);
  outer.add(&inner);
  outer.add(&numbers);
  outer.add(nil);

  EXPECT_EQ(printed(OrderedCltn()), "OrderedCltn[\n]");
  // Each level adds two spaces to an indentation shared by the nested prints. UnsArray ends with a
  // newline of its own, hence the blank line after it.
  EXPECT_EQ(printed(outer),
            "OrderedCltn[\n"
            "  1\n"
            "  OrderedCltn[\n"
            "    2\n"
            "    ArrayOb[\n"
            "      3\n"
            "      NIL\n"
            "    ]\n"
            "  ]\n"
            "  UnsArray [\n"
            "    7\n"
            "    8\n"
            "  ]\n"
            "\n"
            "  NIL\n"
            "]");
  EXPECT_EQ(std::string(outer.toText()), printed(outer));
}

TEST(CollectionPrinting, AFailedPrintLeavesTheIndentationAsItWas) {
  OrderedCltn inner;
  Counted* gone = new Counted(1);
  inner.add(gone);
  delete gone;
  OrderedCltn outer;
  outer.add(&inner);
  // The failure comes while inner is printing, when the shared indentation is already increased.
  EXPECT_EQ(raisedBy([&] { printed(outer); }).code, CASTBADOB);
  // Indentation left over from the failure would show up before the closing bracket.
  EXPECT_EQ(printed(OrderedCltn()), "OrderedCltn[\n]");
  inner.empty();
}

TEST(CollectionErrors, TextsNameTheClassTheOperationAndTheArgument) {
  Counted five(5);
  int notAnObject[8] = {};
  Object* bad = reinterpret_cast<Object*>(notAnObject);
  // Beside live objects, on the page the last check met: add's inline check must still refuse.
  Counted* doomed = new Counted(6);
  Counted* beside = new Counted(7);
  Object* deleted = doomed;
  delete doomed;
  // This address lies in living memory but is not where an object starts.
  Object* inside = reinterpret_cast<Object*>(reinterpret_cast<char*>(beside) + 4);
  // Adds a live neighbour first, so the refusal of the second object cannot come from a collection
  // that accepts nothing.
  const auto addBeside = [&](Object* ob) {
    OrderedCltn c;
    c.add(beside);
    c.add(ob);
  };
  // Addresses differ from run to run, so the expected text is built from the pointer itself.
  const auto badObject = [](const Object* ob, const char* function) {
    return "[BADOBJECT] Invalid object: " +
           std::string(formatRing("%#.08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ob)))) +
           " in function " + function + "()";
  };
  // Each message carries the name of the operation that raised the error, which can differ from
  // the one called: a Stack asked for first() reports last(), and pop() reports removeLast().
  const struct {
    const char* what;
    std::function<void()> run;
    std::string message;
  } rows[] = {
      {"first of empty", [] { OrderedCltn().first(); }, "[CLTNEMPTY] Collection empty: OrderedCltn::first()"},
      {"addAtIndex -1", [&] { OrderedCltn().addAtIndex(-1, &five); },
       "[INDEXRANGE] Index out of range: OrderedCltn::addAtIndex(-1)"},
      {"at beyond", [] { OrderedCltn().at(0); }, "[INDEXRANGE] Index out of range: OrderedCltn::at(0)"},
      {"remove absent", [&] { OrderedCltn().remove(five); }, "[OBNOTFOUND] Object not found: OrderedCltn::remove(5)"},
      {"after absent", [&] { SortedCltn().after(five); }, "[OBNOTFOUND] Object not found: SortedCltn::after(5)"},
      {"bad element", [&] { OrderedCltn().addAtIndex(0, bad); }, badObject(bad, "addAtIndex")},
      {"add of a deleted object", [&] { addBeside(deleted); }, badObject(deleted, "addAtIndex")},
      {"add of an address inside an object", [&] { addBeside(inside); }, badObject(inside, "addAtIndex")},
      {"replace by null", [&] { OrderedCltn().replace(five, nullptr); },
       "[BADOBJECT] Invalid object: 00000000 in function replace()"},
      {"stack first", [] { Stack().first(); }, "[CLTNEMPTY] Collection empty: Stack::last()"},
      {"stack pop", [] { Stack().pop(); }, "[CLTNEMPTY] Collection empty: Stack::removeLast()"},
      {"stack last", [] { Stack().last(); }, "[CLTNEMPTY] Collection empty: Stack::first()"},
      {"stack removeLast", [] { Stack().removeLast(); }, "[CLTNEMPTY] Collection empty: Stack::removeFirst()"},
      {"sorted addFirst", [&] { SortedCltn().addFirst(&five); },
       "[ILLEGALMETHOD] Should not implement method SortedCltn::addFirst()"},
      {"sorted addAfter", [&] { SortedCltn().addAfter(five, &five); },
       "[ILLEGALMETHOD] Should not implement method SortedCltn::addAfter()"},
      {"array atIndex", [] { ArrayOb(3).atIndex(3); }, "[INDEXRANGE] Index out of range: ArrayOb::atIndex(3)"},
      {"array negative", [] { ArrayOb(-1); },
       "[ALLOCSIZE] Negative or zero object allocation size requested: ArrayOb::ArrayOb()"},
      {"array replace", [&] { ArrayOb(2).replace(five, &five); },
       "[OBNOTFOUND] Object not found: ArrayOb::replace(5)"},
      {"unsarray removeAt", [] { UnsArray(3).removeAt(3); }, "[INDEXRANGE] Index out of range: UnsArray::removeAt(3)"},
      {"iterator creator", [] { class_Iterator.create(); },
       "[ILLEGALMETHOD] Should not implement method Iterator::creator()"},
      {"abstract add", [&] { VecCltn().Collection::add(&five); },
       "[DRVDCLASSRSP] Derived class responsability method VecCltn::add()"},
  };
  // All rows run even after a failure, and what tells which one failed. thrown is checked apart
  // from the text, to tell a missing error from a wrong message.
  for (const auto& row : rows) {
    const Raised r = raisedBy(row.run);
    EXPECT_TRUE(r.thrown) << row.what;
    EXPECT_EQ(r.severity, ERROR_SEVERITY) << row.what;
    EXPECT_EQ(r.message, row.message) << row.what;
  }
  // The collections in addBeside did not own this object, so it is freed once, here.
  delete beside;
}

}  // namespace
