// Language tables: the texts of the system in the user's language, from files of "key|value"
// lines; a text without a translation comes back unchanged.
#pragma once

#include <string>

#include "zun/dictionary.h"
#include "zun/symbol.h"

extern Class class_Language;

class Language : public Object {
  QOR_CLASS_MEMBERS(Language)
 public:
  // An empty file name looks the language's own file up and loads it when found.
  Language(const Symbol& name, const String& file);
  Language();
  Language(std::istream& in, Language& where);
  Language(int* fd, Language& where);
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;
  // Deletes the entries with their keys and values.
  ~Language() override;

  // Adds the pairs of a language file; a missing or unreadable file adds nothing, and so does one
  // that readOwnFile passes over.
  void load(const String& file);
  // Looks the table up as findLanguageFile does and adds the pairs of the one found, read through
  // the open that judged it: a second open by its name could meet a file swapped in since.
  void loadFound(const String& file);
  // Adds one pair; bad or duplicate pairs are reported on the error stream and skipped.
  void add(const String& key, const String& value);
  // The value for the key, or the key itself.
  String translate(const String& key) const;

  const Symbol& name() const { return name_; }
  const String& file() const { return file_; }

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  // A copy owns copies of the entries, keys and values: they are deleted with it.
  void resetCopy() override;

 private:
  void addPair(const String& key, const String& value);
  // Adds the pairs of a table's text, read from the file.
  void loadText(const std::string& text, const String& file);
  void loadLine(String line, const String& file, int number);

  Dictionary table_;
  Symbol name_;
  String file_;
};

String translate(const String& key);
// Each blank- or tab-separated word translated on its own, joined by one blank.
String translateWords(String text);
// Creates the current language from "QOR_LANG" (default "english"); there must be none yet.
void initLanguage();
// Replaces the current language; answers the new one.
Language* setLanguage(const Symbol& name, const String& file);
void addLanguageFile(const String& file);
// Adds the pairs of the table findLanguageFile would name, read once; nothing when none is found.
void addFoundLanguageFile(const String& file);
void addTranslation(const String& key, const String& value);
// The current language's name; with none, "notInit" unless `create` asks for one.
const Symbol* languageName(bool create);
// The first candidate that holds a table of the user's: "QOR_LANG_PATH"/name, "QOR_PATH"/bin/name,
// name; else "". A candidate that is no file, that another user may have planted or that is larger
// than any table is passed over with a line on the error stream (see readOwnFile).
String findLanguageFile(const String& file, bool addExtension);
// The name in lower case followed by ".lng".
String languageFileName(const Symbol& name);
// The value of "QOR_LANG", "" when unset.
String environmentLanguage(bool lowerCase);
