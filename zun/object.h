// The root of every class: validity marker, class descriptor, type tests, checked casts, the
// virtual operations every class inherits, copying and deep destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "zun/error.h"
#include "zun/livepages.h"

class Cback;
class Class;
class Object;
class OrderedCltn;
class String;
class Symbol;
struct DependentsRecord;

// A callback is a free function or a member function of its consumer's class; both receive the
// delivery record and answer an int that delivery ignores. A member function of any class is
// kept as one of Object (every class derives from Object alone).
typedef int (*CbackFn)(Cback&);
typedef int (Object::*CbackMemberFn)(Cback&);

extern Class class_Object;

// The shared "no object" (see zun/nil.h); constant-initialised, usable from program load on.
extern Object* const nil;

class Object {
 public:
  static constexpr uint32_t kValidMarker = 0xA5A5A5A5u;
  // Where the marker lies in every object: right after the virtual-operation table pointer.
  static constexpr size_t kMarkerOffset = sizeof(void*);

  Object();
  Object(const Object&);
  // Reader constructors: every class's reader constructor begins with its base's.
  Object(std::istream&, Object& where);
  Object(int* fd, Object& where);
  // Throws on a bad marker (BADOBJECT) and when the shared nil object is deleted (DELETENIL).
  virtual ~Object() noexcept(false);

  // The Object part is never assigned: an assigned object keeps its marker and dependents.
  Object& operator=(const Object&) { return *this; }

  // Every object's memory comes from the guarded allocator.
  static void* operator new(size_t size);
  static void* operator new(size_t, void* place) { return place; }
  // Never throws: the checks that raise run in ~Object.
  static void operator delete(void* p) noexcept;
  static void operator delete(void*, void*) noexcept {}

  // Writes the object's record (a new one, or a reference to one already written in this graph).
  void storeText(std::ostream& out) const;
  void storeBinary(int* fd) const;
  // The class's part of a record: base part first, then the class's own fields. Object's part
  // writes the record header.
  virtual void storer(std::ostream& out) const;
  virtual void storer(int* fd) const;

  virtual void validate(const char* where) const;

  // Callback registration. The virtual ones only change the lists; the record stays the
  // caller's to delete. removeCallback answers the removed record, or null when none matched.
  virtual Cback* addCallback(Cback* cb);
  virtual Cback* removeCallback(Cback* cb, int removeSame);
  virtual Cback* addConsumedCallback(Cback* cb);
  virtual void removeConsumedCallback(Cback* cb);

  virtual const Class* isA() const;
  virtual int isEqual(const Object& other) const;
  virtual int compare(const Object& other) const;
  virtual unsigned hashValue() const;
  // A hash of what isEqual compares, keyed once per process (zun/keyedhash.h): equal objects
  // share it, and no stored file can choose unequal objects that do. By default the keyed
  // hashValue within the object's class, as strong as that is: a class whose values a file
  // chooses gives its own.
  virtual uint64_t strongHash() const;
  const Class* species() const;
  virtual unsigned capacity() const;
  virtual unsigned size() const;
  virtual void scanFrom(std::istream&);
  virtual void printTo(std::ostream&) const;
  virtual const char* toText() const;
  // Calls the callbacks registered under reason (and under "AnyCback") in registration order.
  // A CallData without references is deleted when the delivery ends.
  virtual void notifyCallbacks(const Symbol& reason, Object* callData);
  virtual int dependentUpdate(Object* owner, Object* callData, Object* userData);
  virtual void resetCopy();
  // Runs before any byte copy is made (copyShallow, deepCopy, shallowAssign, deepAssign): a class
  // whose objects must not be copied refuses there, while nothing is made yet.
  virtual void refuseCopyIfIllegal() const;
  virtual void deepenCopy();
  virtual void destroyContents();

  int isKindOf(const Class& cls) const;
  int isMemberOf(const Class& cls) const;
  int isSpeciesOf(const Class& cls) const;
  const char* className() const;
  unsigned classSignature() const;
  const Class* classBase() const;
  const char* classIdent() const;
  unsigned classLastReadSignature() const;

  Object* copyShallow() const;
  // Copies the graph behind this object, each part by its own deepCopy; where the graph leads
  // back to an object whose copy is under way, the copy leads back to that copy, so a graph
  // that holds itself is copied with the same cycle. A graph nested deeper than the stack holds
  // raises FREEFORMERR "DEEPGRAPH".
  Object* deepCopy() const;
  // Inside a deepCopy walk, the copy of original under way (null otherwise): a part that leads
  // back to it is held by the copy without owning it.
  static Object* copyMadeByDeepCopy(const Object* original);
  void shallowAssign(const Object& rhs);
  void deepAssign(const Object& rhs);
  // Deletes this object and everything it owns, each object once.
  void destroyDeep();

  // The caller's buffer, or null when the text and its NUL do not fit.
  char* storeOnBuffer(char* buffer, unsigned size) const;

  bool operator==(const Object& x) const { return this == &x || isEqual(x); }
  bool operator!=(const Object& x) const { return !(*this == x); }
  bool operator<(const Object& x) const { return compare(x) < 0; }
  bool operator<=(const Object& x) const { return compare(x) < 1; }
  bool operator>(const Object& x) const { return compare(x) > 0; }
  bool operator>=(const Object& x) const { return compare(x) >= 0; }
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator<(const char* text) const;
  bool operator<=(const char* text) const;
  bool operator>(const char* text) const;
  bool operator>=(const char* text) const;

  // Callbacks built and owned by the owner's list; the removals delete the record and answer
  // its user datum, or nil when none matched.
  Cback* addCallback(const Symbol& reason, CbackFn fn, Object* userData);
  Cback* addCallback(const Symbol& reason, CbackMemberFn fn, Object* consumer, Object* userData);
  Object* removeCallback(const Symbol& reason, CbackFn fn, Object* userData);
  Object* removeCallback(const Symbol& reason, CbackMemberFn fn, Object* consumer, Object* userData);
  // Every callback under reason whose consumer is consumer (any consumer when null).
  void removeCallbacks(const Symbol& reason, Object* consumer);
  void removeAllCallbacks();
  int hasCallback(const Symbol& reason) const;
  // The list of own callbacks, or nil.
  Object* ownCallbacks() const;
  // The records registered under "DependenceCback", in registration order.
  OrderedCltn dependents() const;
  Object* addDependent(Object* ob, Object* usrData);
  Object* removeDependent(Object* ob, Object* usrData);
  void removeDependents(Object* ob);
  void removeAllDependents();
  // Stops being a dependent of every object.
  void removeAsDependent();
  void notifyDependents(Object* callData);
  void notify(const Symbol& reason, Object* callData) { notifyCallbacks(reason, callData); }
  // Registers fn, a member function of this object's class, on owner with this as consumer.
  Cback* addCallbackOn(Object* owner, const Symbol& reason, CbackMemberFn fn, Object* userData) {
    return owner->addCallback(reason, fn, this, userData);
  }
  Object* removeCallbackOn(Object* owner, const Symbol& reason, CbackMemberFn fn, Object* userData) {
    return owner->removeCallback(reason, fn, this, userData);
  }

  // Timed callbacks of this object, fired through notifyCallbacks when due.
  Cback* addTimedCallback(double wakeup, const Symbol& reason, Object* callData);
  Cback* addTimedCallbackAfter(double delay, const Symbol& reason, Object* callData);
  int cancelTimedCallback(Cback* cb);
  // The scheduler's count of this object's queued timed callbacks, which lets the destructor
  // take them out of the queue.
  void raisePendingTimedCallbacks();
  void lowerPendingTimedCallbacks();

  // Refusals: each raises its error with the class name and `op`, and throws.
  void derivedClassResponsibility(const char* op) const;
  void illegalMethod(const char* op) const;
  void notYet(const char* op) const;
  void illegalStreamStorer() const { illegalMethod("stream storer"); }
  void illegalBinaryStorer() const { illegalMethod("binary storer"); }
  void illegalStreamConstructor() const { illegalMethod("stream constructor"); }
  void illegalBinaryConstructor() const { illegalMethod("binary constructor"); }

  void assertArgMemberOf(const Object& arg, const Class& expected, const char* op) const;
  void assertArgKindOf(const Object& arg, const Class& expected, const char* op) const;
  void assertArgSpecies(const Object& arg, const Class& expected, const char* op) const;

  uint32_t validityMarker() const { return marker_; }

  // Gives `to` the object held in `from` (a block of the guarded allocator holding a complete
  // object of `size` bytes) and releases that block without destroying the object it held.
  static void moveInto(Object* to, Object* from, unsigned size);

 // The shared nil object is constant-initialised and kept out of the live-object registry.
  struct ConstantTag {};

 protected:
  constexpr explicit Object(ConstantTag) : marker_(kValidMarker), dependents_(nullptr) {}

 private:
  void registerLive();
  // copyShallow; with forDeepCopy set, the copy is known to the deep copy under way before its
  // resetCopy runs, so that a part copied by resetCopy that leads back here finds it.
  Object* makeShallowCopy(bool forDeepCopy) const;
  DependentsRecord& dependentsRecord();
  OrderedCltn* ownList() const;
  OrderedCltn* consumedList() const;
  // Takes the consumed record at `at` out, the last record taking its place.
  static void takeConsumedOut(OrderedCltn& consumed, int at);
  // Takes record out of its consumer's consumed list (when it has a consumer) and deletes it.
  static void releaseRecord(Cback* record);
  // The destructor's part: no owner or consumer keeps a record of this object afterwards.
  void releaseDependents();
  // The member callback that addDependent registers.
  int callDependentUpdate(Cback& cb);

  uint32_t marker_;
  DependentsRecord* dependents_;  // owned; null until the first callback is registered
};

// The pages holding the markers of live objects.
extern LivePages liveObjectPages;

// Reads the marker of what may not be an object (freed memory on a live page, which is still
// mapped): the sanitizers must not take this read for an access to an object.
__attribute__((no_sanitize("address", "undefined"))) inline uint32_t markerAt(const Object* p) {
  return *reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(p) + Object::kMarkerOffset);
}

// Whether p points to a live object. The marker is read only when its page holds a live marker,
// so memory the program does not own is never touched.
inline int validObject(const Object* p) {
  // Null first: even forming the marker's address from a null pointer is undefined.
  if (p == nullptr || reinterpret_cast<uintptr_t>(p) % alignof(Object) != 0) return 0;
  if (liveObjectPages.holds(reinterpret_cast<const char*>(p) + Object::kMarkerOffset))
    return markerAt(p) == Object::kValidMarker;
  return p == nil;
}

// Whether checkObject(p, where, 0) passes, known without a call: p is a live object in the run of
// pages checked last. No signal waits then either: noting one empties that run. False means only
// that the full check must decide.
inline bool passesQuickCheck(const Object* p) {
  static_assert(alignof(Object) == 8 && Object::kMarkerOffset % 8 == 0, "the run check tests 8-byte alignment");
  const uintptr_t marker = reinterpret_cast<uintptr_t>(p) + Object::kMarkerOffset;
  return liveObjectPages.onRecentRunAligned(reinterpret_cast<const void*>(marker)) &&
         markerAt(p) == Object::kValidMarker;
}

// Raises BADOBJECT for p with the text where.
[[noreturn]] void badObjectError(const Object* p, const char* where);
// p's validate, unless p's validation is already under way further up (a graph with cycles).
void validateOnce(const Object* p, const char* where);

// Raises BADOBJECT unless p is a valid object; with deep set, then p's validate. A safe point for
// a noted signal (zun/error.h).
inline void checkObject(const Object* p, const char* where, int deep) {
  raisePendingSignal();
  if (!validObject(p)) badObjectError(p, where);
  if (deep) validateOnce(p, where);
}
Object* castPnt(const Class& cls, Object* p, const char* source, int line);
const Object* castPnt(const Class& cls, const Object* p, const char* source, int line);

// A typed, checked downcast naming the caller's source position.
// The source is named by its path and turned into a module name only when the cast fails: casts
// are on the drawing and reading paths, and naming the module costs a formatted copy.
#ifdef QOR_MODULE_NAME
#define QOR_CAST_SOURCE QOR_MODULE_NAME
#else
#define QOR_CAST_SOURCE __FILE__
#endif
#define QOR_CAST(Type, pointer) static_cast<Type*>(castPnt(class_##Type, (pointer), QOR_CAST_SOURCE, __LINE__))

void checkArgMemberOf(const Object& arg, const Class& expected, const char* op);
void checkArgKindOf(const Object& arg, const Class& expected, const char* op);
void checkArgSpecies(const Object& arg, const Class& expected, const char* op);
void checkKindOf(const Object& ob, const Class& expected);
void checkMemberOf(const Object& ob, const Class& expected);
void checkSpecies(const Object& ob, const Class& expected);

// Prints (print set) or stores as text the object into the caller's buffer, or into the next of
// five rotating buffers when `buffer` is null (valid until five further calls).
char* writeOnBuffer(const Object* ob, int print, char* buffer, unsigned size);

std::ostream& operator<<(std::ostream& out, const Object& ob);
std::istream& operator>>(std::istream& in, Object& ob);

// Lock hooks; no threading add-on is installed, so the locks do nothing.
typedef int MutexHandle;
struct MutexHooks {
  MutexHandle (*create)(const char* name);
  void (*lock)(MutexHandle);
  void (*unlock)(MutexHandle);
  void (*destroy)(MutexHandle);
};
void setMutexHooks(const MutexHooks* hooks);
MutexHandle newMutex(const char* name);
void lockMutex(MutexHandle handle);
void unlockMutex(MutexHandle handle);
void deleteMutex(MutexHandle handle);
void lockLibrary();
void unlockLibrary();
