// LookupKey, Assoc and AssocInt: construction checks, equality through the keys, printing,
// copying and the stored forms.
#include "zun/lookupkey.h"

#include <istream>
#include <ostream>

#include "zun/nil.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"
#include "zun/zunmisc.h"

QOR_DEFINE_CLASS(LookupKey, Object, 1, QOR_READERS(LookupKey), nullptr)
QOR_DEFINE_CLASS(Assoc, LookupKey, 1, QOR_READERS(Assoc), nullptr)
QOR_DEFINE_CLASS(AssocInt, LookupKey, 1, QOR_READERS(AssocInt), nullptr)

namespace {

Object* checked(Object* ob, const char* where) {
  checkObject(ob, where, 0);
  return ob;
}

}  // namespace

LookupKey::LookupKey(Object* key) : key_(checked(key, "constructor_newKey")) {}

LookupKey::LookupKey(std::istream& in, LookupKey& where) : Object(in, where), key_(nil) { key_ = readText(in, ""); }

LookupKey::LookupKey(int* fd, LookupKey& where) : Object(fd, where), key_(nil) { key_ = readBinary(fd, ""); }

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

int LookupKey::isEqual(const Object& ob) const {
  if (ob.isKindOf(class_LookupKey)) return ob.isEqual(*key_);
  return key_->isEqual(ob);
}

int LookupKey::compare(const Object& ob) const { return -ob.compare(*key_); }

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

Assoc::Assoc(std::istream& in, Assoc& where) : LookupKey(in, where), value_(nil) { value_ = readText(in, ""); }

Assoc::Assoc(int* fd, Assoc& where) : LookupKey(fd, where), value_(nil) { value_ = readBinary(fd, ""); }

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
  in >> number;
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
