// Symbol: interning in the current symbol table, table switching, comparison and the stored
// forms, whose reading shares the interned String.
#include "zun/symbol.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "zun/float.h"
#include "zun/graphtables.h"
#include "zun/integer.h"
#include "zun/lazykeyedset.h"
#include "zun/set.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/zunmisc.h"

QOR_DEFINE_CLASS(Symbol, Object, 1, QOR_READERS(Symbol), nullptr)

namespace {

// Constant-initialised: Symbols are made during static initialisation.
Set* currentTable = nullptr;
Set* defaultTable = nullptr;

constexpr unsigned kTableCapacity = 200;

// The default table is made by the first Symbol; a table installed before that stays current.
Set& table() {
  if (!defaultTable) {
    // Names a stored file made share a hash value make the table keyed: interning then walks no
    // run of them, and everyday names are placed by their own hash values, which cost less.
    defaultTable = new LazyKeyedSet(kTableCapacity);
    if (!currentTable) currentTable = defaultTable;
  }
  return *currentTable;
}

// The table's String equal to text, made when there is none.
String* intern(const char* text) {
  Set& symbols = table();
  String* fresh = new String(text);
  Object* member = symbols.add(fresh);
  if (member != fresh) delete fresh;
  return static_cast<String*>(member);
}

String* numberText(double value) { return intern(formatRing("%f", value)); }

}  // namespace

Symbol::Symbol() : name_(intern("")) {}
Symbol::Symbol(const char* name) : name_(intern(name ? name : "")) {}
Symbol::Symbol(const String& s) : name_(intern(s.chars())) {}
Symbol::Symbol(const Float& f) : name_(numberText(f.value())) {}

Symbol& Symbol::operator=(const Symbol& other) {
  name_ = other.name_;
  return *this;
}

const String* Symbol::assign(const Object& x) {
  if (x.isKindOf(class_Symbol))
    name_ = static_cast<const Symbol&>(x).name_;
  else if (x.isKindOf(class_String))
    name_ = intern(static_cast<const String&>(x).chars());
  else if (x.isKindOf(class_Integer))
    name_ = numberText(static_cast<const Integer&>(x).value());
  else if (x.isKindOf(class_Float))
    name_ = numberText(static_cast<const Float&>(x).value());
  else
    QOR_ASSERT(0);
  return name_;
}

bool Symbol::operator==(const char* text) const { return text != nullptr && std::strcmp(text, name_->chars()) == 0; }

void Symbol::validate(const char* where) const {
  checkObject(name_, where, 0);
  Object::validate(where);
}

int Symbol::isEqual(const Object& ob) const {
  if (ob.isKindOf(class_Symbol)) return static_cast<const Symbol&>(ob).name_ == name_;
  return name_->isEqual(ob);
}

int Symbol::compare(const Object& ob) const { return -ob.compare(*name_); }

unsigned Symbol::hashValue() const { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(name_)); }
// As the text of its name, which it equals.
uint64_t Symbol::strongHash() const { return name_->strongHash(); }

void Symbol::scanFrom(std::istream& in) {
  String line;
  line.scanFrom(in);
  assign(line);
}

void Symbol::printTo(std::ostream& out) const { out << "#" << name_->chars() << "#"; }

const char* Symbol::toText() const { return formatRing("#%s#", name_->chars()); }

void Symbol::storer(std::ostream& out) const {
  Object::storer(out);
  name_->storeText(out);
}

void Symbol::storer(int* fd) const {
  Object::storer(fd);
  name_->storeBinary(fd);
}

namespace {

// Whether the nested read that began with `entries` objects in the read table built `read`
// (a back reference answers an object entered before).
bool builtByRead(size_t entries, const Object* read) {
  const ReadTables* tables = ReadTables::current();
  return tables->objects.size() > entries && tables->objects[entries] == read;
}

}  // namespace

Symbol::Symbol(std::istream& in, Symbol& where) : Object(in, where), name_(nullptr) {
  const size_t entries = ReadTables::current()->objects.size();
  AdoptedReferences sharedText;
  Object* read = readText(in, "String");
  takeReadString(read, entries);
}

Symbol::Symbol(int* fd, Symbol& where) : Object(fd, where), name_(nullptr) {
  const size_t entries = ReadTables::current()->objects.size();
  AdoptedReferences sharedText;
  Object* read = readBinary(fd, "String");
  takeReadString(read, entries);
}

// A String this read built belongs to the table, or gives way to the table's equal one (later
// references in the graph then resolve to that). A String reached by a back reference may
// belong to another object of the graph: it is only looked up, never adopted or deleted.
void Symbol::takeReadString(Object* read, size_t entries) {
  String* text = QOR_CAST(String, read);
  if (!builtByRead(entries, read)) {
    name_ = intern(text->chars());
    return;
  }
  Object* member = table().add(text);
  if (member != text) {
    replaceReadObject(text, member, entries);
    delete text;
  } else {
    keepReadObject(text, entries);
  }
  name_ = static_cast<String*>(member);
}

Set* setSymbolTable(Set* table) {
  checkObject(table, "setSymbolTable", 0);
  Set* previous = currentTable;
  currentTable = table;
  return previous;
}

Set* restoreSymbolTable() {
  Set* previous = currentTable;
  currentTable = defaultTable;
  return previous;
}

void deleteSymbolTable() {
  if (!defaultTable) return;
  if (currentTable == defaultTable) currentTable = nullptr;
  defaultTable->deleteContents();
  delete defaultTable;
  defaultTable = nullptr;
}
