// Cback: construction with its reference on the call data, pattern equality, ordering by
// wakeup, printing, and the refusal to be read back.
#include "zun/cback.h"

#include <cstdint>
#include <ostream>

#include "zun/calldata.h"
#include "zun/nil.h"
#include "zun/timedcb.h"
#include "zun/zunmisc.h"

namespace {

// The timed-callback queue belongs to the class's start-up.
void initCbackClass(Class*) { createTimedCallbackQueue(); }

// The public constructors pass the owner through here, so a null owner becomes nil: printTo can
// dereference owner_ without a test, and isEqual recognises a missing owner by comparing with nil.
Object* ownerOrNil(Object* owner) { return owner ? owner : nil; }

// Null (for the owner, nil) in either record matches anything.
bool fieldsDiffer(const Object* a, const Object* b) { return a && b && a != b; }

bool printable(const Object* ob) { return ob && ob != nil && validObject(ob); }

}  // namespace

QOR_DEFINE_CLASS(Cback, Object, 1, QOR_READERS(Cback), initCbackClass)

Cback::Cback() : Cback(nil, DefaultCback, nullptr, nullptr, nullptr) {}

Cback::Cback(const Symbol& reason, CbackFn fn, Object* userData, Object* callData)
    : Cback(nil, reason, fn, userData, callData) {}

Cback::Cback(Object* owner, const Symbol& reason, CbackFn fn, Object* userData, Object* callData)
    : fn_(fn),
      memberFn_(nullptr),
      wakeup_(0),
      owner_(ownerOrNil(owner)),
      reason_(reason),
      userData_(userData),
      callData_(callData),
      consumer_(nullptr) {
  // A CallData fresh at count 0 goes to 1 here and to 2 when the record is copied; the destructor
  // that brings it back to 0 deletes it. Constructors that delegate to this one must not count
  // again.
  refCallData(callData_);
}

Cback::Cback(Object* owner, double wakeup, const Symbol& reason, Object* callData)
    : Cback(owner, reason, nullptr, nullptr, callData) {
  wakeup_ = wakeup;
}

// consumedAt_ is left out and so starts at -1: the copy has no place in the consumer's list, even
// when the original has one.
Cback::Cback(const Cback& other)
    : Object(other),
      fn_(other.fn_),
      memberFn_(other.memberFn_),
      wakeup_(other.wakeup_),
      owner_(other.owner_),
      reason_(other.reason_),
      userData_(other.userData_),
      callData_(other.callData_),
      consumer_(other.consumer_) {
  refCallData(callData_);
}

Cback::Cback(std::istream& in, Cback& where) : Object(in, where) { notYet("reader"); }

Cback::Cback(int* fd, Cback& where) : Object(fd, where) { notYet("reader"); }

Cback::~Cback() { unrefCallData(callData_); }

void Cback::member(CbackMemberFn fn, Object* consumer) {
  memberFn_ = fn;
  consumer_ = consumer;
}

int Cback::call(Cback& delivery) const {
  // The consumer alone decides the kind of call: with one set, fn_ is not looked at. A record
  // without a function of the chosen kind answers 0.
  if (!consumer_) return fn_ ? fn_(delivery) : 0;
  Object* consumer = QOR_CAST(Object, consumer_);
  const CbackMemberFn fn = memberFn_;
  return fn ? (consumer->*fn)(delivery) : 0;
}

void Cback::validate(const char* where) const {
  checkObject(&reason_, where, 1);
  Object::validate(where);
}

int Cback::isEqual(const Object& ob) const {
  // A bare Symbol is compared with the reason alone, so a record can be matched by reason without
  // building a pattern record.
  if (!ob.isMemberOf(class_Cback)) return ob.isMemberOf(class_Symbol) && reason_.isEqual(ob);
  const Cback& x = static_cast<const Cback&>(ob);
  // The function is one field: a plain function and a member function always differ.
  if (hasFunction() && x.hasFunction() && (fn_ != x.fn_ || memberFn_ != x.memberFn_)) return 0;
  if (owner_ != nil && x.owner_ != nil && owner_ != x.owner_) return 0;
  if (!x.reason_.isEqual(reason_)) return 0;
  if (fieldsDiffer(consumer_, x.consumer_) || fieldsDiffer(userData_, x.userData_) ||
      fieldsDiffer(callData_, x.callData_))
    return 0;
  // With 0 as a wildcard, equality is not transitive: wakeups 3 and 5 both match 0 but not each
  // other.
  return wakeup_ == 0 || x.wakeup_ == 0 || wakeup_ == x.wakeup_;
}

int Cback::compare(const Object& ob) const {
  assertArgKindOf(ob, class_Cback, "compare");
  const double other = static_cast<const Cback&>(ob).wakeup_;
  return wakeup_ > other ? 1 : wakeup_ < other ? -1 : 0;
}

unsigned Cback::hashValue() const {
  // Function, data and wakeup stay out of the hash, since isEqual lets records differ there when
  // one side is null or 0.
  return reason_.hashValue() ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner_));
}

void Cback::printTo(std::ostream& out) const {
  out << className() << " ";
  reason_.printTo(out);
  out << "( Wakeup: " << wakeup_ << "\n";
  {
    PrintIndentScope inner;
    writeIndentation(out) << "Owner: " << *owner_ << "\n";
    if (consumer_ && validObject(consumer_)) writeIndentation(out) << "Consumer: " << *consumer_ << "\n";
    if (printable(userData_)) writeIndentation(out) << "UserData: " << *userData_ << "\n";
    if (printable(callData_)) writeIndentation(out) << "CallData: " << *callData_ << "\n";
  }
  writeIndentation(out) << ")";
}

// The byte copy shares the reason's bytes and needs a Symbol and a reference of its own.
void Cback::resetCopy() {
  Object::resetCopy();
  // The new Symbol is built straight over the copied bytes; no destructor runs on them first,
  // because the source record still uses them.
  new (&reason_) Symbol(*reason_.string());
  // The byte copy took the pointer without counting it; left so, two destructors would give back a
  // single reference.
  refCallData(callData_);
}
