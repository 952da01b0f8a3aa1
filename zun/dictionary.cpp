// Dictionary and IdentDict: entries placed and found through their keys, the key errors, and
// the reading of stored dictionaries.
#include "zun/dictionary.h"

#include <cstdint>

#include "zun/lookupkey.h"
#include "zun/nil.h"
#include "zun/str.h"

int DUPKEY = -1;
int KEYNOTFOUND = -1;

namespace {

void registerDictionaryErrors(Class*) { ensureDictionaryErrors(); }

const LookupKey* entryOf(const Object& ob, int line) {
  return static_cast<const LookupKey*>(castPnt(class_LookupKey, &ob, QOR_CAST_SOURCE, line));
}

unsigned addressOf(const Object* ob) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(ob)); }

}  // namespace

QOR_DEFINE_CLASS(Dictionary, Set, 1, QOR_READERS(Dictionary), registerDictionaryErrors)
QOR_DEFINE_CLASS(IdentDict, Dictionary, 1, QOR_READERS(IdentDict), nullptr)

// A code beyond the table's last one was registered before the table was freed at an exit.
void ensureDictionaryErrors() {
  if (DUPKEY >= 0 && DUPKEY <= lastErrorCode()) return;
  DUPKEY = newZUNerror("[DUPKEY] Tried to add duplicate key: %s::%s(%s)");
  KEYNOTFOUND = newZUNerror("[KEYNOTFOUND] Key not found: %s::%s(%s)");
}

void Dictionary::dupKeyError(const char* op, const Object& key) const {
  ExceptionAction(DUPKEY, ERROR_SEVERITY, className(), op, key.toText());
}

void Dictionary::keyNotFoundError(const char* op, const Object& key) const {
  ExceptionAction(KEYNOTFOUND, ERROR_SEVERITY, className(), op, key.toText());
}

// Placed through the key, as assocAt finds it: the entry's own hash and equality would only
// pass through to the key's.
Object* Dictionary::add(Object* entry) {
  assertArgKindOf(*entry, class_LookupKey, "add");
  const Object& key = *static_cast<LookupKey*>(entry)->key();
  const Probe probe = keyProbe(key);
  // The entry itself may already be the member holding its key.
  if (slotAt(probe.slot) != nil) dupKeyError("add", key);
  placeAt(probe, entry);
  return entry;
}

Object* Dictionary::remove(const Object& entry) {
  assertArgKindOf(entry, class_LookupKey, "remove");
  return Set::remove(entry);
}

Object* Dictionary::addAssoc(Object* key, Object* value) {
  Assoc* entry = new Assoc(key, value);
  const Probe probe = keyProbe(*key);
  if (slotAt(probe.slot) != nil) {
    delete entry;
    dupKeyError("addAssoc", *key);
  }
  placeAt(probe, entry);
  return entry;
}

// Probes as findIndex would with an entry holding the key, without building that entry: the key
// is checked as the entry's constructor checks it.
Object* Dictionary::assocAt(const Object& key) const {
  checkObject(&key, "constructor_newKey", 0);
  return slotAt(keyProbe(key).slot);
}

Set::Probe Dictionary::keyProbe(const Object& key) const {
  return probeFrom(key.hashValue() % capacityMask(),
                   [&](const Object& entry) { return key.isEqual(*static_cast<const LookupKey&>(entry).key()); });
}

Set::Probe IdentDict::keyProbe(const Object& key) const {
  return probeFrom(addressOf(&key) % capacityMask(),
                   [&](const Object& entry) { return static_cast<const LookupKey&>(entry).key() == &key; });
}

Object* Dictionary::atKey(const Object& key) const {
  Object* entry = assocAt(key);
  if (entry == nil) keyNotFoundError("atKey", key);
  return static_cast<LookupKey*>(entry)->value();
}

Object* Dictionary::atKey(const Object& key, Object* newValue) {
  Object* entry = assocAt(key);
  if (entry == nil) keyNotFoundError("atKey", key);
  return static_cast<LookupKey*>(entry)->value(newValue);
}

// The entry is taken out of the slot its key was found in, without a second probe.
Object* Dictionary::removeKey(const Object& key) {
  checkObject(&key, "constructor_newKey", 0);
  const int i = keyProbe(key).slot;
  if (slotAt(i) == nil) keyNotFoundError("removeKey", key);
  return removeAt(i);
}

bool Dictionary::includesKeyWithValue(const Object& key, const Object& value) const {
  Object* entry = assocAt(key);
  return entry != nil && value.isEqual(*static_cast<LookupKey*>(entry)->value());
}

Object* Dictionary::keyAtValue(const Object& value) const {
  Object* const* s = slots();
  for (int i = static_cast<int>(tableSize()) - 1; i >= 0; --i)
    if (s[i] != nil && value.isEqual(*static_cast<LookupKey*>(s[i])->value()))
      return static_cast<LookupKey*>(s[i])->key();
  return nil;
}

Collection& Dictionary::addKeysTo(Collection& c) const {
  Object* const* s = slots();
  for (int i = static_cast<int>(tableSize()) - 1; i >= 0; --i)
    if (s[i] != nil) c.add(static_cast<LookupKey*>(s[i])->key());
  return c;
}

Collection& Dictionary::addValuesTo(Collection& c) const {
  Object* const* s = slots();
  for (int i = static_cast<int>(tableSize()) - 1; i >= 0; --i)
    if (s[i] != nil) c.add(static_cast<LookupKey*>(s[i])->value());
  return c;
}

// A stored dictionary holds entries only: anything else would later be used as one.
void Dictionary::checkReadMember(const Object& member) const {
  if (!member.isKindOf(class_LookupKey))
    ExceptionAction(RDWRONGCLASS, ERROR_SEVERITY, class_LookupKey.name(), member.className());
}

bool Dictionary::placesByEquality() const { return isA() == &class_Dictionary; }

const String* Dictionary::matchedText(const Object& member) const {
  if (isA() != &class_Dictionary || !member.isKindOf(class_LookupKey)) return nullptr;
  const Object* key = static_cast<const LookupKey&>(member).key();
  return key != nullptr && key->isA() == &class_String ? static_cast<const String*>(key) : nullptr;
}

Dictionary::Dictionary(std::istream& in, Dictionary& where, ContentsLater)
    : Set(in, where, Set::ContentsLater{}) {}
Dictionary::Dictionary(int* fd, Dictionary& where, ContentsLater) : Set(fd, where, Set::ContentsLater{}) {}
Dictionary::Dictionary(std::istream& in, Dictionary& where) : Dictionary(in, where, ContentsLater{}) {
  readContents(in);
}
Dictionary::Dictionary(int* fd, Dictionary& where) : Dictionary(fd, where, ContentsLater{}) { readContents(fd); }

IdentDict::IdentDict(std::istream& in, IdentDict& where) : Dictionary(in, where, ContentsLater{}) {
  readContents(in);
}
IdentDict::IdentDict(int* fd, IdentDict& where) : Dictionary(fd, where, ContentsLater{}) { readContents(fd); }

int IdentDict::hashIndex(const Object& ob) const {
  return static_cast<int>(addressOf(entryOf(ob, __LINE__)->key()) % capacityMask());
}

bool IdentDict::matches(const Object& member, const Object& ob) const {
  return entryOf(member, __LINE__)->key() == entryOf(ob, __LINE__)->key();
}
