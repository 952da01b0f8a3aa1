// KeptObjects: objects kept by the drawing editor's history records, shared with their inverses.
#include "guiEdt/keptobjects.h"

#include "kelvarin/compicon.h"
#include "kelvarin/polyline.h"
#include "kelvarin/shaperecord.h"
#include "zun/arrayob.h"
#include "zun/floatpoint.h"
#include "zun/myalloc.h"
#include "zun/orderedc.h"

QOR_DEFINE_CLASS(KeptObjects, Object, 1, QOR_READERS(KeptObjects), nullptr)

namespace {

// A block as the guarded allocator counts it: the caller's bytes and two guard words.
size_t blockBytes(size_t n) { return n + 8; }

// Without the check that each object is alive, which isKindOf makes and a walk of a drawing's
// parts does not need.
bool isKind(const Class* cls, const Class& of) {
  for (; cls != nullptr; cls = cls->base())
    if (cls == &of) return true;
  return false;
}

// A list's slots and the array holding them.
size_t slotBytes(const OrderedCltn& list) {
  return blockBytes(class_ArrayOb.size()) + blockBytes(list.capacity() * sizeof(Object*));
}

// The walk of a graph of objects. Its parts are nearly all of a few classes in long runs (the
// rectangles of a group, the numbers of a list): what a class's objects hold is found once for a
// run, not asked of each object.
class Sizer {
 public:
  size_t bytesOf(const Object* ob) {
    if (ob == nil) return 0;
    const Class* cls = ob->isA();
    if (cls == &class_KeptObjects) return static_cast<const KeptObjects*>(ob)->ownBytes();
    if (cls == &class_ShapeRecord) return static_cast<const ShapeRecord*>(ob)->bytes();
    if (cls != last_) learn(cls);
    size_t bytes = lastBytes_;
    const OrderedCltn* parts = nullptr;
    switch (lastParts_) {
      case Parts::None:
        return bytes;
      case Parts::Members: {
        const CompositeIcon& group = *static_cast<const CompositeIcon*>(ob);
        parts = &group.icons();
        bytes += blockBytes(class_OrderedCltn.size());
        // Members holding no parts are what the walk below counts by their class alone: the group
        // keeps their sum.
        const CompositeIcon::MemberSizes sizes = group.memberSizes();
        if (sizes.withParts == 0) return bytes + slotBytes(*parts) + sizes.plainBytes + parts->size() * blockBytes(0);
        break;
      }
      case Parts::Elements:
        parts = static_cast<const OrderedCltn*>(ob);
        break;
      case Parts::Vertices: {
        const size_t points = static_cast<size_t>(static_cast<const PolyLine*>(ob)->pointCount());
        return bytes + blockBytes(class_ArrayOb.size()) + points * (sizeof(Object*) + blockBytes(class_FloatPoint.size()));
      }
    }
    bytes += slotBytes(*parts);
    for (unsigned i = 0; i < parts->size(); ++i) {
      const Object* part = (*parts)[static_cast<int>(i)];
      // A part of the class just met that holds no parts, as most of a long run are, is counted
      // without a call.
      bytes += part->isA() == last_ && lastParts_ == Parts::None ? lastBytes_ : bytesOf(part);
    }
    return bytes;
  }

 private:
  enum class Parts { None, Members, Elements, Vertices };

  void learn(const Class* cls) {
    last_ = cls;
    lastBytes_ = blockBytes(cls->size());
    lastParts_ = isKind(cls, class_CompositeIcon) ? Parts::Members
                 : isKind(cls, class_OrderedCltn) ? Parts::Elements
                 : isKind(cls, class_PolyLine)    ? Parts::Vertices
                                                  : Parts::None;
  }

  const Class* last_ = nullptr;
  size_t lastBytes_ = 0;
  Parts lastParts_ = Parts::None;
};

}  // namespace

KeptObjects::KeptObjects() : KeptObjects(nil, 0) {}

KeptObjects::KeptObjects(Object* objects, size_t bytes) : shared_(new Shared{objects, bytes, 1, nullptr}) {}

KeptObjects* KeptObjects::copyOf(const Object& original) {
  const unsigned before = totalAllocated();
  Object* copy = original.deepCopy();
  // The total is 32 bits wide: the difference is right for any copy below 4 GB.
  return new KeptObjects(copy, static_cast<unsigned>(totalAllocated() - before));
}

KeptObjects* KeptObjects::measured(Object* objects) { return new KeptObjects(objects, bytesOf(objects)); }

KeptObjects::KeptObjects(std::istream&, KeptObjects&) : shared_(nullptr) { illegalStreamConstructor(); }
KeptObjects::KeptObjects(int*, KeptObjects&) : shared_(nullptr) { illegalBinaryConstructor(); }
void KeptObjects::storer(std::ostream&) const { illegalStreamStorer(); }
void KeptObjects::storer(int*) const { illegalBinaryStorer(); }

KeptObjects::~KeptObjects() {
  if (shared_ == nullptr || --shared_->users > 0) return;
  if (shared_->objects != nil) take()->destroyDeep();
  delete shared_;
}

// The byte copy leads to the same objects.
void KeptObjects::resetCopy() {
  Object::resetCopy();
  ++shared_->users;
}

Object* KeptObjects::take() {
  Object* objects = shared_->objects;
  hold(nil);
  return objects;
}

void KeptObjects::keep(Object* objects) {
  if (shared_->objects != nil) shared_->objects->destroyDeep();
  hold(objects);
}

void KeptObjects::countIn(size_t& total) {
  if (shared_->total != nullptr) return;
  shared_->total = &total;
  if (shared_->objects != nil) total += shared_->bytes;
}

void KeptObjects::hold(Object* objects) {
  const bool held = shared_->objects != nil, holds = objects != nil;
  shared_->objects = objects;
  if (shared_->total == nullptr || held == holds) return;
  if (holds)
    *shared_->total += shared_->bytes;
  else
    *shared_->total -= shared_->bytes;
}

size_t KeptObjects::bytesOf(const Object* ob) { return Sizer().bytesOf(ob); }
