// Class descriptors: the global list, signatures, lookup by name, start-up and termination.
#include "zun/class.h"

#include <cstring>
#include <iostream>

#include "zun/dictionary.h"
#include "zun/library.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

// Constant-initialised: descriptors link themselves in during static initialisation.
Class* listHead = nullptr;
// Set only after the last initialiser has run and cleared before the first terminator, so
// classesStarted() answers 0 inside both.
bool started = false;
bool printClasses = false;
// Class names (Strings owned here) to descriptors; built at class start-up.
Dictionary* classes = nullptr;

constexpr unsigned kClassDictionaryCapacity = 512;

// The dictionary refuses a name already present; the String made for it is then ours to delete.
void enterClassName(const char* name, Class* cls) {
  String* key = new String(name);
  try {
    classes->addAssoc(key, cls);
  } catch (...) {
    delete key;
    throw;
  }
}

// A second class of a name already entered makes the dictionary raise DUPKEY.
void buildClassDictionary() {
  ensureDictionaryErrors();
  classes = new Dictionary(kClassDictionaryCapacity);
  for (Class* c = listHead; c; c = const_cast<Class*>(c->next())) enterClassName(c->name(), c);
}

// The names in their String order, printed as an ordered collection prints itself.
void printClassList() {
  OrderedCltn names(16);
  classes->addKeysTo(names);
  names.sort();
  std::cout << "Classes linked: " << names << std::endl;
}

}  // namespace

// Only the address of class_Object is needed here, and the constructor does not follow it, so it
// does not matter which of the two descriptors is constructed first.
Class class_Class(&class_Object, "Class", 1, "$Header: zun/class, Class descriptor v. 1 $", sizeof(Class), nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr);

Class::Class(const Class* base, const char* name, unsigned version, const char* ident, unsigned instanceSize,
             StreamReaderFn streamReader, BinaryReaderFn binaryReader, ClassFn runAtOnce, ClassFn initialiser,
             CreatorFn creator, DestroyerFn destroyer)
    : base_(base),
      next_(listHead),
      name_(name),
      ident_(ident),
      version_(version),
      instanceSize_(instanceSize),
      streamReader_(streamReader),
      binaryReader_(binaryReader),
      initialiser_(initialiser),
      creator_(creator),
      destroyer_(destroyer) {
  // Linking at the head leaves the list in reverse order of construction: A, B, C are walked as C,
  // B, A. runAtOnce is called during construction, when other descriptors may not be linked yet
  // and signature_ has not been computed.
  listHead = this;
  if (runAtOnce) runAtOnce(this);
}

const Class* firstClass() { return listHead; }

Class* Class::setVersionHook(VersionHookFn hook) {
  versionHook_ = hook;
  return this;
}

Class* Class::setTerminator(ClassFn terminator) {
  terminator_ = terminator;
  return this;
}

int Class::checkSignature(unsigned stored) {
  // Recorded before the comparison, so the stored signature is kept even when it is refused. On a
  // mismatch the version hook has the final word, and without a hook the answer is 0.
  lastReadSignature_ = stored;
  if (stored == signature_) return 1;
  return versionHook_ ? versionHook_(stored) : 0;
}

unsigned Class::computeSignature() const {
  uint32_t signature = 0;
  // Each step towards the root rotates the value left by 4 bits and mixes in that class's version.
  // Version 2 over a root of version 1 gives 2, then 0x20 ^ 1 = 0x21. Changing the version of one
  // base therefore changes the signature of every class derived from it, and the rotation keeps
  // the bits of long chains instead of shifting them out.
  for (const Class* c = this; c; c = c->base_) signature = ((signature << 4) | (signature >> 28)) ^ c->version_;
  return signature;
}

Object* Class::create() const { return creator_ ? creator_() : nullptr; }

void Class::readFrom(std::istream& in, Object* where) const {
  if (streamReader_) {
    streamReader_(in, where);
    return;
  }
  // class_Class has no creator either, so it must be tested first to be reported as RDUNKCLASS and
  // not as abstract. NOTYET is left for classes that can be created but have no stream reader.
  if (this == &class_Class) ExceptionAction(RDUNKCLASS, ERROR_SEVERITY, name_);
  if (this == &class_Object || creator_ == nullptr) ExceptionAction(RDABSTCLASS, ERROR_SEVERITY, name_);
  ExceptionAction(NOTYET, ERROR_SEVERITY, name_, "stream constructor");
}

void Class::readFrom(int* fd, Object* where) const {
  // The two readers are independent: a class may be readable from a stream and still be refused
  // here.
  if (binaryReader_) {
    binaryReader_(fd, where);
    return;
  }
  if (this == &class_Class) ExceptionAction(RDUNKCLASS, ERROR_SEVERITY, name_);
  if (this == &class_Object || creator_ == nullptr) ExceptionAction(RDABSTCLASS, ERROR_SEVERITY, name_);
  ExceptionAction(NOTYET, ERROR_SEVERITY, name_, "binary constructor");
}

void Class::destroy(Object* ob) const {
  if (destroyer_) destroyer_(ob);
}

void destroyInPlace(Object* ob) { ob->isA()->destroy(ob); }

const Class* Class::isA() const { return &class_Class; }
int Class::isEqual(const Object& other) const { return this == &other; }
unsigned Class::hashValue() const { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)); }
int Class::compare(const Object& other) const {
  assertArgSpecies(other, class_Class, "compare");
  // Order goes by name while isEqual goes by identity, so a result of 0 means equal names, not
  // necessarily the same descriptor.
  return std::strcmp(name_, static_cast<const Class&>(other).name_);
}
void Class::printTo(std::ostream& out) const { out << name_; }
void Class::storer(std::ostream&) const { illegalMethod("storer"); }
void Class::storer(int*) const { illegalMethod("storer"); }
Object* Class::deepCopy() const {
  illegalMethod("deepCopy");
  return nullptr;
}

int classesStarted() { return started; }
int printClassesRequested() { return printClasses; }

void classStart() {
  if (started) return;
  printClasses = hasOption("-printClasses");
  buildClassDictionary();
  // All signatures are filled in before the first initialiser runs, so an initialiser may rely on
  // the name dictionary and on the signature of any linked class.
  for (Class* c = listHead; c; c = c->next_) c->signature_ = c->computeSignature();
  if (printClasses) printClassList();
  // Initialisers run in list order, which across source files depends on the order of static
  // initialisation; one must not count on another having run.
  for (Class* c = listHead; c; c = c->next_) {
    if (!c->initialiser_) continue;
    if (printClasses) std::cout << "Starting class initor of " << c->name_ << std::endl;
    c->initialiser_(c);
  }
  started = true;
}

void classTerminate() {
  if (!started) return;
  // Cleared first, so a second call, even one from a terminator, returns at once. The class
  // dictionary is not deleted here, and names can still be looked up.
  started = false;
  for (Class* c = listHead; c; c = c->next_) {
    if (!c->terminator_) continue;
    if (printClasses) std::cout << "Terminating class " << c->name_ << std::endl;
    c->terminator_(c);
  }
}

Dictionary* classDictionary() {
  QOR_ASSERT_TEXT(classes != nullptr, "classes_dictionary != 0");
  return classes;
}

Class* findClass(const char* name) {
  // Before the dictionary exists, the list is searched by the descriptors' own names; aliases are
  // found only through the dictionary. An unknown name answers null either way.
  if (!classes) {
    for (Class* c = listHead; c; c = c->next_)
      if (std::strcmp(c->name_, name) == 0) return c;
    return nullptr;
  }
  Object* entry = classes->assocAt(String(name));
  return entry == nil ? nullptr : static_cast<Class*>(static_cast<LookupKey*>(entry)->value());
}

Class* classNamed(const char* name) {
  // Without a dictionary, a name missing from the list falls through to the assertion in
  // classDictionary() instead of answering null.
  if (!classes) {
    if (Class* found = findClass(name)) return found;
  }
  return static_cast<Class*>(classDictionary()->atKey(String(name)));
}

void addClassAlias(const char* alias, Class* cls) {
  // Testing first lets the error name the alias; enterClassName alone would end in the
  // dictionary's DUPKEY.
  if (classDictionary()->includesKey(String(alias)))
    ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "DUP_ALIAS", "class name alias ", alias,
                    " already present in the class dictionary");
  enterClassName(alias, cls);
}

void addClassAlias(const char* alias, const char* existingName) {
  // The existing name may itself be an alias, since the lookup goes through the same dictionary;
  // both then lead to one descriptor.
  Class* cls = classNamed(existingName);
  addClassAlias(alias, cls);
}

// The names are collected before the entries go, so that no entry outlives its key.
void deleteClassDictionary() {
  if (!classes) return;
  OrderedCltn names(16);
  classes->addKeysTo(names);
  classes->deleteContents();
  names.deleteContents();
  delete classes;
  // Back at null, a second call does nothing and findClass returns to walking the list.
  classes = nullptr;
}
