// The nil object: constant-initialised, never destroyed, refusing deletion.
#include "zun/nil.h"

#include <ostream>

QOR_DEFINE_CLASS(Nil, Object, 1, QOR_READERS(Nil), nullptr)

// Storage whose destructor does nothing: the shared nil object lives until the process ends,
// so objects destroyed at exit may still compare with it.
union NilStorage {
  Nil instance;
  constexpr NilStorage() : instance(Object::ConstantTag{}) {}
  ~NilStorage() {}
};

namespace {
NilStorage nilStorage;
}

Object* const nil = &nilStorage.instance;

Nil::~Nil() noexcept(false) {
  if (this == nil) ExceptionAction(DELETENIL, WARNING_SEVERITY);
}

void restoreNil() { new (&nilStorage.instance) Nil(Object::ConstantTag{}); }

int Nil::isEqual(const Object& other) const { return &other == nil; }

int Nil::compare(const Object& other) const {
  assertArgSpecies(other, *species(), "compare");
  return 0;
}

void Nil::printTo(std::ostream& out) const { out << "NIL"; }
void Nil::storer(std::ostream&) const { illegalMethod("storer"); }
void Nil::storer(int*) const { illegalMethod("storer"); }
