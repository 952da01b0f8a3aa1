// Symbol: an interned name. Every Symbol of one text shares one String kept in the symbol
// table, so equality and hashing cost one pointer each.
#pragma once

#include "zun/str.h"

extern Class class_Symbol;

class Float;
class Set;

class Symbol : public Object {
  QOR_CLASS_MEMBERS(Symbol)
 public:
  Symbol();
  Symbol(const char* name);
  Symbol(const String& s);
  // The value's "%f" text.
  explicit Symbol(const Float& f);
  Symbol(const Symbol& other) : Object(other), name_(other.name_) {}
  Symbol& operator=(const Symbol& other);
  Symbol(std::istream& in, Symbol& where);
  Symbol(int* fd, Symbol& where);
  // The String stays in the table.
  ~Symbol() override = default;

  // Takes the text of a Symbol, String, Integer or Float ("%f"); ASSERTFLD for any other class.
  // Answers the interned String.
  virtual const String* assign(const Object& x);
  virtual const String* string() const { return name_; }
  const char* chars() const { return name_->chars(); }

  bool operator==(const Object& ob) const { return isEqual(ob); }
  // False for a null text.
  bool operator==(const char* text) const;

  void validate(const char* where) const override;
  // Another Symbol: the same String; anything else: the String's equality.
  int isEqual(const Object& ob) const override;
  int compare(const Object& ob) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  // Reads one line and takes it as the text.
  void scanFrom(std::istream& in) override;
  // #text#
  void printTo(std::ostream& out) const override;
  const char* toText() const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  // Takes the String a nested read begun at read-table entry `entries` answered; it is interned,
  // replaced or kept as its owner's.
  void takeReadString(Object* read, size_t entries);

  String* name_;  // owned by the symbol table
};

// Makes `table` the one later Symbols are interned in; answers the previous one. The installer
// owns the table.
Set* setSymbolTable(Set* table);
// Makes the default table current again; answers the table that was current.
Set* restoreSymbolTable();
// Deletes the default table and its Strings (library exit with "-deleteGlobals").
void deleteSymbolTable();
