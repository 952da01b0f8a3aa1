// Class descriptors: one static `Class` per class, linked into one list at static initialisation,
// given signatures and a dictionary by name at class start-up.
#pragma once

#include "zun/object.h"

class Class;
class Dictionary;
typedef void (*StreamReaderFn)(std::istream&, Object* where);
typedef void (*BinaryReaderFn)(int* fd, Object* where);
typedef void (*ClassFn)(Class*);
typedef Object* (*CreatorFn)();
typedef void (*DestroyerFn)(Object*);
typedef int (*VersionHookFn)(unsigned storedSignature);

extern Class class_Class;

class Class : public Object {
 public:
  // Links the descriptor at the head of the global list; runs during static initialisation.
  Class(const Class* base, const char* name, unsigned version, const char* ident, unsigned instanceSize,
        StreamReaderFn streamReader, BinaryReaderFn binaryReader, ClassFn runAtOnce, ClassFn initialiser,
        CreatorFn creator, DestroyerFn destroyer);
  Class(const Class&) = delete;
  Class& operator=(const Class&) = delete;

  const char* name() const { return name_; }
  const char* ident() const { return ident_; }
  unsigned signature() const { return signature_; }
  unsigned version() const { return version_; }
  const Class* base() const { return base_; }
  const Class* next() const { return next_; }
  int storeIndex() const { return storeIndex_; }
  // Descriptors are reached as const through isA(); the store index is per-store bookkeeping.
  void setStoreIndex(int index) const { storeIndex_ = index; }
  unsigned lastReadSignature() const { return lastReadSignature_; }
  Class* setVersionHook(VersionHookFn hook);
  Class* setTerminator(ClassFn terminator);
  ClassFn initialiser() const { return initialiser_; }
  ClassFn terminator() const { return terminator_; }

  // Records `stored`; true when it is the signature, else the version hook's answer.
  int checkSignature(unsigned stored);
  Object* create() const;
  void readFrom(std::istream& in, Object* where) const;
  void readFrom(int* fd, Object* where) const;
  void destroy(Object* ob) const;
  // Signature from the versions along the base chain (rotate left 4, XOR version).
  unsigned computeSignature() const;

  const Class* isA() const override;
  int isEqual(const Object& other) const override;
  int compare(const Object& other) const override;
  unsigned hashValue() const override;
  unsigned size() const override { return instanceSize_; }
  void printTo(std::ostream&) const override;
  // Descriptors are never stored: records carry class names and signatures instead.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  Object* deepCopy() const;

 private:
  friend void classStart();
  friend void classTerminate();
  friend Class* findClass(const char* name);

  const Class* base_;
  Class* next_;
  const char* name_;
  const char* ident_;
  unsigned signature_ = 0;
  unsigned version_;
  unsigned instanceSize_;
  StreamReaderFn streamReader_;
  BinaryReaderFn binaryReader_;
  ClassFn initialiser_;
  mutable int storeIndex_ = 0;
  CreatorFn creator_;
  VersionHookFn versionHook_ = nullptr;
  unsigned lastReadSignature_ = 0;
  DestroyerFn destroyer_;
  ClassFn terminator_ = nullptr;
};

// The head of the global list (the last descriptor built comes first).
const Class* firstClass();

void classStart();
void classTerminate();
int classesStarted();
// The class names (and aliases) to their descriptors; only after class start-up (ASSERTFLD).
Dictionary* classDictionary();
// The descriptor registered under `name`; raises KEYNOTFOUND for an unknown name. Until the
// class dictionary exists, the global list is searched.
Class* classNamed(const char* name);
// The descriptor, or null for an unknown name.
Class* findClass(const char* name);
// A further name for a class; the free-form error "DUP_ALIAS" when the name is taken.
void addClassAlias(const char* alias, Class* cls);
void addClassAlias(const char* alias, const char* existingName);
// Deletes the dictionary with its entries and name Strings; the descriptors stay.
void deleteClassDictionary();
int printClassesRequested();

// The destroyer of ob's own class applied to ob.
void destroyInPlace(Object* ob);

template <typename T>
Object* qorCreate() {
  return new T();
}
template <typename T>
void qorDestroy(Object* ob) {
  static_cast<T*>(ob)->~T();
}
// The place is raw storage holding at most an Object part: it is named as a T only to pass it to
// the reader constructor, which builds the T there.
template <typename T>
T& readerPlace(Object* where) {
  return *reinterpret_cast<T*>(static_cast<void*>(where));
}
template <typename T>
void qorReadText(std::istream& in, Object* where) {
  new (where) T(in, readerPlace<T>(where));
}
template <typename T>
void qorReadBinary(int* fd, Object* where) {
  new (where) T(fd, readerPlace<T>(where));
}

// Inside a class body: the descriptor's accessor, and the pair that registers and removes, on
// another object, a member function of this class with this object as consumer.
#define QOR_CLASS_MEMBERS(ClassName)                                                                   \
 public:                                                                                              \
  const Class* isA() const override;                                                                  \
  Cback* addCallbackOn(Object* owner, const Symbol& reason, int (ClassName::*fn)(Cback&),            \
                       Object* userData) {                                                            \
    return owner->addCallback(reason, static_cast<CbackMemberFn>(fn), this, userData);                \
  }                                                                                                   \
  Object* removeCallbackOn(Object* owner, const Symbol& reason, int (ClassName::*fn)(Cback&),         \
                           Object* userData) {                                                        \
    return owner->removeCallback(reason, static_cast<CbackMemberFn>(fn), this, userData);             \
  }

// In the class's source: its descriptor "class_" + name, and `isA`. READERS is either
// QOR_READERS(ClassName) (both reader constructors exist) or QOR_NO_READERS.
#define QOR_READERS(ClassName) qorReadText<ClassName>, qorReadBinary<ClassName>
#define QOR_NO_READERS nullptr, nullptr
#define QOR_DEFINE_CLASS(ClassName, BaseName, version, READERS, initialiser)                            \
  Class class_##ClassName(&class_##BaseName, #ClassName, version,                                      \
                          "__FILE__.cpp: " #ClassName "  v. " #version, sizeof(ClassName), READERS,    \
                          nullptr, initialiser, qorCreate<ClassName>, qorDestroy<ClassName>);          \
  const Class* ClassName::isA() const { return &class_##ClassName; }
// The same for a class that has no instances of its own: no creator, and its readers refuse
// with RDABSTCLASS.
#define QOR_DEFINE_ABSTRACT_CLASS(ClassName, BaseName, version, initialiser)                            \
  Class class_##ClassName(&class_##BaseName, #ClassName, version,                                      \
                          "__FILE__.cpp: " #ClassName "  v. " #version, sizeof(ClassName), nullptr,    \
                          nullptr, nullptr, initialiser, nullptr, qorDestroy<ClassName>);              \
  const Class* ClassName::isA() const { return &class_##ClassName; }
