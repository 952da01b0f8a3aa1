// LookupKey, Assoc and AssocInt: equality through the keys, the value setters and their checks,
// the printed form inside a collection, copies and the stored forms.
#include <gtest/gtest.h>

#include <sstream>

#include "raised.h"
#include "roundtrip.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

// An entry also equals, and is ordered against, a bare key: pair matches the String "k" itself,
// and "m" sorts after it.
TEST(LookupKey, EntriesAreEqualThroughTheirKeysWhateverTheValues) {
  String key("k"), sameText("k"), v1("1"), v2("2");
  LookupKey plain(&key);
  Assoc pair(&sameText, &v1);
  Assoc other(&key, &v2);
  EXPECT_TRUE(plain.isEqual(pair));
  EXPECT_TRUE(pair.isEqual(other));
  EXPECT_TRUE(pair.isEqual(key));
  EXPECT_EQ(plain.hashValue(), key.hashValue());
  Assoc later(new String("m"), nil);
  EXPECT_LT(pair.compare(later), 0);
  EXPECT_GT(later.compare(key), 0);
  // The entry does not delete its key, so the test has to.
  delete later.key();
}

// Entries hash strongly as they are equal: as the first key of their chain that is no entry. Of
// the entries of a ring and one leading into it, which equal each other or not as equality's walk
// meets itself, none equals an entry of another ring: they hash alike, that ring apart.
TEST(LookupKey, StrongHashesFollowEqualityThroughChainsAndRings) {
  String key("k"), sameText("k");
  // The chain runs from third through second and first to the text "k", so three steps lead to the
  // key that decides both equality and the strong hash.
  Assoc first(&key, nil), second(&first, nil), third(&second, nil);
  EXPECT_TRUE(third.isEqual(sameText));
  EXPECT_EQ(third.strongHash(), sameText.strongHash());
  EXPECT_NE(first.strongHash(), String("m").strongHash());
  Assoc a(nil, nil), b(&a, nil), c(&b, nil), into(&a, nil);
  // The ring can be closed only once c exists. From a the keys then lead to c, b and back to a,
  // while into leads to a without being part of the ring.
  a.key(&c);
  Assoc d(nil, nil), e(&d, nil);
  d.key(&e);
  for (const Assoc* entry : {&a, &b, &c, &into}) {
    EXPECT_EQ(entry->strongHash(), a.strongHash());
    // Equality is asked in both directions because each side starts its walk from a different
    // entry.
    EXPECT_FALSE(entry->isEqual(d) || d.isEqual(*entry) || entry->isEqual(e) || e.isEqual(*entry));
  }
  EXPECT_EQ(d.strongHash(), e.strongHash());
  EXPECT_NE(d.strongHash(), a.strongHash());
}

// A plain LookupKey has no separate value, so its setter replaces the key and returns the old one.
// An Assoc replaces its value and returns the old one. An AssocInt copies the number into its own
// Integer and returns that, never the argument.
TEST(LookupKey, ValueSettersAnswerAsEachClassDoes) {
  String a("a"), b("b");
  LookupKey plain(&a);
  EXPECT_EQ(plain.value(&b), &a);
  EXPECT_EQ(plain.key(), &b);

  Assoc pair(&a, &a);
  EXPECT_EQ(pair.value(&b), &a);
  EXPECT_EQ(pair.value(), &b);

  AssocInt counted(&a, 3);
  Integer nine(9);
  Object* answer = counted.value(&nine);
  EXPECT_EQ(answer, counted.value());
  EXPECT_NE(answer, &nine);
  EXPECT_EQ(counted.intValue(), 9);
  EXPECT_EQ(raisedBy([&] { counted.value(&b); }).message,
            "[BADARGCLM] Invalid argument class: expected AssocInt::value(Integer), was AssocInt::value(String)");
  // The class of the argument is checked before anything is stored, so the refused String leaves 9
  // in place.
  EXPECT_EQ(counted.intValue(), 9);
}

TEST(LookupKey, InvalidKeysAndValuesAreRefused) {
  String* gone = new String("x");
  delete gone;
  // The pointer is to a deleted object on purpose. The function name in each message tells which
  // check caught it: the key's, the constructor's for a value, or the setter's.
  const Raised key = raisedBy([&] { LookupKey entry(gone); });
  EXPECT_EQ(key.code, BADOBJECT);
  EXPECT_NE(key.message.find("in function constructor_newKey()"), std::string::npos);
  EXPECT_NE(raisedBy([&] { Assoc entry(nil, gone); }).message.find("in function constructor()"), std::string::npos);
  // A default pair holds nil as its value, so nil afterwards shows that the refused setter stored
  // nothing.
  Assoc pair;
  EXPECT_NE(raisedBy([&] { pair.value(gone); }).message.find("in function value()"), std::string::npos);
  EXPECT_EQ(pair.value(), nil);
}

TEST(LookupKey, PrintedEntriesIndentInsideACollection) {
  String key("k"), value("v");
  Assoc pair(&key, &value);
  AssocInt counted(&key, -5);
  OrderedCltn c;
  c.add(&pair);
  c.add(&counted);
  std::ostringstream out;
  out << c;
  // Indentation grows by two spaces a level: inside the collection an entry starts at column 2 and
  // its fields at 4, while the entry printed alone below has them at 0 and 2.
  EXPECT_EQ(out.str(),
            "OrderedCltn[\n"
            "  Assoc(\n    Key: k\n    Value: v\n  )\n"
            "  AssocInt(\n    Key: k\n    Value: Integer(-5)\n  )\n"
            "]");
  std::ostringstream plain;
  plain << LookupKey(&key);
  EXPECT_EQ(plain.str(), "LookupKey(\n  Key: k\n)");
}

TEST(LookupKey, ShallowCopyOfAnAssocIntOwnsItsOwnInteger) {
  AssocInt original(nil, 4);
  AssocInt* copy = static_cast<AssocInt*>(original.copyShallow());
  EXPECT_TRUE(validObject(copy->value()));
  // Even a shallow copy needs its own Integer, since intValue(5) changes it in place and would
  // otherwise show through in the original.
  EXPECT_NE(copy->value(), original.value());
  copy->intValue(5);
  EXPECT_EQ(original.intValue(), 4);
  delete copy;
}

TEST(LookupKey, StoredFormsRoundTrip) {
  String key("k"), value("v");
  LookupKey plain(&key);
  Assoc pair(&key, &value);
  AssocInt counted(&key, -5);
  // The number itself follows the closing brace of the stored key, with no Integer object written
  // around it.
  EXPECT_NE(storedText(counted).find("}\n-5 }"), std::string::npos) << storedText(counted);
  const LookupKey* originals[] = {&plain, &pair, &counted};
  for (const LookupKey* original : originals) {
    const std::string text = storedText(*original);
    BinaryStore binary(*original);
    for (Object* read : {readBackText(text), binary.readBack()}) {
      // The originals are reached through base pointers, so the class read back is checked before
      // the cast.
      ASSERT_TRUE(read->isMemberOf(*original->isA())) << text;
      LookupKey* copy = static_cast<LookupKey*>(read);
      EXPECT_TRUE(copy->key()->isEqual(key));
      EXPECT_TRUE(copy->value()->isEqual(*original->value()));
      EXPECT_EQ(storedText(*copy), text);
      // Reading back creates a new key and value along with the entry, and all of them have to go.
      copy->destroyDeep();
    }
  }
}

}  // namespace
