// Object's callbacks and dependents: the dependents record, registration and removal, delivery
// to a snapshot of the callbacks, and the cleanup that runs when an owner or consumer goes.
#include <vector>

#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/timedcb.h"

// Key: the own callbacks; value: the callbacks consumed from other objects; either is nil until
// first needed. Owns both lists, never the records in them.
struct DependentsRecord : Assoc {
  static constexpr int kListCapacity = 16;
  int pending = 0;  // this object's records in the timed-callback queue
};

namespace {

uint32_t registrationSerial = 0;

// Serials start at 1 and skip 0 when the counter wraps.
uint32_t nextSerial() {
  if (++registrationSerial == 0) ++registrationSerial;
  return registrationSerial;
}

OrderedCltn* listIn(Object* slot) { return slot == nil ? nullptr : static_cast<OrderedCltn*>(slot); }

// Each running delivery, innermost first, so that an object's destruction can tell the
// deliveries running on it to stop.
struct DeliveryFrame {
  const Object* firing;
  bool destroyed;
  DeliveryFrame* outer;
};
DeliveryFrame* innermostDelivery = nullptr;

class DeliveryScope {
 public:
  explicit DeliveryScope(const Object* firing) : frame_{firing, false, innermostDelivery} {
    innermostDelivery = &frame_;
  }
  ~DeliveryScope() { innermostDelivery = frame_.outer; }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;
  bool firingDestroyed() const { return frame_.destroyed; }

 private:
  DeliveryFrame frame_;
};

void stopDeliveriesOn(const Object* ob) {
  for (DeliveryFrame* f = innermostDelivery; f; f = f->outer)
    if (f->firing == ob) f->destroyed = true;
}

// Holds the firing's reference on its call data, so that an unreferenced CallData lives until
// the delivery ends and is deleted then.
class CallDataHold {
 public:
  explicit CallDataHold(Object* callData) : callData_(callData) { refCallData(callData_); }
  ~CallDataHold() { unrefCallData(callData_); }
  CallDataHold(const CallDataHold&) = delete;
  CallDataHold& operator=(const CallDataHold&) = delete;

 private:
  Object* callData_;
};

struct SnapshotEntry {
  Cback* record;
  double serial;
};

// The record of the entry if it is still registered with the serial of the snapshot. Records
// are appended and removed but never moved up, so the search starts at the entry's old place and
// walks down; the upward walk covers a list that was rearranged by hand.
Cback* stillRegistered(const OrderedCltn& list, const SnapshotEntry& entry, int oldIndex) {
  const int n = static_cast<int>(list.size());
  for (int j = oldIndex < n ? oldIndex : n - 1; j >= 0; --j)
    if (list[j] == entry.record) return entry.record->wakeup() == entry.serial ? entry.record : nullptr;
  for (int j = oldIndex + 1; j < n; ++j)
    if (list[j] == entry.record) return entry.record->wakeup() == entry.serial ? entry.record : nullptr;
  return nullptr;
}

bool sameReason(const Symbol& a, const Symbol& b) { return a.string() == b.string(); }

}  // namespace

DependentsRecord& Object::dependentsRecord() {
  if (!dependents_) dependents_ = new DependentsRecord();
  return *dependents_;
}

OrderedCltn* Object::ownList() const { return dependents_ ? listIn(dependents_->key()) : nullptr; }
OrderedCltn* Object::consumedList() const { return dependents_ ? listIn(dependents_->value()) : nullptr; }

Cback* Object::addCallback(Cback* cb) {
  DependentsRecord& record = dependentsRecord();
  if (record.key() == nil) record.key(new OrderedCltn(DependentsRecord::kListCapacity));
  cb->wakeup(nextSerial());
  ownList()->add(cb);
  return cb;
}

Cback* Object::removeCallback(Cback* cb, int removeSame) {
  OrderedCltn* own = ownList();
  if (!own) {
    QOR_ASSERT_TEXT(!removeSame, "removeSame == NO");
    return nullptr;
  }
  if (removeSame) return static_cast<Cback*>(own->removeSame(*cb));
  const int n = static_cast<int>(own->size());
  for (int i = 0; i < n; ++i)
    if ((*own)[i]->isEqual(*cb)) return static_cast<Cback*>(own->removeAtIndex(i));
  return nullptr;
}

Cback* Object::addConsumedCallback(Cback* cb) {
  DependentsRecord& record = dependentsRecord();
  if (record.value() == nil) record.value(new OrderedCltn(DependentsRecord::kListCapacity));
  cb->consumedAt_ = static_cast<int>(consumedList()->size());
  consumedList()->add(cb);
  return cb;
}

// A consumer of thousands of callbacks (a diagram's rules object) loses them one by one as its
// icons go: each record knows its place, and the last record takes it, for the order of consumed
// callbacks means nothing.
void Object::removeConsumedCallback(Cback* cb) {
  OrderedCltn& consumed = *QOR_CAST(OrderedCltn, dependents_ ? dependents_->value() : nullptr);
  const int at = cb->consumedAt_;
  if (at >= 0 && at < static_cast<int>(consumed.size()) && consumed[at] == cb)
    takeConsumedOut(consumed, at);
  else
    consumed.removeSame(*cb);
}

void Object::takeConsumedOut(OrderedCltn& consumed, int at) {
  Object* last = consumed.removeLast();
  if (at == static_cast<int>(consumed.size())) return;
  consumed[at] = last;
  static_cast<Cback*>(last)->consumedAt_ = at;
}

void Object::releaseRecord(Cback* record) {
  if (record->consumer()) QOR_CAST(Object, record->consumer())->removeConsumedCallback(record);
  delete record;
}

void Object::notifyCallbacks(const Symbol& reason, Object* callData) {
  CallDataHold hold(callData);
  const OrderedCltn* list = ownList();
  if (!list) return;
  // Callbacks added while this delivery runs wait for the next firing.
  std::vector<SnapshotEntry> snapshot;
  snapshot.reserve(list->size());
  for (unsigned i = 0; i < list->size(); ++i) {
    Cback* record = static_cast<Cback*>((*list)[static_cast<int>(i)]);
    snapshot.push_back({record, record->wakeup()});
  }
  const bool firingAny = sameReason(reason, AnyCback);
  DeliveryScope scope(this);
  Cback delivery(reason, nullptr, nullptr, callData);
  for (size_t i = 0; i < snapshot.size(); ++i) {
    // A callback may have deleted the own list with every record in it.
    list = ownList();
    if (!list) break;
    Cback* record = stillRegistered(*list, snapshot[i], static_cast<int>(i));
    if (!record) continue;
    if (!firingAny && !sameReason(record->reason(), reason) && !sameReason(record->reason(), AnyCback)) continue;
    delivery.owner_ = record->owner();
    delivery.userData_ = record->userData();
    record->call(delivery);
    if (scope.firingDestroyed()) break;
  }
}

int Object::dependentUpdate(Object*, Object*, Object*) { return 1; }

Cback* Object::addCallback(const Symbol& reason, CbackFn fn, Object* userData) {
  return addCallback(new Cback(this, reason, fn, userData, nullptr));
}

Cback* Object::addCallback(const Symbol& reason, CbackMemberFn fn, Object* consumer, Object* userData) {
  Object* checkedConsumer = QOR_CAST(Object, consumer);
  Cback* cb = new Cback(this, reason, nullptr, userData, nullptr);
  cb->member(fn, checkedConsumer);
  checkedConsumer->addConsumedCallback(cb);
  return addCallback(cb);
}

Object* Object::removeCallback(const Symbol& reason, CbackFn fn, Object* userData) {
  Cback pattern(this, reason, fn, userData, nullptr);
  Cback* removed = removeCallback(&pattern, 0);
  if (!removed) return nil;
  QOR_ASSERT_TEXT(removed->consumer() == nullptr, "cbPt->consumer == 0");
  Object* datum = removed->userData();
  delete removed;
  return datum;
}

Object* Object::removeCallback(const Symbol& reason, CbackMemberFn fn, Object* consumer, Object* userData) {
  Cback pattern(this, reason, nullptr, userData, nullptr);
  pattern.member(fn, consumer);
  Cback* removed = removeCallback(&pattern, 0);
  if (!removed) return nil;
  Object* datum = removed->userData();
  releaseRecord(removed);
  return datum;
}

void Object::removeCallbacks(const Symbol& reason, Object* consumer) {
  OrderedCltn* own = ownList();
  if (!own) return;
  Cback pattern(this, reason, nullptr, nullptr, nullptr);
  pattern.member(nullptr, consumer);
  int i = 0;
  while (i < static_cast<int>(own->size())) {
    Cback* cb = static_cast<Cback*>((*own)[i]);
    // The pattern alone would also take plain callbacks, whose consumer is null.
    if (!cb->isEqual(pattern) || (consumer && cb->consumer() != consumer)) {
      ++i;
      continue;
    }
    Cback* removed = removeCallback(cb, 1);
    QOR_ASSERT_TEXT(removed == cb, "ret == cbPt");
    releaseRecord(cb);
  }
}

void Object::removeAllCallbacks() {
  OrderedCltn* own = ownList();
  if (!own) return;
  for (unsigned n = own->size(); n > 0; --n) {
    Cback* cb = static_cast<Cback*>(own->first());
    removeCallback(cb, 1);
    releaseRecord(cb);
  }
  QOR_ASSERT_TEXT(own->size() == 0, "cbackList->isEmpty()");
  dependents_->key(nil);
  delete own;
}

int Object::hasCallback(const Symbol& reason) const {
  const OrderedCltn* own = ownList();
  if (!own) return 0;
  if (sameReason(reason, AnyCback)) return own->size() > 0;
  for (unsigned i = 0; i < own->size(); ++i)
    if (sameReason(static_cast<const Cback*>((*own)[static_cast<int>(i)])->reason(), reason)) return 1;
  return 0;
}

Object* Object::ownCallbacks() const {
  OrderedCltn* own = ownList();
  return own ? own : nil;
}

OrderedCltn Object::dependents() const {
  OrderedCltn result;
  if (const OrderedCltn* own = ownList())
    for (unsigned i = 0; i < own->size(); ++i) {
      Object* cb = (*own)[static_cast<int>(i)];
      if (sameReason(static_cast<Cback*>(cb)->reason(), DependenceCback)) result.add(cb);
    }
  return result;
}

int Object::callDependentUpdate(Cback& cb) { return dependentUpdate(cb.owner(), cb.callData(), cb.userData()); }

Object* Object::addDependent(Object* ob, Object* usrData) {
  checkObject(ob, "addDependent_ob", 0);
  checkObject(usrData, "addDependent_usrData", 0);
  addCallback(DependenceCback, &Object::callDependentUpdate, ob, usrData);
  return ob;
}

Object* Object::removeDependent(Object* ob, Object* usrData) {
  checkObject(ob, "removeDependent_ob", 0);
  checkObject(usrData, "removeDependent_usrData", 0);
  removeCallback(DependenceCback, &Object::callDependentUpdate, ob, usrData);
  return ob;
}

void Object::removeDependents(Object* ob) {
  checkObject(ob, "removeDependents_ob", 0);
  removeCallbacks(DependenceCback, ob);
}

void Object::removeAllDependents() { removeCallbacks(DependenceCback, nullptr); }

void Object::removeAsDependent() {
  OrderedCltn* consumed = consumedList();
  if (!consumed) return;
  int i = 0;
  while (i < static_cast<int>(consumed->size())) {
    Cback* cb = static_cast<Cback*>((*consumed)[i]);
    if (!sameReason(cb->reason(), DependenceCback)) {
      ++i;
      continue;
    }
    QOR_CAST(Object, cb->owner())->removeCallback(cb, 1);
    takeConsumedOut(*consumed, i);
    delete cb;
  }
}

void Object::notifyDependents(Object* callData) { notifyCallbacks(DependenceCback, callData); }

Cback* Object::addTimedCallback(double wakeup, const Symbol& reason, Object* callData) {
  return ::addTimedCallback(wakeup, this, reason, callData);
}

Cback* Object::addTimedCallbackAfter(double delay, const Symbol& reason, Object* callData) {
  return ::addTimedCallback(currentTime() + delay, this, reason, callData);
}

int Object::cancelTimedCallback(Cback* cb) { return ::cancelTimedCallback(cb); }

void Object::raisePendingTimedCallbacks() { ++dependentsRecord().pending; }

void Object::lowerPendingTimedCallbacks() {
  if (dependents_) --dependents_->pending;
}

void Object::releaseDependents() {
  stopDeliveriesOn(this);
  removeAllCallbacks();
  if (OrderedCltn* consumed = consumedList()) {
    for (unsigned i = 0; i < consumed->size(); ++i) {
      Cback* cb = static_cast<Cback*>((*consumed)[static_cast<int>(i)]);
      QOR_CAST(Object, cb->owner())->removeCallback(cb, 1);
    }
    for (unsigned i = 0; i < consumed->size(); ++i) delete (*consumed)[static_cast<int>(i)];
    delete consumed;
  }
  if (dependents_->pending > 0) removeTimedCallbacks(this);
  delete dependents_;
  dependents_ = nullptr;
}
