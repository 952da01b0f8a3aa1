// Stack: push and pop at the top, the turned sequence operations and the top-down walk.
#include "zun/stack.h"

#include "zun/iterator.h"

// The top is the element at the highest index: push inserts at size(), while last() and addLast
// work at index 0. A walk counts its index down from size() to 0.
int STACKFULL = -1;

namespace {
void registerStackErrors(Class*) { STACKFULL = newZUNerror("[STACKFULL] Attempt to resize unresizable stack\n%s"); }
}  // namespace

QOR_DEFINE_CLASS(Stack, OrderedCltn, 1, QOR_READERS(Stack), registerStackErrors)

Stack::Stack(int capacity, int resizable) : OrderedCltn(capacity), resizable_(resizable) {}

Object* Stack::push(Object* ob) { return addAtIndex(static_cast<int>(size()), ob); }
Object* Stack::pop() { return OrderedCltn::removeLast(); }
Object* Stack::top() const { return OrderedCltn::last(); }

Object* Stack::last() const { return OrderedCltn::first(); }
Object* Stack::addLast(Object* ob) { return addAtIndex(0, ob); }
Object* Stack::removeLast() { return OrderedCltn::removeFirst(); }

void Stack::doReset(Iterator& it) const {
  it.setIndex(static_cast<int>(size()));
  it.setCurrent(nullptr);
  it.setCount(0);
}

// After a step the index is the slot of the current element, so another object found there means
// the collection changed during the walk. With 3 elements the slots come as 2, 1, 0.
Object* Stack::doNext(Iterator& it) const {
  const int i = it.index();
  if (it.current() != nullptr && i < static_cast<int>(size()) && slots()[i] != it.current()) iterRemoveError();
  if (i < 1) return nullptr;
  it.incCount();
  return slots()[it.decIndex()];
}

void Stack::reSize(unsigned n) {
  if (resizable_) {
    OrderedCltn::reSize(n);
    return;
  }
  // A fixed stack accepts a request within its present capacity and changes nothing.
  if (n > capacity()) ExceptionAction(STACKFULL, ERROR_SEVERITY, toText());
}
