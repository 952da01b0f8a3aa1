// Test helper: the stored forms of Pair.
#include "pair.h"

#include "zun/storebin.h"
#include "zun/storetext.h"

// Stores a Pair as its Object part, then first, then second, in text or binary form. Each reading
// constructor must take the fields in the order its storer writes them.
QOR_DEFINE_CLASS(Pair, Object, 1, QOR_READERS(Pair), nullptr)

Pair::Pair(std::istream& in, Pair& where) : Object(in, where) {
  first = readText(in, "");
  second = readText(in, "");
}

Pair::Pair(int* fd, Pair& where) : Object(fd, where) {
  first = readBinary(fd, "");
  second = readBinary(fd, "");
}

void Pair::storer(std::ostream& out) const {
  Object::storer(out);
  first->storeText(out);
  second->storeText(out);
}

void Pair::storer(int* fd) const {
  Object::storer(fd);
  first->storeBinary(fd);
  second->storeBinary(fd);
}
