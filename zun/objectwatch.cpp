// ObjectWatch: the callback record that stands for the watched object's life.
#include "zun/objectwatch.h"

#include "zun/cback.h"
#include "zun/symbol.h"

namespace {

// Registered on the watched object and never fired by anyone.
const Symbol& watchedReason() {
  static const Symbol reason("ObjectWatched");
  return reason;
}

}  // namespace

QOR_DEFINE_CLASS(ObjectWatch, Object, 1, QOR_READERS(ObjectWatch), nullptr)

ObjectWatch::ObjectWatch(Object* watched) : watched_(QOR_CAST(Object, watched)) {
  // This watch is the consumer of the record, so when the record goes, the notice arrives in
  // removeConsumedCallback below. record_ is kept to recognise that one record later.
  record_ = addCallbackOn(watched_, watchedReason(), &ObjectWatch::neverFired, nullptr);
}

ObjectWatch::ObjectWatch() { illegalMethod("creator"); }
ObjectWatch::ObjectWatch(std::istream& in, ObjectWatch& where) : Object(in, where) { illegalStreamConstructor(); }
ObjectWatch::ObjectWatch(int* fd, ObjectWatch& where) : Object(fd, where) { illegalBinaryConstructor(); }
void ObjectWatch::storer(std::ostream&) const { illegalStreamStorer(); }
void ObjectWatch::storer(int*) const { illegalBinaryStorer(); }
// A byte copy would carry the same record_, whose consumer is still the original watch, so the
// copy would not hear of the object going.
void ObjectWatch::refuseCopyIfIllegal() const { illegalMethod("copy"); }

void ObjectWatch::removeConsumedCallback(Cback* cb) {
  // The watch may consume other records too; those pass straight to the base and leave watched_ as
  // it is.
  if (cb == record_) {
    record_ = nullptr;
    watched_ = nullptr;
  }
  Object::removeConsumedCallback(cb);
}

int ObjectWatch::neverFired(Cback&) { return 0; }
