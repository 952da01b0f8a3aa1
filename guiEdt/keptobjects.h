// KeptObjects: what a record of the drawing editor's history keeps outside the drawing, with its size.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "zun/class.h"

extern Class class_KeptObjects;

// The objects a record keeps: a copy of an object as it was, or the objects a removal took out of
// the drawing, while they are out. A record and the inverses made of it share them: a copy of a
// KeptObjects (the deep copy that inverts a record) leads to the same objects, which go with the
// last of those that share them. Their size is counted once, when they are first kept; a history
// counts it once for all that share them, and only while they are kept: objects given back to the
// drawing take no room of the history's. Never stored.
class KeptObjects : public Object {
  QOR_CLASS_MEMBERS(KeptObjects)
 public:
  // The class creator: nothing kept.
  KeptObjects();
  // Keeps objects (owned) of the size given.
  KeptObjects(Object* objects, size_t bytes);
  // A deep copy of the original, its size counted while copying.
  static KeptObjects* copyOf(const Object& original);
  // The objects, with their size, whatever the classes of their parts.
  static KeptObjects* measured(Object* objects);
  // The readers: refused.
  KeptObjects(std::istream& in, KeptObjects& where);
  KeptObjects(int* fd, KeptObjects& where);
  KeptObjects(const KeptObjects&) = delete;
  KeptObjects& operator=(const KeptObjects&) = delete;
  ~KeptObjects() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void resetCopy() override;

  // Null while the objects are back in the drawing.
  const Object* objects() const { return shared_->objects; }
  // Hands the objects over; nothing is kept until keep.
  Object* take();
  // Keeps the objects (owned) where nothing is kept; their size stays the one first counted.
  void keep(Object* objects);
  // This record's own size, without the objects.
  size_t ownBytes() const { return sizeof *this + sizeof *shared_; }
  // From now on the total holds the objects' size while they are kept, once for all that share
  // them: added when kept, taken off when handed over or gone. The first total given stays; it must
  // outlive every KeptObjects sharing the objects.
  void countIn(size_t& total);
  // What an object and its parts take, in bytes: exact for shapes, else the blocks of the object,
  // of the members of groups and lists and of the vertices of polylines. Of a KeptObjects only its
  // own blocks: what it keeps is counted apart (countIn).
  static size_t bytesOf(const Object* ob);

 private:
  // Sets what is kept, the total following.
  void hold(Object* objects);

  struct Shared {
    Object* objects;  // owned
    size_t bytes;
    unsigned users;
    size_t* total;  // counts bytes while objects is set; null until countIn
  };
  Shared* shared_;
};
