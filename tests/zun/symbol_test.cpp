// Symbol: sharing of one String per text, equality and order against strings, assignment,
// table switching, and stored graphs that hold each text once.
#include <gtest/gtest.h>

#include <sstream>

#include "pair.h"
#include "raised.h"
#include "roundtrip.h"
#include "zun/float.h"
#include "zun/integer.h"
#include "zun/set.h"
#include "zun/symbol.h"

namespace {

// Tells whether two Symbols share a String by comparing the addresses string() returns, and checks
// equality and order by text separately. The table that decides which String a text gets is shared
// by the whole process, so the tests that install their own restore the default before they go on.
// Stored graphs are read back in both the text and the binary form, and the Symbols read must end
// up on the String the default table already holds.
TEST(Symbol, OneStringPerText) {
  Symbol a("shared text");
  Symbol b(String("shared text"));
  EXPECT_EQ(a.string(), b.string());
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_EQ(a.hashValue(), b.hashValue());
  EXPECT_EQ(Symbol().string(), Symbol("").string());
  EXPECT_TRUE(Symbol("abc").isEqual(String("abc")));
  EXPECT_LT(Symbol("abc").compare(Symbol("abd")), 0);
  EXPECT_TRUE(Symbol("abc") == "abc");
  EXPECT_FALSE(Symbol("abc") == static_cast<const char*>(nullptr));
  // Three characters and the terminator: the String holds no spare room.
  EXPECT_EQ(String(Symbol("abc")).allocatedSize(), 4u);
}

TEST(Symbol, PrintedBetweenHashesAndAssignedFromNumbers) {
  std::ostringstream out;
  out << Symbol("Flushed");
  EXPECT_EQ(out.str(), "#Flushed#");
  EXPECT_STREQ(Symbol("Flushed").toText(), "#Flushed#");
  Symbol s;
  // A number becomes its text with six decimals, so the integer 5 is interned as "5.000000".
  EXPECT_STREQ(s.assign(Integer(5))->chars(), "5.000000");
  EXPECT_STREQ(Symbol(Float(2.5)).chars(), "2.500000");
  EXPECT_EQ(s.assign(Symbol("x")), Symbol("x").string());
  // A Set has no text to take over; the refusal must leave s on "x", as the last check shows.
  const Raised r = raisedBy([&] { s.assign(Set()); });
  EXPECT_EQ(r.code, ASSERTFLD);
  EXPECT_NE(r.message.find("zun/symbol"), std::string::npos);
  EXPECT_TRUE(s == "x");
}

TEST(Symbol, AnInstalledTableTakesNewStringsUntilTheDefaultIsRestored) {
  const Symbol before("table switch");
  Set mine;
  setSymbolTable(&mine);
  const Symbol inside("table switch");
  EXPECT_NE(inside.string(), before.string());
  EXPECT_EQ(restoreSymbolTable(), &mine);
  EXPECT_EQ(Symbol("table switch").string(), before.string());
  // The String made while mine was installed sits in that Set, so it is freed here, once the
  // default table is back.
  mine.deleteContents();
}

TEST(Symbol, StoredGraphHoldsEachTextOnceAndReadsIntoTheTable) {
  const Symbol interned("stored once");
  Pair inner(new Symbol("stored once"), new Symbol("stored once"));
  Pair outer(&inner, new Symbol("stored once"));
  const std::string text = storedText(outer);
  // The first and the last match being at one offset shows that no second copy was written,
  // although three Symbols carry the text.
  EXPECT_EQ(text.find("stored once"), text.rfind("stored once")) << text;
  BinaryStore binary(outer);
  for (Object* read : {readBackText(text), binary.readBack()}) {
    Pair* copy = QOR_CAST(Pair, read);
    Pair* copyInner = QOR_CAST(Pair, copy->first);
    for (Object* sym : {copy->second, copyInner->first, copyInner->second})
      EXPECT_EQ(QOR_CAST(Symbol, sym)->string(), interned.string());
    copy->destroyDeep();
  }
  delete inner.first;
  delete inner.second;
  delete outer.second;
}

// The Symbol's record refers back to a String that another object of the graph owns: the read
// must neither delete nor adopt that String.
TEST(Symbol, StoredSymbolLeavesAStringItDidNotReadRegression) {
  const Symbol interned("owned elsewhere");
  String* owned = new String("owned elsewhere");
  Set privateTable;
  privateTable.add(owned);
  // With this table installed, the new Symbol finds owned instead of making a String, so the graph
  // reaches one String both directly and through the Symbol.
  setSymbolTable(&privateTable);
  Symbol* symbol = new Symbol("owned elsewhere");
  restoreSymbolTable();
  Pair graph(owned, symbol);
  const std::string text = storedText(graph);
  BinaryStore binary(graph);
  for (Object* read : {readBackText(text), binary.readBack()}) {
    Pair* copy = QOR_CAST(Pair, read);
    // The Symbol read moves to the interned String; the copy it first referred to belongs to the
    // Pair and must still be alive.
    ASSERT_TRUE(validObject(copy->first)) << text;
    EXPECT_EQ(QOR_CAST(Symbol, copy->second)->string(), interned.string());
    delete copy->first;
    delete copy->second;
    delete copy;
  }
  delete symbol;
  delete owned;
}

}  // namespace
