// CallData: one typed value carried from a firing to its callbacks, reference-counted so that a
// firing can hand a fresh one to notifyCallbacks and forget it.
#pragma once

#include "zun/class.h"

extern Class class_CallData;
class Cback;
class String;

class CallData : public Object {
  QOR_CLASS_MEMBERS(CallData)
 public:
  // Kinds 3 to 6, 8 and 10 arise only from reading a stored CallData.
  enum Kind : int {
    KindNone = 0,
    KindObject = 1,  // owned: destroyed deeply with the CallData
    KindObjectNotOwn = 2,
    KindChar = 3,
    KindUchar = 4,
    KindShort = 5,
    KindUshort = 6,
    KindInt = 7,
    KindUint = 8,
    KindLong = 9,
    KindUlong = 10,
    KindFloat = 11,
    KindDouble = 12,
  };

  CallData();
  explicit CallData(int v);
  // Held at its full width: a "long" may carry a pointer.
  explicit CallData(long v);
  explicit CallData(float v);
  explicit CallData(double v);
  // A new String of the text; a null text gives "None".
  explicit CallData(const char* s);
  // Holds a shallow copy of ob (nil itself for nil); ASSERTFLD for an invalid object.
  explicit CallData(const Object& ob);
  // With take set, holds ob itself and destroys it later; otherwise as CallData(const Object&).
  CallData(Object* ob, int take);
  // The copy owns a deep copy of a held object.
  CallData(const CallData& other);
  CallData& operator=(const CallData& other);
  CallData(std::istream& in, CallData& where);
  CallData(int* fd, CallData& where);
  ~CallData() override;

  int ref() { return ++refCount_; }
  // Deletes this CallData when no reference is left.
  int unref();
  int refCount() const { return refCount_; }
  // The caller takes the held object over.
  void disown();
  int kind() const { return kind_; }
  int isNone() const { return kind_ == KindNone; }
  int isObject() const { return kind_ == KindObject; }

  // Typed reads: a kind mismatch writes "Bad arg, expected E: was A" on the standard error
  // stream and answers 0 (nil for the object reads).
  operator int() const;
  operator long() const;
  operator float() const;
  operator double() const;
  // The characters of a held String; null for "None" and after a mismatch.
  const char* charPt() const;
  // The held object (C++ never converts to a base-class reference through an operator, so the
  // read has a name).
  Object& asObject() const;
  // The held object; null for "None"; a "long" taken as a pointer.
  operator Object*() const;
  // CASTBADOB or CASTBADCL when no String is held.
  operator String&() const;

  // Does nothing; nothing calls it.
  virtual void emptyHook() {}

  int isEqual(const Object& ob) const override;
  void resetCopy() override;
  void destroyContents() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  void takeObject(Object* ob, int take);
  template <typename T>
  void holdValue(Kind kind, T v);
  template <typename T>
  T valueAs() const {
    return *static_cast<const T*>(data_);
  }
  // After a byte copy of kind and value: a value of its own, a deep copy of an object (owned).
  void makeOwnValue();
  void release();
  bool holdsObject() const { return kind_ == KindObject || kind_ == KindObjectNotOwn; }
  Object* heldObject() const { return static_cast<Object*>(data_); }
  // The report line unless matches; answers matches.
  bool expect(bool matches, const char* expected, const char* actual = nullptr) const;
  // Takes the value of a stored kind; an unknown kind reads as "None".
  void readTextValue(std::istream& in, int kind);

  int kind_;
  void* data_;  // a value buffer of the kind's width, the held object, or null for "None"
  int refCount_;
};

// The table's name of kind; "Unknown" outside 0 to 12.
const char* kindName(int kind);

// A Cback's reference on its call data: only an object that is exactly a CallData is counted.
void refCallData(Object* callData);
void unrefCallData(Object* callData);

// Fresh CallData for a firing: notifyCallbacks deletes it unless a callback took a reference.
CallData* newCallData(int v);
CallData* newCallData(long v);
CallData* newCallData(double v);
CallData* newCallData(const Object& ob);
CallData* newCallData(Object* ob, int take);

// The call data of a delivery, which must be a CallData (CASTBADOB, CASTBADCL), read as a type.
int callDataInt(const Cback& cb);
long callDataLong(const Cback& cb);
double callDataDouble(const Cback& cb);
String& callDataString(const Cback& cb);
// With take set, the caller owns the object answered.
Object* callDataObject(const Cback& cb, int take);
