// Collection: the defaults every container inherits, the shared errors and the printed form.
#include "zun/collection.h"

#include <ostream>
#include <unordered_set>
#include <vector>

#include "zun/classhash.h"
#include "zun/comparisonbudget.h"
#include "zun/iterator.h"
#include "zun/keyedhash.h"
#include "zun/nil.h"
#include "zun/str.h"
#include "zun/traversal.h"
#include "zun/zunmisc.h"

int CLTNEMPTY = -1;
int OBNOTFOUND = -1;
int REMOVEERR = -1;
int ITEREMOVE = -1;

namespace {

void registerCollectionErrors(Class*) {
  CLTNEMPTY = newZUNerror("[CLTNEMPTY] Collection empty: %s::%s()");
  OBNOTFOUND = newZUNerror("[OBNOTFOUND] Object not found: %s::%s(%s)");
  REMOVEERR = newZUNerror("[REMOVEERR] Tried to remove object not in collection: %s::%s(%s)");
  ITEREMOVE = newZUNerror("[ITEREMOVE] Cannot remove an object from a %s during an iteration\n%s");
}

// The elements in iteration order, each checked to be a valid object.
std::vector<Object*> elementsOf(const Collection& c) {
  std::vector<Object*> elements;
  Iterator it(c);
  while (Object* p = it.next()) elements.push_back(QOR_CAST(Object, p));
  return elements;
}

// Each non-nil element once, in the order first met: a collection may hold an object twice,
// and deleting it twice would corrupt the heap.
std::vector<Object*> distinctElementsOf(const Collection& c) {
  std::vector<Object*> distinct;
  std::unordered_set<Object*> seen;
  for (Object* ob : elementsOf(c))
    if (ob != nil && seen.insert(ob).second) distinct.push_back(ob);
  return distinct;
}

// Lengthens the shared print indentation for the inner lines of a printed form, and shortens it
// again even when printing an element throws.
class IndentedLines {
 public:
  IndentedLines() {
    String unused;
    indentMore(unused);
  }
  ~IndentedLines() {
    String unused;
    indentLess(unused);
  }
  IndentedLines(const IndentedLines&) = delete;
  IndentedLines& operator=(const IndentedLines&) = delete;
};

}  // namespace

QOR_DEFINE_ABSTRACT_CLASS(Collection, Object, 1, registerCollectionErrors)

Object* Collection::add(Object*) {
  derivedClassResponsibility("add");
  return nullptr;
}
Object* Collection::remove(const Object&) {
  derivedClassResponsibility("remove");
  return nullptr;
}
Object* Collection::removeSame(const Object&) {
  derivedClassResponsibility("removeSame");
  return nullptr;
}
Object* Collection::replace(const Object&, Object*) {
  derivedClassResponsibility("replace");
  return nullptr;
}
Object* Collection::replaceSame(const Object&, Object*) {
  derivedClassResponsibility("replaceSame");
  return nullptr;
}
Object* Collection::doNext(Iterator&) const {
  derivedClassResponsibility("doNext");
  return nullptr;
}
void Collection::reSize(unsigned) { derivedClassResponsibility("reSize"); }
unsigned Collection::capacity() const {
  derivedClassResponsibility("capacity");
  return 0;
}
unsigned Collection::size() const {
  derivedClassResponsibility("size");
  return 0;
}

Object* Collection::find(const Object& ob) const {
  Iterator it(*this);
  while (Object* p = it.next())
    if (QOR_CAST(Object, p)->isEqual(ob)) return p;
  return nil;
}

Object* Collection::findSame(const Object& ob) const {
  Iterator it(*this);
  while (Object* p = it.next())
    if (QOR_CAST(Object, p) == &ob) return p;
  return nil;
}

unsigned Collection::occurrencesOf(const Object& ob) const {
  unsigned count = 0;
  Iterator it(*this);
  while (Object* p = it.next())
    if (QOR_CAST(Object, p)->isEqual(ob)) ++count;
  return count;
}

bool Collection::includes(const Object& ob) const { return occurrencesOf(ob) != 0; }

// Adding a collection to itself walks a snapshot, so that the walk cannot chase its own growth.
void Collection::addAll(const Collection& c) {
  if (&c == this) {
    for (Object* ob : elementsOf(c)) add(ob);
    return;
  }
  Iterator it(c);
  while (Object* p = it.next()) add(QOR_CAST(Object, p));
}

void Collection::removeAll(const Collection& c) {
  if (&c == this) {
    for (Object* ob : elementsOf(c)) remove(*ob);
    return;
  }
  Iterator it(c);
  while (Object* p = it.next()) remove(*QOR_CAST(Object, p));
}

// Removing while walking is an error for some classes, so the walk runs over a snapshot.
void Collection::empty() {
  for (Object* ob : elementsOf(*this)) removeSame(*ob);
}

// The collection is emptied before any element is deleted: a destructor that throws then
// leaves no pointer to a deleted object behind.
void Collection::deleteContents() {
  if (size() == 0) return;
  const std::vector<Object*> distinct = distinctElementsOf(*this);
  empty();
  for (auto ob = distinct.rbegin(); ob != distinct.rend(); ++ob) delete *ob;
}

void Collection::destroyContents() {
  const std::vector<Object*> distinct = distinctElementsOf(*this);
  empty();
  for (auto ob = distinct.rbegin(); ob != distinct.rend(); ++ob) (*ob)->destroyDeep();
  Object::destroyContents();
}

void Collection::doReset(Iterator& it) const {
  it.setIndex(-1);
  it.setCurrent(nullptr);
  it.setCount(0);
}

void Collection::validate(const char* where) const {
  Iterator it(*this);
  while (Object* p = it.next()) checkObject(p, where, 1);
  Object::validate(where);
}

// A collection that holds itself is not followed round again: the pair met again is unequal,
// and the collection met again hashes as 0 (its strong hash as itself, which alone it equals).
int Collection::isEqual(const Object& ob) const {
  if (&ob == this) return 1;
  if (!validObject(&ob) || ob.species() != species() || ob.size() != size()) return 0;
  TraversalGuard guard(Traversal::Equality, this, &ob);
  if (guard.reentered()) return 0;
  Iterator mine(*this);
  Iterator theirs(static_cast<const Collection&>(ob));
  for (;;) {
    Object* a = mine.next();
    Object* b = theirs.next();
    if (a == nullptr || b == nullptr) return 1;
    ComparisonBudget::charge();
    if (a != b && !QOR_CAST(Object, a)->isEqual(*QOR_CAST(Object, b))) return 0;
  }
}

// Order-independent, so equal sets hash alike whatever their slot order.
unsigned Collection::hashValue() const {
  TraversalGuard guard(Traversal::Hash, this);
  if (guard.reentered()) return 0;
  unsigned h = size();
  Iterator it(*this);
  while (Object* p = it.next()) {
    ComparisonBudget::charge();
    h ^= QOR_CAST(Object, p)->hashValue();
  }
  return h;
}

// In iteration order, which equality follows.
uint64_t Collection::strongHash() const {
  TraversalGuard guard(Traversal::Hash, this);
  if (guard.reentered()) return strongHashAsItself();
  uint64_t h = strongHashInClass(*this, size());
  Iterator it(*this);
  while (Object* p = it.next()) {
    ComparisonBudget::charge();
    h = keyedWords(h, QOR_CAST(Object, p)->strongHash());
  }
  return h;
}

uint64_t Collection::unorderedStrongHash() const {
  TraversalGuard guard(Traversal::Hash, this);
  if (guard.reentered()) return strongHashAsItself();
  uint64_t sum = 0;
  Iterator it(*this);
  while (Object* p = it.next()) {
    ComparisonBudget::charge();
    sum += QOR_CAST(Object, p)->strongHash();
  }
  return strongHashInClass(*this, keyedWords(sum, size()));
}

// Met again inside itself, a collection is unequal to any other collection met there: as 0, as
// its weak hash is, every set that holds itself beside the same members would hash alike.
uint64_t Collection::strongHashAsItself() const { return keyedWords(reinterpret_cast<uintptr_t>(this), 0); }

void Collection::printTo(std::ostream& out) const {
  out << className() << "[\n";
  {
    IndentedLines inner;
    Iterator it(*this);
    while (Object* p = it.next()) writeIndentation(out) << *QOR_CAST(Object, p) << "\n";
  }
  writeIndentation(out) << "]";
}

// Replacing while walking would make some walks revisit the copy, so the walk runs over a
// snapshot.
void Collection::deepenCopy() {
  Object::deepenCopy();
  for (Object* ob : elementsOf(*this)) replaceSame(*ob, ob->deepCopy());
}

Collection* Collection::asCollection(const Class& cls) const {
  Object* made = cls.create();
  if (made != nullptr && !made->isKindOf(class_Collection)) {
    const char* madeClass = made->className();
    delete made;
    ExceptionAction(CASTBADCL, ERROR_SEVERITY, QOR_ASSERTION_MODULE, __LINE__, class_Collection.name(), madeClass);
  }
  Collection* copy = QOR_CAST(Collection, made);
  try {
    copy->reSize(size());
    copy->addAll(*this);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

void Collection::indexRangeError(int index, const char* op) const {
  ExceptionAction(INDEXRANGE, ERROR_SEVERITY, className(), op, index);
}
void Collection::emptyError(const char* op) const { ExceptionAction(CLTNEMPTY, ERROR_SEVERITY, className(), op); }
void Collection::notFoundError(const char* op, const Object& ob) const {
  ExceptionAction(OBNOTFOUND, ERROR_SEVERITY, className(), op, ob.toText());
}
void Collection::removeError(const char* op, const Object& ob) const {
  ExceptionAction(REMOVEERR, ERROR_SEVERITY, className(), op, ob.toText());
}
void Collection::iterRemoveError() const { ExceptionAction(ITEREMOVE, ERROR_SEVERITY, className(), toText()); }
