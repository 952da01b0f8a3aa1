// Dictionary and IdentDict: the key errors, look-ups by equal and by identical keys, the scans
// from the last slot down, the stored forms; and the class dictionary built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "roundtrip.h"
#include "zun/dictionary.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/library.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/str.h"
#include "zun_test_start.h"

namespace {

// A dictionary of String keys to String values that deletes all of them at the end.
struct Words {
  Dictionary dict;
  Words(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    for (const auto& [k, v] : pairs) dict.addAssoc(new String(k), new String(v));
  }
  ~Words() { dict.destroyContents(); }
};

TEST(Dictionary, KeyErrorsNameTheOperationAndTheKey) {
  Words w{{"a", "1"}};
  Dictionary& d = w.dict;
  String key("a"), value("2"), absent("zz");
  const Raised dup = raisedBy([&] { d.addAssoc(&key, &value); });
  EXPECT_EQ(dup.message, "[DUPKEY] Tried to add duplicate key: Dictionary::addAssoc(a)");
  EXPECT_TRUE(d.atKey(key)->isEqual(String("1")));
  EXPECT_TRUE(validObject(&key) && validObject(&value));
  Assoc entry(&key, &value);
  EXPECT_EQ(raisedBy([&] { d.add(&entry); }).message, "[DUPKEY] Tried to add duplicate key: Dictionary::add(a)");
  EXPECT_EQ(d.size(), 1u);

  const struct {
    std::function<void()> call;
    const char* message;
  } rows[] = {
      {[&] { d.atKey(absent); }, "[KEYNOTFOUND] Key not found: Dictionary::atKey(zz)"},
      {[&] { d.atKey(absent, &value); }, "[KEYNOTFOUND] Key not found: Dictionary::atKey(zz)"},
      {[&] { d.removeKey(absent); }, "[KEYNOTFOUND] Key not found: Dictionary::removeKey(zz)"},
      {[&] { d.add(&key); },
       "[BADARGCLM] Invalid argument class: expected Dictionary::add(LookupKey), was Dictionary::add(String)"},
      {[&] { d.remove(key); },
       "[BADARGCLM] Invalid argument class: expected Dictionary::remove(LookupKey), was Dictionary::remove(String)"},
  };
  for (const auto& row : rows) EXPECT_EQ(raisedBy(row.call).message, row.message);
  EXPECT_EQ(d.assocAt(absent), nil);
}

TEST(Dictionary, ValuesAreReplacedAndEntriesHandedBack) {
  Words w{{"a", "1"}, {"b", "2"}};
  Dictionary& d = w.dict;
  String three("3");
  Object* previous = d.atKey(String("a"), &three);
  EXPECT_TRUE(previous->isEqual(String("1")));
  EXPECT_EQ(d.atKey(String("a")), &three);
  EXPECT_TRUE(d.includesKeyWithValue(String("a"), String("3")));
  EXPECT_FALSE(d.includesKeyWithValue(String("b"), String("3")));
  EXPECT_TRUE(d.keyAtValue(String("3"))->isEqual(String("a")));
  EXPECT_EQ(d.keyAtValue(String("9")), nil);
  LookupKey* entry = QOR_CAST(LookupKey, d.removeKey(String("a")));
  EXPECT_FALSE(d.includesKey(String("a")));
  EXPECT_TRUE(validObject(entry->key()));
  delete entry->key();
  delete entry;
  delete previous;
}

TEST(Dictionary, EqualKeysAgainstIdenticalKeys) {
  String key("k"), sameText("k"), v("v");
  Dictionary d;
  IdentDict ident;
  d.addAssoc(&key, &v);
  ident.addAssoc(&key, &v);
  EXPECT_EQ(d.atKey(sameText), &v);
  EXPECT_EQ(ident.assocAt(sameText), nil);
  EXPECT_EQ(ident.atKey(key), &v);
  // Equal keys that are distinct objects coexist in an identity dictionary only.
  ident.addAssoc(&sameText, &v);
  EXPECT_EQ(ident.size(), 2u);
  EXPECT_EQ(raisedBy([&] { d.addAssoc(&sameText, &v); }).code, DUPKEY);
  // An entry already held holds its own key.
  EXPECT_EQ(raisedBy([&] { ident.add(ident.assocAt(key)); }).code, DUPKEY);
  d.deleteContents();
  ident.deleteContents();
}

// Keys crowding three home slots of a 32-slot table, added and removed at random: every entry
// stays found by its key (by an equal key in a Dictionary, by the key itself in an IdentDict).
TEST(Dictionary, RandomAddsAndKeyRemovalsKeepEveryEntryFound) {
  const int homes[] = {30, 0, 1};
  std::vector<std::unique_ptr<Counted>> keys;
  std::vector<std::unique_ptr<Assoc>> entries;
  for (int rank = 0; rank < 14; ++rank) {
    keys.push_back(std::make_unique<Counted>(rank, homes[rank % 3]));
    entries.push_back(std::make_unique<Assoc>(keys.back().get(), keys.back().get()));
  }
  Dictionary equal(16);
  IdentDict identical(16);
  for (Dictionary* d : {&equal, static_cast<Dictionary*>(&identical)}) {
    std::mt19937 random(20240601);
    std::vector<bool> held(keys.size(), false);
    for (int step = 0; step < 2000; ++step) {
      const size_t k = random() % keys.size();
      const Counted equalKey(keys[k]->rank, keys[k]->tag);
      const Object& key = d == &equal ? static_cast<const Object&>(equalKey) : *keys[k];
      if (held[k]) {
        ASSERT_EQ(d->removeKey(key), entries[k].get()) << d->className() << " step " << step;
      } else {
        ASSERT_EQ(d->add(entries[k].get()), entries[k].get()) << d->className() << " step " << step;
      }
      held[k] = !held[k];
      for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(d->assocAt(*keys[i]), held[i] ? entries[i].get() : nil) << d->className() << " step " << step;
    }
    EXPECT_EQ(d->capacity(), 16u);
  }
}

TEST(Dictionary, KeysAndValuesComeInDescendingSlotOrder) {
  Words w{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
  Dictionary& d = w.dict;
  std::vector<Object*> expectedKeys, expectedValues;
  for (int i = static_cast<int>(d.tableSize()) - 1; i >= 0; --i) {
    if (d.slotAt(i) == nil) continue;
    const LookupKey* e = QOR_CAST(LookupKey, d.slotAt(i));
    expectedKeys.push_back(e->key());
    expectedValues.push_back(e->value());
  }
  OrderedCltn keys, values;
  d.addKeysTo(keys);
  d.addValuesTo(values);
  EXPECT_EQ(walk(keys), expectedKeys);
  EXPECT_EQ(walk(values), expectedValues);
}

// Members are re-added in stored slot order, so colliding keys may change places: the copies
// are compared as dictionaries, not as texts.
TEST(Dictionary, StoredFormsRoundTripForBothPlacements) {
  String key("k"), sameText("k"), other("o"), v("v");
  Dictionary d;
  d.addAssoc(&key, &v);
  d.addAssoc(&other, &v);
  IdentDict ident;
  ident.addAssoc(&key, &v);
  ident.addAssoc(&sameText, &v);
  const Dictionary* originals[] = {&d, &ident};
  for (const Dictionary* original : originals) {
    const std::string text = storedText(*original);
    BinaryStore binary(*original);
    for (Object* read : {readBackText(text), binary.readBack()}) {
      ASSERT_TRUE(read->isMemberOf(*original->isA())) << text;
      Dictionary* copy = static_cast<Dictionary*>(read);
      EXPECT_EQ(copy->size(), 2u);
      OrderedCltn keys;
      copy->addKeysTo(keys);
      EXPECT_EQ(keys.occurrencesOf(key), original == &d ? 1u : 2u) << text;
      EXPECT_EQ(copy->isEqual(d), original == &d);
      copy->destroyDeep();
    }
  }
  d.deleteContents();
  ident.deleteContents();
}

// Keys that differ only in digits may share one hash value (a diagram's icons are found by their
// names): a stored dictionary of such entries is read into the table that adding them one by one
// makes, also past an entry whose key is no text.
TEST(Dictionary, StoredEntriesWhoseKeysShareAHashValueReadIntoTheTableThatAddingMakes) {
  auto* original = new Dictionary;
  // A group of four characters twice folds to nothing: each key hashes as "x" does.
  for (int i = 0; i < 5000; ++i) {
    const std::string group = std::to_string(10000 + i).substr(1);
    original->addAssoc(new String((group + group + "x").c_str()), new Integer(i));
  }
  // Stored after the others: those before it are placed by their keys' characters.
  original->addAssoc(new Integer(16000), new Integer(7));
  // A stored capacity is read as a hint of at most 4096: the dictionary grows while it is read.
  Dictionary expected(std::min(original->capacity(), 4096u));
  Iterator it(*original);
  Object* last = nullptr;
  while (Object* entry = it.next()) last = expected.Set::add(entry);
  ASSERT_GT(expected.size(), 4096u);
  ASSERT_TRUE(static_cast<Assoc*>(last)->key()->isMemberOf(class_Integer));
  for (Object* read : {readBackText(storedText(*original)), BinaryStore(*original).readBack()}) {
    unsigned walked = 0;
    Iterator entries(*static_cast<Dictionary*>(read));
    while (entries.next() != nullptr) ++walked;
    EXPECT_EQ(walked, 5001u);
    EXPECT_EQ(storedText(*read), storedText(expected));
    read->destroyDeep();
  }
  original->destroyDeep();
}

TEST(Dictionary, StoredMemberThatIsNoEntryIsAReadErrorRegression) {
  const std::string text =
      ":Dictionary." + std::to_string(class_Dictionary.signature()) + "{16 1:String.17{1 2 \"x\"}\n}\n";
  String error;
  EXPECT_EQ(tryReadText(error, text.c_str(), ""), nil);
  EXPECT_EQ(std::string(error.chars()), "[RDWRONGCLASS] Tried to read object of wrong class: expected LookupKey, was String");
}

TEST(ClassDictionary, HoldsEveryClassUnderItsName) {
  unsigned classes = 0;
  for (const Class* c = firstClass(); c; c = c->next()) ++classes;
  EXPECT_EQ(classDictionary()->size(), classes);
  EXPECT_GE(classDictionary()->capacity(), 512u);
  EXPECT_EQ(findClass("NoSuchClass"), nullptr);
  EXPECT_EQ(findClass("Dictionary"), &class_Dictionary);
}

// The sorted names, then one line per class initialiser in the order of the global list.
std::string expectedClassReport() {
  std::vector<std::string> names;
  for (const Class* c = firstClass(); c; c = c->next()) names.push_back(c->name());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::strcmp(a.c_str(), b.c_str()) < 0;
  });
  std::string report = "Classes linked: OrderedCltn[\n";
  for (const std::string& name : names) report += "  " + name + "\n";
  report += "]\n";
  for (const Class* c = firstClass(); c; c = c->next())
    if (c->initialiser()) report += std::string("Starting class initor of ") + c->name() + "\n";
  return report;
}

[[noreturn]] void startPrintingClasses() {
  std::ostringstream captured;
  std::streambuf* standard = std::cout.rdbuf(captured.rdbuf());
  char program[] = "prog", option[] = "-printClasses";
  char* args[] = {program, option};
  libraryStart(2, args, 0);
  std::cout.rdbuf(standard);
  const bool same = captured.str() == expectedClassReport();
  std::fprintf(stderr, "%s%s\n", same ? "same" : "differs:\n", same ? "" : captured.str().c_str());
  std::exit(argCount() == 1 ? 0 : 1);
}

TEST(ClassDictionaryDeathTest, PrintClassesListsTheSortedNamesThenTheInitialisers) {
  const UnstartedChildren unstarted;
  EXPECT_EXIT(startPrintingClasses(), testing::ExitedWithCode(0), "^same\n$");
}

[[noreturn]] void startWithADuplicateName() {
  static Class duplicate(&class_Object, "Dictionary", 1, "", sizeof(Object), nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
  char program[] = "prog";
  char* args[] = {program};
  const Raised r = raisedBy([&] { libraryStart(1, args, 0); });
  std::fprintf(stderr, "%s\n", r.message.c_str());
  std::exit(0);
}

TEST(ClassDictionaryDeathTest, ADuplicateClassNameRaisesDupKey) {
  const UnstartedChildren unstarted;
  EXPECT_EXIT(startWithADuplicateName(), testing::ExitedWithCode(0),
              "\\[DUPKEY\\] Tried to add duplicate key: Dictionary::addAssoc\\(Dictionary\\)");
}

}  // namespace
