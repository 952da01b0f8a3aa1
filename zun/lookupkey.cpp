// LookupKey, Assoc and AssocInt: construction checks, equality through the keys, printing,
// copying and the stored forms.
#include "zun/lookupkey.h"

#include <algorithm>
#include <functional>
#include <istream>
#include <ostream>

#include "zun/graphtables.h"
#include "zun/keyedhash.h"
#include "zun/nil.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"
#include "zun/textscan.h"
#include "zun/traversal.h"
#include "zun/zunmisc.h"

QOR_DEFINE_CLASS(LookupKey, Object, 1, QOR_READERS(LookupKey), nullptr)
QOR_DEFINE_CLASS(Assoc, LookupKey, 1, QOR_READERS(Assoc), nullptr)
QOR_DEFINE_CLASS(AssocInt, LookupKey, 1, QOR_READERS(AssocInt), nullptr)

namespace {

Object* checked(Object* ob, const char* where) {
  checkObject(ob, where, 0);
  return ob;
}

// A stored entry that is its own key or value is refused: nothing could hash, compare or print it.
Object* notItself(Object* read, const Object* entry, int number) {
  if (read == entry) ExceptionAction(RDREFERR, ERROR_SEVERITY, entry->className(), number);
  return read;
}

// The number of the entry being read, for the refusal.
int entryNumber(const Object* entry) {
  const auto& objects = ReadTables::current()->objects;
  for (size_t i = objects.size(); i-- > 0;)
    if (objects[i] == entry) return static_cast<int>(i);
  return -1;
}

}  // namespace

LookupKey::LookupKey(Object* key) : key_(checked(key, "constructor_newKey")) {}

LookupKey::LookupKey(std::istream& in, LookupKey& where) : Object(in, where), key_(nil) {
  key_ = notItself(readText(in, ""), this, entryNumber(this));
}

LookupKey::LookupKey(int* fd, LookupKey& where) : Object(fd, where), key_(nil) {
  key_ = notItself(readBinary(fd, ""), this, entryNumber(this));
}

Object* LookupKey::key(Object* newKey) {
  Object* previous = key_;
  key_ = newKey;
  notifyDependents(nil);
  return previous;
}

void LookupKey::validate(const char* where) const {
  checkObject(key_, where, 1);
  Object::validate(where);
}

// An entry whose key leads back to the entry (a key holding it) is not followed round again:
// the pair met again is unequal, ordered alike and hashes as 0.
int LookupKey::isEqual(const Object& ob) const {
  if (&ob == this) return 1;
  TraversalGuard guard(Traversal::Equality, this, &ob);
  if (guard.reentered()) return 0;
  if (ob.isKindOf(class_LookupKey)) return ob.isEqual(*key_);
  return key_->isEqual(ob);
}

int LookupKey::compare(const Object& ob) const {
  TraversalGuard guard(Traversal::Order, this, &ob);
  return guard.reentered() ? 0 : -ob.compare(*key_);
}

unsigned LookupKey::hashValue() const {
  TraversalGuard guard(Traversal::Hash, this);
  return guard.reentered() ? 0 : key_->hashValue();
}

// An entry equals what its key equals, through any chain of entries keyed with entries: it
// hashes as the first key that is no entry. A chain that comes round to an entry met before
// holds a ring of entries equal to one another and to nothing else: they hash as the ring's
// first entry in memory. The ring is found as Brent's search finds one, in step with the chain.
uint64_t LookupKey::strongHash() const {
  const auto next = [](const Object* entry) -> const Object* { return static_cast<const LookupKey*>(entry)->key_; };
  const Object* marked = this;
  const Object* walker = key_;
  for (unsigned steps = 1, stretch = 1; walker->isKindOf(class_LookupKey); ++steps) {
    if (walker == marked) {
      const Object* first = walker;
      for (const Object* e = next(walker); e != walker; e = next(e)) first = std::min(first, e, std::less<>());
      return keyedWords(reinterpret_cast<uintptr_t>(first), 0);
    }
    if (steps == stretch) {
      marked = walker;
      stretch *= 2;
      steps = 0;
    }
    walker = next(walker);
  }
  return walker->strongHash();
}

void LookupKey::printTo(std::ostream& out) const {
  out << className() << "(\n";
  {
    PrintIndentScope inner;
    printFields(out);
  }
  writeIndentation(out) << ")";
}

void LookupKey::printFields(std::ostream& out) const { writeIndentation(out) << "Key: " << *key_ << "\n"; }

void LookupKey::deepenCopy() {
  Object::deepenCopy();
  key_ = key_->deepCopy();
}

void LookupKey::destroyContents() {
  key_->destroyDeep();
  Object::destroyContents();
}

void LookupKey::storer(std::ostream& out) const {
  Object::storer(out);
  key_->storeText(out);
}

void LookupKey::storer(int* fd) const {
  Object::storer(fd);
  key_->storeBinary(fd);
}

Assoc::Assoc(Object* key, Object* value) : LookupKey(key), value_(checked(value, "constructor")) {}

Assoc::Assoc(const LookupKey& entry) : LookupKey(entry.key()), value_(checked(entry.value(), "constructor")) {}

Assoc::Assoc(std::istream& in, Assoc& where) : LookupKey(in, where), value_(nil) {
  value_ = notItself(readText(in, ""), this, entryNumber(this));
}

Assoc::Assoc(int* fd, Assoc& where) : LookupKey(fd, where), value_(nil) {
  value_ = notItself(readBinary(fd, ""), this, entryNumber(this));
}

Object* Assoc::value(Object* newValue) {
  checkObject(newValue, "value", 0);
  Object* previous = value_;
  value_ = newValue;
  notifyDependents(nil);
  return previous;
}

void Assoc::validate(const char* where) const {
  checkObject(value_, where, 1);
  LookupKey::validate(where);
}

void Assoc::printFields(std::ostream& out) const {
  LookupKey::printFields(out);
  writeIndentation(out) << "Value: " << *value_ << "\n";
}

void Assoc::deepenCopy() {
  LookupKey::deepenCopy();
  value_ = value_->deepCopy();
}

void Assoc::destroyContents() {
  value_->destroyDeep();
  LookupKey::destroyContents();
}

void Assoc::storer(std::ostream& out) const {
  LookupKey::storer(out);
  value_->storeText(out);
}

void Assoc::storer(int* fd) const {
  LookupKey::storer(fd);
  value_->storeBinary(fd);
}

AssocInt::AssocInt(Object* key, int value) : LookupKey(key), value_(value) {}

AssocInt::AssocInt(std::istream& in, AssocInt& where) : LookupKey(in, where) {
  int number = 0;
  scanInteger(in, number);
  checkReadState(in);
  value_.value(number);
}

AssocInt::AssocInt(int* fd, AssocInt& where) : LookupKey(fd, where) {
  int number = 0;
  readBin(fd, number);
  value_.value(number);
}

Object* AssocInt::value(Object* newValue) {
  assertArgKindOf(*newValue, class_Integer, "value");
  value_.value(static_cast<const Integer*>(newValue)->value());
  notifyDependents(nil);
  return &value_;
}

void AssocInt::validate(const char* where) const {
  value_.validate(where);
  LookupKey::validate(where);
}

void AssocInt::printFields(std::ostream& out) const {
  LookupKey::printFields(out);
  writeIndentation(out) << "Value: " << value_ << "\n";
}

// A byte copy holds a byte copy of the Integer as well, which must become an object of its own.
void AssocInt::resetCopy() {
  LookupKey::resetCopy();
  const int number = value_.value();
  new (&value_) Integer(number);
}

void AssocInt::deepenCopy() {
  LookupKey::deepenCopy();
  value_.deepenCopy();
}

void AssocInt::destroyContents() {
  value_.destroyContents();
  LookupKey::destroyContents();
}

void AssocInt::storer(std::ostream& out) const {
  LookupKey::storer(out);
  out << value_.value() << " ";
}

void AssocInt::storer(int* fd) const {
  LookupKey::storer(fd);
  writeBin(fd, value_.value());
}
