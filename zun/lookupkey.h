// LookupKey, Assoc and AssocInt: the entries of the dictionaries, which compare, order and hash
// as their keys do; on their own, the library's key holders and pairs.
#pragma once

#include "zun/integer.h"
#include "zun/nil.h"

extern Class class_LookupKey;
extern Class class_Assoc;
extern Class class_AssocInt;

// Neither the key nor the value is owned.
class LookupKey : public Object {
  QOR_CLASS_MEMBERS(LookupKey)
 public:
  // key must be a valid object or nil (BADOBJECT "constructor_newKey").
  explicit LookupKey(Object* key = nil);
  LookupKey(const LookupKey& other) = default;
  LookupKey(std::istream& in, LookupKey& where);
  LookupKey(int* fd, LookupKey& where);

  // Sets the key unchecked, notifies the dependents and answers the previous key.
  virtual Object* key(Object* newKey);
  virtual Object* key() const { return key_; }
  // A plain key holder has no separate value: these are the key's.
  virtual Object* value(Object* newValue) { return key(newValue); }
  virtual Object* value() const { return key_; }

  void validate(const char* where) const override;
  // Equal keys make equal entries, and an entry equals its bare key.
  int isEqual(const Object& ob) const override;
  int compare(const Object& ob) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  void printTo(std::ostream& out) const override;
  void deepenCopy() override;
  void destroyContents() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // The lines between "(" and ")" of the printed form, at the lengthened indentation.
  virtual void printFields(std::ostream& out) const;

 private:
  Object* key_;
};

class Assoc : public LookupKey {
  QOR_CLASS_MEMBERS(Assoc)
 public:
  Assoc() : Assoc(nil, nil) {}
  // value must be a valid object or nil (BADOBJECT "constructor").
  Assoc(Object* key, Object* value);
  explicit Assoc(const LookupKey& entry);
  Assoc(const Assoc& other) = default;
  Assoc(std::istream& in, Assoc& where);
  Assoc(int* fd, Assoc& where);

  // Notifies the dependents and answers the previous value; BADOBJECT "value" for an invalid one.
  Object* value(Object* newValue) override;
  Object* value() const override { return value_; }

  void validate(const char* where) const override;
  void deepenCopy() override;
  void destroyContents() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  void printFields(std::ostream& out) const override;

 private:
  Object* value_;
};

// The value is an Integer embedded in the entry.
class AssocInt : public LookupKey {
  QOR_CLASS_MEMBERS(AssocInt)
 public:
  explicit AssocInt(Object* key = nil, int value = 0);
  AssocInt(const AssocInt& other) = default;
  AssocInt(std::istream& in, AssocInt& where);
  AssocInt(int* fd, AssocInt& where);

  // newValue must be a kind of Integer (BADARGCLM "value"); its number is copied, the dependents
  // notified and the entry's own Integer answered.
  Object* value(Object* newValue) override;
  Object* value() const override { return const_cast<Integer*>(&value_); }
  int intValue() const { return value_.value(); }
  int intValue(int v) { return value_.value(v); }

  void validate(const char* where) const override;
  void resetCopy() override;
  void deepenCopy() override;
  void destroyContents() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  void printFields(std::ostream& out) const override;

 private:
  Integer value_;
};
