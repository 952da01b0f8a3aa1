// Language tables: loading the files, adding and translating, and the current language.
#include "zun/language.h"

#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"

QOR_DEFINE_CLASS(Language, Object, 1, QOR_READERS(Language), nullptr)

namespace {

Language* currentLanguage = nullptr;

const Symbol& notInitName() {
  static const Symbol* name = new Symbol("notInit");
  return *name;
}

const String kWhiteSpace(" \t\n\v\f\r");

// Every text of the program with its translation takes some tens of kilobytes; a table far larger
// was put in the start folder to take the program's memory and time.
constexpr size_t kMostTableBytes = 1 << 20;

Language& current() {
  if (!currentLanguage) initLanguage();
  return *currentLanguage;
}

void complain(const char* what, const String& file, int number) {
  std::cerr << what << file.chars() << " at line " << number << std::endl;
}

String textOf(const std::string& s) { return String(s.c_str()); }

constexpr char kTableKind[] = "language table";

// The first candidate for the table's file name that holds a table of the user's, with its text
// read as it was opened; "" when none does. A pipe or a device under the name, as another user may
// plant in a shared start folder, is no table, and neither is a file that another user may have
// put in a folder that others write: its texts would be the program's own.
String readFoundTable(const String& name, std::string& text) {
  std::vector<std::string> candidates;
  if (const char* dir = std::getenv("QOR_LANG_PATH"); dir && *dir) candidates.push_back(std::string(dir) + "/");
  if (const char* root = std::getenv("QOR_PATH"); root && *root) candidates.push_back(std::string(root) + "/bin/");
  candidates.emplace_back();
  for (std::string& candidate : candidates) {
    candidate += name.chars();
    if (readOwnFile(textOf(candidate), kTableKind, kMostTableBytes, text)) return textOf(candidate);
  }
  return String("");
}

}  // namespace

Language::Language(const Symbol& name, const String& file) : table_(16), name_(name), file_(file) {
  if (file_.length() != 0) {
    load(file_);
    return;
  }
  std::string text;
  file_ = readFoundTable(languageFileName(name_), text);
  loadText(text, file_);
}

Language::Language() : Language(Symbol("english"), String("")) {}

Language::Language(std::istream& in, Language& where) : Object(in, where), table_(16) {
  illegalMethod("stream constructor");
}

Language::Language(int* fd, Language& where) : Object(fd, where), table_(16) { illegalMethod("binary constructor"); }

Language::~Language() {
  Iterator it(table_);
  while (Object* ob = it.next()) {
    LookupKey* entry = QOR_CAST(LookupKey, ob);
    delete entry->key();
    delete entry->value();
  }
  table_.deleteContents();
}

void Language::load(const String& file) {
  std::string text;
  if (file.length() != 0 && readOwnFile(file, kTableKind, kMostTableBytes, text)) loadText(text, file);
}

void Language::loadFound(const String& file) {
  std::string text;
  const String found = readFoundTable(file, text);
  if (found.length() != 0) loadText(text, found);
}

void Language::loadText(const std::string& text, const String& file) {
  std::istringstream stream(text);
  int number = 0;
  while (stream.good()) {
    String line;
    line.scanFrom(stream);
    ++number;
    loadLine(line, file, number);
  }
}

void Language::loadLine(String line, const String& file, int number) {
  line = line.strip(nil);
  if (line.length() == 0 || line.chars()[0] == '#') return;
  // "\#" stands for a key that begins with "#".
  if (line.chars()[0] == '\\' && line.chars()[1] == '#') line = line.part(1);
  const std::string text(line.chars());
  const size_t bar = text.find('|');
  const String key = textOf(text.substr(0, bar)).stripTrailing(nil);
  const String value = bar == std::string::npos ? String() : textOf(text.substr(bar + 1)).stripLeading(nil);
  if (key.length() == 0) return complain("Invalid empty key in file ", file, number);
  if (value.length() == 0) return complain("Invalid empty value in file ", file, number);
  if (table_.includesKey(key)) {
    std::cerr << "Key of file " << file.chars() << " at line " << number << " already present in language " << name_
              << std::endl;
    return;
  }
  addPair(key, value);
}

void Language::add(const String& key, const String& value) {
  if (key.length() == 0) {
    std::cerr << "Invalid empty key" << std::endl;
  } else if (value.length() == 0) {
    std::cerr << "Invalid empty value" << std::endl;
  } else if (table_.includesKey(key)) {
    std::cerr << "Key already present " << key.chars() << std::endl;
  } else {
    addPair(key, value);
  }
}

void Language::addPair(const String& key, const String& value) { table_.addAssoc(new String(key), new String(value)); }

String Language::translate(const String& key) const {
  Object* entry = table_.assocAt(key);
  if (entry == nil) return key;
  return *QOR_CAST(String, QOR_CAST(LookupKey, entry)->value());
}

void Language::storer(std::ostream&) const { illegalMethod("stream storer"); }
void Language::storer(int*) const { illegalMethod("binary storer"); }

// The byte copy's members are the original's and unregistered: made anew in place, they are
// registered live, and the copy's table holds entries, keys and values of its own.
void Language::resetCopy() {
  Object::resetCopy();
  const Dictionary entries(table_);
  const Symbol name(name_);
  const String file(file_);
  new (&table_) Dictionary(16);
  new (&name_) Symbol(name);
  new (&file_) String(file);
  Iterator it(entries);
  while (Object* ob = it.next()) {
    const LookupKey* entry = QOR_CAST(LookupKey, ob);
    addPair(*QOR_CAST(String, entry->key()), *QOR_CAST(String, entry->value()));
  }
}

String translate(const String& key) { return current().translate(key); }

String translateWords(String text) {
  String result = translate(text.nextToken());
  while (text.strip(nil).length() != 0) {
    const String word = text.nextToken();
    if (word.length() == 0) continue;
    result += " ";
    result += translate(word);
  }
  return result;
}

void initLanguage() {
  QOR_ASSERT_TEXT(currentLanguage == nullptr, "currentLanguage == 0");
  const String fromEnvironment = environmentLanguage(true);
  currentLanguage = new Language(Symbol(fromEnvironment.length() ? fromEnvironment : String("english")), String(""));
}

Language* setLanguage(const Symbol& name, const String& file) {
  delete currentLanguage;
  currentLanguage = nullptr;
  currentLanguage = new Language(name, file);
  return currentLanguage;
}

void addLanguageFile(const String& file) { current().load(file); }
void addFoundLanguageFile(const String& file) { current().loadFound(file); }
void addTranslation(const String& key, const String& value) { current().add(key, value); }

const Symbol* languageName(bool create) {
  if (!currentLanguage && !create) return &notInitName();
  return &current().name();
}

String findLanguageFile(const String& file, bool addExtension) {
  std::string text;
  return readFoundTable(String((std::string(file.chars()) + (addExtension ? ".lng" : "")).c_str()), text);
}

String languageFileName(const Symbol& name) { return String((std::string(name.chars()) + ".lng").c_str()).toLower(); }

String environmentLanguage(bool lowerCase) {
  const char* value = std::getenv("QOR_LANG");
  const String text(value ? value : "");
  return lowerCase ? text.toLower() : text;
}
