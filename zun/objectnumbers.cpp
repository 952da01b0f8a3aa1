// ObjectNumbers: a page's slots are made when its first object is entered, and stay until the
// store ends.
#include "zun/objectnumbers.h"

#include <cstdlib>
#include <new>

ObjectNumbers::~ObjectNumbers() {
  pages_.forEach([](PageSlots* page) { std::free(page); });
}

void ObjectNumbers::enter(const Object* ob, int number) {
  const uintptr_t pageNumber = pageOf(ob);
  PageSlots* page = pages_.find(pageNumber);
  if (!page) {
    page = static_cast<PageSlots*>(std::calloc(1, sizeof(PageSlots)));
    if (!page) throw std::bad_alloc();
    pages_.add(pageNumber, page);
  }
  uint32_t& slot = page->slots[stepOf(ob)];
  if (slot) return;
  slot = static_cast<uint32_t>(number) + 1;
  ++count_;
}

void ObjectNumbers::forget(const Object* ob) {
  if (PageSlots* page = pages_.find(pageOf(ob))) page->slots[stepOf(ob)] = 0;
}
