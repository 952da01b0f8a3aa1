// Object: validity, type tests, casts, refusals, copying, deep destruction, text buffers.
#include "zun/object.h"

#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zun/cback.h"
#include "zun/class.h"
#include "zun/classhash.h"
#include "zun/myalloc.h"
#include "zun/nil.h"
#include "zun/set.h"
#include "zun/stackroom.h"
#include "zun/str.h"
#include "zun/traversal.h"
#include "zun/zunmisc.h"

Class class_Object(nullptr, "Object", 1, "$Header: zun/object, Object root v. 1 $", sizeof(Object), nullptr,
                   nullptr, nullptr, nullptr, qorCreate<Object>, qorDestroy<Object>);

const Symbol AbortErrorCback("AbortErrorCback");
const Symbol DefaultCback("DefaultCback");
const Symbol AnyCback("AnyCback");
const Symbol DependenceCback("DependenceCback");
Symbol Qor("Qor");

LivePages liveObjectPages;

namespace {

// An output buffer of fixed size; writing past its end fails the stream.
class FixedBuffer : public std::streambuf {
 public:
  FixedBuffer(char* buffer, unsigned size) { setp(buffer, buffer + size); }
};

constexpr int kRotatingBuffers = 5;
constexpr unsigned kFirstRotatingSize = 10000;
constexpr unsigned long kLargestRotatingSize = 50000000;
char* rotatingBuffers[kRotatingBuffers] = {};
unsigned rotatingSizes[kRotatingBuffers] = {};
int nextRotating = -1;

// The objects collected by the outermost destroyDeep, each once: the identity set holds them,
// and the arrival order is the order in which their contents are released. A nested destroyDeep
// only adds its object, so that a long chain of owned objects is walked without recursion.
struct DestroySet {
  static constexpr unsigned kCapacity = 1024;
  IdentSet members{kCapacity};
  std::vector<Object*> order;
  void add(Object* ob) {
    const unsigned held = members.size();
    members.add(ob);
    if (members.size() > held) order.push_back(ob);
  }
};
DestroySet* destroySet = nullptr;

// One level of the deepCopy walk. The copies under way are kept by original: a nested deepCopy
// of an object whose copy is still being made (the graph leads back to it) answers that copy,
// so a graph that holds itself is copied with the same cycle instead of without end. An object
// reached twice otherwise is copied twice, as each deepCopy of a part makes a copy of its own
// (owners that delete their parts rely on that).
class DeepCopyLevel {
 public:
  DeepCopyLevel() : outermost_(copies == nullptr) {
    if (outermost_) copies = new std::unordered_map<const Object*, Object*>();
    ++depth;
  }
  ~DeepCopyLevel() {
    --depth;
    if (outermost_) {
      delete copies;
      copies = nullptr;
    }
  }
  DeepCopyLevel(const DeepCopyLevel&) = delete;
  DeepCopyLevel& operator=(const DeepCopyLevel&) = delete;

  bool tooDeep() const { return depth >= kStackCheckDepth && stackNearlyFull(); }
  // The copy of original under way in this walk, or null.
  static Object* copyOf(const Object* original) {
    if (!copies) return nullptr;
    const auto found = copies->find(original);
    return found == copies->end() ? nullptr : found->second;
  }
  // Only inside a walk, until done(original).
  static void note(const Object* original, Object* copy) {
    if (copies) copies->emplace(original, copy);
  }
  static void done(const Object* original) {
    if (copies) copies->erase(original);
  }

 private:
  static std::unordered_map<const Object*, Object*>* copies;
  static unsigned depth;
  bool outermost_;
};
std::unordered_map<const Object*, Object*>* DeepCopyLevel::copies = nullptr;
unsigned DeepCopyLevel::depth = 0;

const MutexHooks* mutexHooks = nullptr;
MutexHandle libraryMutex = 0;

// Writes the object and a NUL; false when the text did not fit.
bool writeInto(const Object* ob, int print, char* buffer, unsigned size) {
  FixedBuffer sink(buffer, size);
  std::ostream out(&sink);
  if (print) {
    out << *ob;
  } else {
    ob->storeText(out);
  }
  out << '\0';
  return static_cast<bool>(out);
}

// A reference bound through a null pointer is what the reader constructors guard against.
bool isPresent(const void* p) { return p != nullptr; }

char* newRotatingBuffer(unsigned size) {
  char* buffer = static_cast<char*>(myalloc(size));
  buffer[0] = '\0';
  buffer[size - 1] = '\0';
  return buffer;
}

}  // namespace

Object::Object() : marker_(kValidMarker), dependents_(nullptr) { registerLive(); }
Object::Object(const Object&) : marker_(kValidMarker), dependents_(nullptr) { registerLive(); }
Object::Object(std::istream&, Object& where) : marker_(kValidMarker), dependents_(nullptr) {
  QOR_ASSERT_TEXT(isPresent(&where), "&where!=0");
  registerLive();
}
Object::Object(int*, Object& where) : marker_(kValidMarker), dependents_(nullptr) {
  QOR_ASSERT_TEXT(isPresent(&where), "&where!=0");
  registerLive();
}

void Object::registerLive() { liveObjectPages.add(&marker_); }

Object::~Object() noexcept(false) {
  if (marker_ != kValidMarker)
    ExceptionAction(BADOBJECT, ERROR_SEVERITY, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)),
                    "~Object");
  if (this == nil) return;
  if (dependents_) releaseDependents();
  // Unregistered before the guard check: operator delete frees the block even when the check
  // throws, and no later validity test may then read it. The object's lifetime ends here, so the
  // compiler may drop a plain store to the marker; validObject reads it after the destruction.
  liveObjectPages.remove(&marker_);
  *static_cast<volatile uint32_t*>(&marker_) = 0;
  // The guard words of a heap object are checked here, where an error may still be thrown;
  // operator delete itself never throws.
  checkBlockIfAllocated(this, "myfree");
}

void* Object::operator new(size_t size) {
  if (size > 0xFFFFFFF7u) ExceptionAction(BADPTR, ERROR_SEVERITY, "myalloc", "last request size too large\n",
                                          "out of memory: available 0 bytes\n");
  return myalloc(static_cast<unsigned>(size));
}

void Object::operator delete(void* p) noexcept {
  if (p == nil) {
    restoreNil();
    return;
  }
  releaseBlockQuietly(p);
}

void badObjectError(const Object* p, const char* where) {
  ExceptionAction(BADOBJECT, ERROR_SEVERITY, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)), where);
  std::abort();  // ExceptionAction throws; reached only past a fatal escalation
}

void validateOnce(const Object* p, const char* where) {
  TraversalGuard guard(Traversal::Validity, p);
  if (!guard.reentered()) p->validate(where);
}

void Object::validate(const char*) const {}
const Class* Object::isA() const { return &class_Object; }
int Object::isEqual(const Object& other) const { return this == &other; }
int Object::compare(const Object&) const {
  derivedClassResponsibility("compare");
  return 0;
}
unsigned Object::hashValue() const { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)); }
// Within the class: most classes' objects equal only their own class's.
uint64_t Object::strongHash() const { return strongHashInClass(*this, hashValue()); }
const Class* Object::species() const { return isA(); }
unsigned Object::capacity() const { return 0; }
unsigned Object::size() const { return 0; }
void Object::scanFrom(std::istream&) { derivedClassResponsibility("scanFrom"); }
void Object::printTo(std::ostream& out) const { out << className(); }
const char* Object::toText() const { return writeOnBuffer(this, 1, nullptr, 0); }
void Object::resetCopy() { dependents_ = nullptr; }
void Object::refuseCopyIfIllegal() const {}
void Object::deepenCopy() {}
void Object::destroyContents() {}

int Object::isKindOf(const Class& cls) const {
  if (!validObject(this)) return 0;
  for (const Class* c = isA(); c; c = c->base())
    if (c == &cls) return 1;
  return 0;
}
int Object::isMemberOf(const Class& cls) const { return validObject(this) && isA() == &cls; }
int Object::isSpeciesOf(const Class& cls) const { return validObject(this) && species() == &cls; }
const char* Object::className() const { return isA()->name(); }
unsigned Object::classSignature() const { return isA()->signature(); }
const Class* Object::classBase() const { return isA()->base(); }
const char* Object::classIdent() const { return isA()->ident(); }
unsigned Object::classLastReadSignature() const { return isA()->lastReadSignature(); }

Object* castPnt(const Class& cls, Object* p, const char* source, int line) {
  if (!validObject(p)) ExceptionAction(CASTBADOB, ERROR_SEVERITY, moduleNameOf(source), line, cls.name());
  if (!p->isKindOf(cls))
    ExceptionAction(CASTBADCL, ERROR_SEVERITY, moduleNameOf(source), line, cls.name(), p->className());
  return p;
}
const Object* castPnt(const Class& cls, const Object* p, const char* file, int line) {
  return castPnt(cls, const_cast<Object*>(p), file, line);
}

void Object::derivedClassResponsibility(const char* op) const {
  ExceptionAction(DRVDCLASSRSP, ERROR_SEVERITY, className(), op);
}
void Object::illegalMethod(const char* op) const { ExceptionAction(ILLEGALMETHOD, ERROR_SEVERITY, className(), op); }
void Object::notYet(const char* op) const { ExceptionAction(NOTYET, ERROR_SEVERITY, className(), op); }

void Object::assertArgMemberOf(const Object& arg, const Class& expected, const char* op) const {
  if (!arg.isMemberOf(expected))
    ExceptionAction(BADARGCLM, ERROR_SEVERITY, className(), op, expected.name(), className(), op, arg.className());
}
void Object::assertArgKindOf(const Object& arg, const Class& expected, const char* op) const {
  if (!arg.isKindOf(expected))
    ExceptionAction(BADARGCLM, ERROR_SEVERITY, className(), op, expected.name(), className(), op, arg.className());
}
void Object::assertArgSpecies(const Object& arg, const Class& expected, const char* op) const {
  if (arg.species() != &expected)
    ExceptionAction(BADARGSPM, ERROR_SEVERITY, className(), op, expected.name(), className(), op,
                    arg.species()->name());
}

void checkArgMemberOf(const Object& arg, const Class& expected, const char* op) {
  if (!arg.isMemberOf(expected)) ExceptionAction(BADARGCL, ERROR_SEVERITY, op, expected.name(), op, arg.className());
}
void checkArgKindOf(const Object& arg, const Class& expected, const char* op) {
  if (!arg.isKindOf(expected)) ExceptionAction(BADARGCL, ERROR_SEVERITY, op, expected.name(), op, arg.className());
}
void checkArgSpecies(const Object& arg, const Class& expected, const char* op) {
  if (arg.species() != &expected)
    ExceptionAction(BADARGSP, ERROR_SEVERITY, op, expected.name(), op, arg.species()->name());
}
void checkKindOf(const Object& ob, const Class& expected) {
  if (!ob.isKindOf(expected)) ExceptionAction(BADCLASS, ERROR_SEVERITY, expected.name(), ob.className());
}
void checkMemberOf(const Object& ob, const Class& expected) {
  if (!ob.isMemberOf(expected)) ExceptionAction(BADCLASS, ERROR_SEVERITY, expected.name(), ob.className());
}
void checkSpecies(const Object& ob, const Class& expected) {
  if (ob.species() != &expected) ExceptionAction(BADSPEC, ERROR_SEVERITY, expected.name(), ob.species()->name());
}

Object* Object::copyShallow() const { return makeShallowCopy(false); }

Object* Object::makeShallowCopy(bool forDeepCopy) const {
  if (this == nil) return nil;
  refuseCopyIfIllegal();
  const unsigned bytes = isA()->size();
  void* block = myalloc(bytes);
  // A byte copy, table and marker included; resetCopy then gives the copy its own parts.
  std::memcpy(block, static_cast<const void*>(this), bytes);
  Object* copy = static_cast<Object*>(block);
  copy->registerLive();
  if (forDeepCopy) DeepCopyLevel::note(this, copy);
  copy->resetCopy();
  return copy;
}

Object* Object::copyMadeByDeepCopy(const Object* original) { return DeepCopyLevel::copyOf(original); }

Object* Object::deepCopy() const {
  DeepCopyLevel level;
  if (level.tooDeep())
    ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "DEEPGRAPH", className(), ": ", "objects nested too deep to copy");
  if (Object* underWay = DeepCopyLevel::copyOf(this)) return underWay;
  Object* copy = makeShallowCopy(true);
  try {
    copy->deepenCopy();
  } catch (...) {
    DeepCopyLevel::done(this);
    delete copy;
    throw;
  }
  DeepCopyLevel::done(this);
  return copy;
}

void Object::moveInto(Object* to, Object* from, unsigned size) {
  std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), size);
  liveObjectPages.remove(&from->marker_);
  releaseBlockQuietly(from);
  to->registerLive();
}

void Object::shallowAssign(const Object& rhs) {
  if (&rhs == this) return;
  QOR_ASSERT(isA() == rhs.isA());
  rhs.refuseCopyIfIllegal();
  const Class* cls = isA();
  cls->destroy(this);
  std::memcpy(static_cast<void*>(this), static_cast<const void*>(&rhs), cls->size());
  registerLive();
  resetCopy();
}

void Object::deepAssign(const Object& rhs) {
  if (&rhs == this) return;
  QOR_ASSERT(isA() == rhs.isA());
  rhs.refuseCopyIfIllegal();
  destroyContents();
  shallowAssign(rhs);
  // What leads back to rhs leads to this object in the copy.
  DeepCopyLevel level;
  DeepCopyLevel::note(&rhs, this);
  try {
    deepenCopy();
  } catch (...) {
    DeepCopyLevel::done(&rhs);
    throw;
  }
  DeepCopyLevel::done(&rhs);
}

void Object::destroyDeep() {
  if (this == nil) return;
  lockLibrary();
  const bool outermost = destroySet == nullptr;
  if (outermost) destroySet = new DestroySet();
  destroySet->add(this);
  unlockLibrary();
  if (!outermost) return;
  DestroySet* set = destroySet;
  try {
    // Releasing the contents of one object may collect more: the walk goes on to the end.
    for (size_t i = 0; i < set->order.size(); ++i) set->order[i]->destroyContents();
  } catch (...) {
    // A failed destruction must not leave its set for the next one to collect into.
    delete set;
    destroySet = nullptr;
    throw;
  }
  destroySet = nullptr;
  // The parts go before the objects that held them, as a recursive walk would delete them.
  for (size_t i = set->order.size(); i-- > 0;) delete set->order[i];
  delete set;
}

char* writeOnBuffer(const Object* ob, int print, char* buffer, unsigned size) {
  lockLibrary();
  if (buffer) {
    const bool fits = writeInto(ob, print, buffer, size);
    unlockLibrary();
    return fits ? buffer : nullptr;
  }
  if (nextRotating < 0) {
    for (int i = 0; i < kRotatingBuffers; ++i) {
      rotatingSizes[i] = kFirstRotatingSize;
      rotatingBuffers[i] = newRotatingBuffer(kFirstRotatingSize);
    }
    nextRotating = 0;
  }
  const int index = nextRotating;
  while (!writeInto(ob, print, rotatingBuffers[index], rotatingSizes[index])) {
    if (rotatingSizes[index] > kLargestRotatingSize) {
      unlockLibrary();
      ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "FileCltn::writeOnBuffer()", "\n\t",
                      "Write error or object bigger of ",
                      formatRing("%lu bytes", static_cast<unsigned long>(rotatingSizes[index])));
    }
    myfree(rotatingBuffers[index]);
    rotatingSizes[index] *= 2;
    rotatingBuffers[index] = newRotatingBuffer(rotatingSizes[index]);
  }
  nextRotating = (index + 1) % kRotatingBuffers;
  unlockLibrary();
  return rotatingBuffers[index];
}

char* Object::storeOnBuffer(char* buffer, unsigned size) const { return writeOnBuffer(this, 0, buffer, size); }

bool Object::operator==(const char* text) const { return *this == String(text); }
bool Object::operator<(const char* text) const { return *this < String(text); }
bool Object::operator<=(const char* text) const { return *this <= String(text); }
bool Object::operator>(const char* text) const { return *this > String(text); }
bool Object::operator>=(const char* text) const { return *this >= String(text); }

// An object met again inside its own printing (a collection that holds itself) is named, not
// printed again.
std::ostream& operator<<(std::ostream& out, const Object& ob) {
  checkObject(&ob, "operator<<(ostream&,Object&)", 0);
  TraversalGuard guard(Traversal::Print, &ob);
  if (guard.reentered())
    out << ob.className() << "(...)";
  else
    ob.printTo(out);
  return out;
}

std::istream& operator>>(std::istream& in, Object& ob) {
  checkObject(&ob, "operator>>(istream&,Object&)", 0);
  ob.scanFrom(in);
  return in;
}

void setMutexHooks(const MutexHooks* hooks) { mutexHooks = hooks; }
MutexHandle newMutex(const char* name) { return mutexHooks ? mutexHooks->create(name) : 0; }
void lockMutex(MutexHandle handle) {
  if (mutexHooks) mutexHooks->lock(handle);
}
void unlockMutex(MutexHandle handle) {
  if (mutexHooks) mutexHooks->unlock(handle);
}
void deleteMutex(MutexHandle handle) {
  if (mutexHooks) mutexHooks->destroy(handle);
}
void lockLibrary() { lockMutex(libraryMutex); }
void unlockLibrary() { unlockMutex(libraryMutex); }
