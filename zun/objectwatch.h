// ObjectWatch: a checked reference to an object that may go while the reference is held.
#pragma once

#include "zun/class.h"
#include "zun/object.h"

extern Class class_ObjectWatch;

// Answers its object while that lives and null once it went, also when another object has been
// made since at the same address: a raw pointer kept by a window about an object (a comment, a
// parameter window) would then reach the newcomer. The watch is a callback registered on the
// object, whose record the object's destruction takes away from the watch; nothing is ever fired
// on it.
class ObjectWatch : public Object {
  QOR_CLASS_MEMBERS(ObjectWatch)
 public:
  explicit ObjectWatch(Object* watched);
  // The class creator and the readers: refused, a watch is about a live object and never stored.
  ObjectWatch();
  ObjectWatch(std::istream& in, ObjectWatch& where);
  ObjectWatch(int* fd, ObjectWatch& where);
  ObjectWatch(const ObjectWatch&) = delete;
  ObjectWatch& operator=(const ObjectWatch&) = delete;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  // A copy would watch nothing: copies are refused.
  void refuseCopyIfIllegal() const override;

  Object* watched() const { return watched_; }
  // The record leaving is the watched object going.
  void removeConsumedCallback(Cback* cb) override;

 private:
  int neverFired(Cback& cb);

  Object* watched_ = nullptr;
  Cback* record_ = nullptr;
};
