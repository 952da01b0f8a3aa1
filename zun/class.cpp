// Class descriptors: the global list, signatures, lookup by name, start-up and termination.
#include "zun/class.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

#include "zun/library.h"

namespace {

// Constant-initialised: descriptors link themselves in during static initialisation.
Class* listHead = nullptr;
bool started = false;
bool printClasses = false;

struct Alias {
  const char* name;
  Class* cls;
};
// Names entered besides the descriptors' own; the class dictionary takes them over once it exists.
std::vector<Alias>& aliases() {
  static auto* list = new std::vector<Alias>();
  return *list;
}

// Prints the sorted names as a printed ordered collection does.
void printClassList() {
  std::vector<const char*> names;
  for (const Class* c = listHead; c; c = c->next()) names.push_back(c->name());
  std::stable_sort(names.begin(), names.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  std::cout << "Classes linked: OrderedCltn[\n";
  for (const char* name : names) std::cout << "  " << name << "\n";
  std::cout << "]" << std::endl;
}

}  // namespace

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
  lastReadSignature_ = stored;
  if (stored == signature_) return 1;
  return versionHook_ ? versionHook_(stored) : 0;
}

unsigned Class::computeSignature() const {
  uint32_t signature = 0;
  for (const Class* c = this; c; c = c->base_) signature = ((signature << 4) | (signature >> 28)) ^ c->version_;
  return signature;
}

Object* Class::create() const { return creator_ ? creator_() : nullptr; }

void Class::readFrom(std::istream& in, Object* where) const {
  if (streamReader_) {
    streamReader_(in, where);
    return;
  }
  if (this == &class_Class) ExceptionAction(RDUNKCLASS, ERROR_SEVERITY, name_);
  if (this == &class_Object || creator_ == nullptr) ExceptionAction(RDABSTCLASS, ERROR_SEVERITY, name_);
  ExceptionAction(NOTYET, ERROR_SEVERITY, name_, "stream constructor");
}

void Class::readFrom(int* fd, Object* where) const {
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
  return std::strcmp(name_, static_cast<const Class&>(other).name_);
}
void Class::printTo(std::ostream& out) const { out << name_; }
Object* Class::deepCopy() const {
  illegalMethod("deepCopy");
  return nullptr;
}

int classesStarted() { return started; }
int printClassesRequested() { return printClasses; }

void classStart() {
  if (started) return;
  printClasses = hasOption("-printClasses");
  for (Class* c = listHead; c; c = c->next_) c->signature_ = c->computeSignature();
  if (printClasses) printClassList();
  for (Class* c = listHead; c; c = c->next_) {
    if (!c->initialiser_) continue;
    if (printClasses) std::cout << "Starting class initor of " << c->name_ << std::endl;
    c->initialiser_(c);
  }
  started = true;
}

void classTerminate() {
  if (!started) return;
  started = false;
  for (Class* c = listHead; c; c = c->next_) {
    if (!c->terminator_) continue;
    if (printClasses) std::cout << "Terminating class " << c->name_ << std::endl;
    c->terminator_(c);
  }
}

Class* findClass(const char* name) {
  for (Class* c = listHead; c; c = c->next_)
    if (std::strcmp(c->name_, name) == 0) return c;
  for (const Alias& a : aliases())
    if (std::strcmp(a.name, name) == 0) return a.cls;
  return nullptr;
}

Class* classNamed(const char* name) {
  Class* found = findClass(name);
  if (!found) ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "KEYNOTFOUND", "Key not found: Dictionary::atKey(", name, ")");
  return found;
}

void addClassAlias(const char* alias, Class* cls) {
  if (findClass(alias))
    ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "DUP_ALIAS", "class name alias ", alias,
                    " already present in the class dictionary");
  aliases().push_back({alias, cls});
}

void addClassAlias(const char* alias, const char* existingName) {
  Class* cls = classNamed(existingName);
  addClassAlias(alias, cls);
}

void deleteClassDictionary() { aliases().clear(); }
