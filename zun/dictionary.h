// Dictionary: the map of the class library, a Set of LookupKey entries found by a key equal to
// theirs; IdentDict finds its entries by the identity of the key.
#pragma once

#include "zun/set.h"

extern Class class_Dictionary;
extern Class class_IdentDict;

// Run-time error codes, registered by Dictionary's class initialiser.
extern int DUPKEY;
extern int KEYNOTFOUND;

// Owns neither its entries nor their keys and values; removeKey hands the entry back.
class Dictionary : public Set {
  QOR_CLASS_MEMBERS(Dictionary)
 public:
  explicit Dictionary(unsigned capacity = 16) : Set(capacity) {}
  Dictionary(std::istream& in, Dictionary& where);
  Dictionary(int* fd, Dictionary& where);

  // entry must be a kind of LookupKey (BADARGCLM "add"); DUPKEY when its key is present.
  Object* add(Object* entry) override;
  // entry must be a kind of LookupKey (BADARGCLM "remove"); REMOVEERR when its key is absent.
  Object* remove(const Object& entry) override;
  // A new Assoc of key and value; DUPKEY (the Assoc deleted, key and value kept) when present.
  Object* addAssoc(Object* key, Object* value);
  // The entry's value; KEYNOTFOUND when no entry holds an equal key.
  Object* atKey(const Object& key) const;
  // Sets the entry's value and answers what its value setter answers.
  Object* atKey(const Object& key, Object* newValue);
  // The entry holding an equal key, or nil.
  Object* assocAt(const Object& key) const;
  // The entry, now the caller's; KEYNOTFOUND when absent.
  Object* removeKey(const Object& key);
  bool includesKey(const Object& key) const { return assocAt(key) != nil; }
  bool includesKeyWithValue(const Object& key, const Object& value) const;
  // Scans from the last slot down: the key of the first entry whose value equals value, or nil.
  Object* keyAtValue(const Object& value) const;
  // Adds every key (value) to c, scanning from the last slot down; answers c.
  Collection& addKeysTo(Collection& c) const;
  Collection& addValuesTo(Collection& c) const;

  // Raised naming this dictionary's class, op and the key's printed text.
  void dupKeyError(const char* op, const Object& key) const;
  void keyNotFoundError(const char* op, const Object& key) const;

 protected:
  struct ContentsLater {};
  Dictionary(std::istream& in, Dictionary& where, ContentsLater);
  Dictionary(int* fd, Dictionary& where, ContentsLater);
  void checkReadMember(const Object& member) const override;
  // An entry's key, where it is a text: entries are matched by their keys.
  const String* matchedText(const Object& member) const override;
  bool placesByEquality() const override;
  // The probe for the entry holding key: the placement rule of the class applied to a bare key.
  virtual Probe keyProbe(const Object& key) const;
};

// No two entries hold the same key object; equal keys that are distinct objects may coexist.
class IdentDict : public Dictionary {
  QOR_CLASS_MEMBERS(IdentDict)
 public:
  explicit IdentDict(unsigned capacity = 16) : Dictionary(capacity) {}
  IdentDict(std::istream& in, IdentDict& where);
  IdentDict(int* fd, IdentDict& where);

  // Members must be LookupKeys (CASTBADCL): placed by the address of their key.
  int hashIndex(const Object& ob) const override;
  bool matches(const Object& member, const Object& ob) const override;

 protected:
  Probe keyProbe(const Object& key) const override;
};

// Registers DUPKEY and KEYNOTFOUND when they are not registered yet: the class dictionary is
// built at start-up before the class initialisers run.
void ensureDictionaryErrors();
