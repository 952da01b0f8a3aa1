// Cback: the callback record that owners keep in their lists, that delivery hands to every
// callback it calls, and that the timed-callback queue holds; and the predefined reasons.
#pragma once

#include "zun/symbol.h"

extern Class class_Cback;

// Reasons created with the root class: "AnyCback" matches every reason both when registered and
// when fired; "AbortErrorCback" is fired on Qor by the unhandled-exception report.
extern const Symbol AbortErrorCback;
extern const Symbol DefaultCback;
extern const Symbol AnyCback;
extern const Symbol DependenceCback;
extern Symbol Qor;

// Owns a reference on its call data when that is exactly a CallData; nothing else it points to.
class Cback : public Object {
  QOR_CLASS_MEMBERS(Cback)
 public:
  // Reason "DefaultCback", no function, no user datum, no call data.
  Cback();
  Cback(const Symbol& reason, CbackFn fn, Object* userData, Object* callData);
  Cback(Object* owner, const Symbol& reason, CbackFn fn, Object* userData, Object* callData);
  // A timed callback: due at wakeup, fired on owner with reason and callData.
  Cback(Object* owner, double wakeup, const Symbol& reason, Object* callData);
  Cback(const Cback& other);
  Cback& operator=(const Cback&) = delete;
  // A stored Cback cannot be read: both raise NOTYET.
  Cback(std::istream& in, Cback& where);
  Cback(int* fd, Cback& where);
  ~Cback() override;

  Object* owner() const { return owner_; }
  const Symbol& reason() const { return reason_; }
  Object* userData() const { return userData_; }
  Object* callData() const { return callData_; }
  Object* consumer() const { return consumer_; }
  // A timed callback's due time; a registered callback's registration serial.
  double wakeup() const { return wakeup_; }
  double wakeup(double t) { return wakeup_ = t; }
  // Makes this a member callback: fn is called on consumer.
  void member(CbackMemberFn fn, Object* consumer);
  // Calls the function with delivery; the record itself is not touched after the call, which
  // may have deleted it.
  int call(Cback& delivery) const;

  void validate(const char* where) const override;
  // Pattern equality: null fields (a nil owner, a wakeup of 0) match anything.
  int isEqual(const Object& ob) const override;
  // By wakeup.
  int compare(const Object& ob) const override;
  unsigned hashValue() const override;
  void printTo(std::ostream& out) const override;
  void resetCopy() override;

 private:
  friend class Object;  // delivery aims one record at each callback in turn
  bool hasFunction() const { return fn_ || memberFn_; }

  CbackFn fn_ = nullptr;
  CbackMemberFn memberFn_ = nullptr;
  double wakeup_ = 0;
  Object* owner_ = nullptr;
  Symbol reason_;
  Object* userData_ = nullptr;
  Object* callData_ = nullptr;
  Object* consumer_ = nullptr;  // null for a plain callback
  int consumedAt_ = -1;         // its place in its consumer's list of consumed callbacks
};
