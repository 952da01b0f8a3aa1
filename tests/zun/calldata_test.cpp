// CallData: the typed reads and their mismatch line, reference counting through deliveries,
// copies, equality and the stored forms, among them a damaged kind.
#include <gtest/gtest.h>

#include <sstream>

#include "raised.h"
#include "roundtrip.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/str.h"

namespace {

// The lines written on the standard error stream while f runs.
template <typename F>
std::string errorLines(F f) {
  // An exception that left f would skip the end of the capture, so callers that expect one catch
  // it with raisedBy inside f.
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

TEST(CallData, TypedReadsAnswerTheValueOrReportTheMismatch) {
  CallData half(0.5), number(7), wide(-9L), none(static_cast<const char*>(nullptr)), text("abc");
  EXPECT_EQ(errorLines([&] { EXPECT_EQ(static_cast<double>(half), 0.5); }), "");
  // A read of the wrong kind does not convert: 0.5 read as int answers 0 and writes a line.
  EXPECT_EQ(errorLines([&] { EXPECT_EQ(static_cast<int>(half), 0); }), "Bad arg, expected int: was double\n");
  EXPECT_EQ(errorLines([&] { EXPECT_EQ(static_cast<int>(number), 7); }), "");
  EXPECT_EQ(errorLines([&] { EXPECT_EQ(static_cast<long>(wide), -9); }), "");
  // A long may be read as an object pointer, its value taken as the address, with no line written.
  // An int may not: it answers nil and reports.
  EXPECT_EQ(errorLines([&] { EXPECT_EQ(static_cast<Object*>(wide), reinterpret_cast<Object*>(intptr_t{-9})); }), "");
  EXPECT_EQ(errorLines([&] { EXPECT_EQ(static_cast<Object*>(number), nil); }), "Bad arg, expected Object*: was int\n");
  EXPECT_TRUE(none.isNone());
  EXPECT_EQ(errorLines([&] { EXPECT_EQ(none.charPt(), nullptr); }), "");
  // A null string makes a value of no kind, which reads as a null pointer, not as the nil that a
  // mismatch answers.
  EXPECT_EQ(static_cast<Object*>(none), nullptr);
  EXPECT_STREQ(text.charPt(), "abc");
  EXPECT_EQ(static_cast<String&>(text), String("abc"));

  CallData integer(Integer(3));
  EXPECT_EQ(errorLines([&] { EXPECT_EQ(integer.charPt(), nullptr); }), "Bad arg, expected charPt: was Integer\n");
  Raised cast;
  EXPECT_EQ(errorLines([&] { cast = raisedBy([&] { (void)static_cast<String&>(integer); }); }),
            "Bad arg, expected String: was Integer\n");
  // The code tells the two failures apart: CASTBADCL when an object of another class is held,
  // CASTBADOB below when there is no object at all.
  EXPECT_EQ(cast.code, CASTBADCL);
  EXPECT_EQ(errorLines([&] { cast = raisedBy([&] { (void)static_cast<String&>(number); }); }),
            "Bad arg, expected String: was int\n");
  EXPECT_EQ(cast.code, CASTBADOB);
}

TEST(CallData, HeldObjectsAreOwnedUnlessDisowned) {
  String* kept = new String("kept");
  {
    CallData data(kept, 1);
    EXPECT_TRUE(data.isObject());
    // Once disowned, the data no longer counts as holding an object and its destructor leaves the
    // string alone, so kept lives on past the block.
    data.disown();
    EXPECT_FALSE(data.isObject());
  }
  EXPECT_TRUE(validObject(kept));
  String* owned = new String("owned");
  { CallData data(owned, 1); }
  EXPECT_FALSE(validObject(owned));

  // A copy owns a deep copy; destroying it leaves the original's object alone.
  CallData original(kept, 1);
  String* held = static_cast<String*>(static_cast<Object*>(original));
  { CallData copy(original); EXPECT_NE(static_cast<Object*>(copy), held); }
  EXPECT_TRUE(validObject(held));

  CallData notOwned(kept, 1);
  // original already owns kept, so this second holder must give it up, or the string would be
  // deleted twice. It can still be compared through the pointer.
  notOwned.disown();
  EXPECT_TRUE(CallData(String("kept")).isEqual(notOwned));
  // The kind is part of equality: an int 3 and a long 3 differ.
  EXPECT_FALSE(CallData(3).isEqual(CallData(3L)));
  EXPECT_TRUE(CallData(2.5).isEqual(CallData(2.5)));
  EXPECT_NE(raisedBy([] { CallData bad(static_cast<Object*>(nullptr), 0); }).message.find("validObject(val)"),
            std::string::npos);
}

int keepCalls = 0;
CallData* keptData = nullptr;
int keepIt(Cback& cb) {
  ++keepCalls;
  keptData = QOR_CAST(CallData, cb.callData());
  // This reference keeps the data alive after the delivery ends, so the test can look at it and
  // must release it.
  keptData->ref();
  EXPECT_EQ(callDataLong(cb), 42);
  return 0;
}

TEST(CallData, AnUnreferencedOneIsDeletedWhenItsDeliveryEnds) {
  keepCalls = 0;
  const Symbol reason("Fired");
  Object quiet, listened;
  CallData* unheard = newCallData(1L);
  quiet.notifyCallbacks(reason, unheard);
  // The delivery deletes data that nobody referenced, even when no callback was there to hear it.
  EXPECT_FALSE(validObject(unheard));

  listened.addCallback(reason, keepIt, nullptr);
  CallData* heard = newCallData(42L);
  listened.notifyCallbacks(reason, heard);
  EXPECT_EQ(keepCalls, 1);
  ASSERT_TRUE(validObject(heard));
  // Dropping the last reference deletes the data at once; the count answered is 0.
  EXPECT_EQ(heard->unref(), 0);
  EXPECT_FALSE(validObject(heard));

  Integer plain(5);
  // keepIt casts what it gets to CallData, so it is removed before a plain Integer is sent. The
  // delivery leaves such an object alone.
  listened.removeCallback(reason, keepIt, nullptr);
  listened.notifyCallbacks(reason, &plain);
  EXPECT_TRUE(validObject(&plain));

  CallData* counted = new CallData();
  EXPECT_EQ(counted->ref(), 1);
  EXPECT_EQ(counted->unref(), 0);
  EXPECT_FALSE(validObject(counted));
}

TEST(CallData, CallDataReadersCheckTheCallData) {
  Integer plain(1);
  Cback wrong(nil, Symbol("R"), nullptr, nullptr, &plain);
  EXPECT_EQ(raisedBy([&] { callDataInt(wrong); }).code, CASTBADCL);
  Cback none(nil, Symbol("R"), nullptr, nullptr, nullptr);
  EXPECT_EQ(raisedBy([&] { callDataDouble(none); }).code, CASTBADOB);
  String* text = new String("t");
  Cback owned(nil, Symbol("R"), nullptr, nullptr, newCallData(text, 1));
  EXPECT_EQ(callDataObject(owned, 1), text);
  EXPECT_EQ(callDataString(owned), String("t"));
  delete text;
}

struct StoredCase {
  CallData* data;
  const char* expectedKind;
};

TEST(CallData, TheTextFormKeepsKindAndValue) {
  CallData notOwned(new String("s"), 1);
  notOwned.disown();
  // After disown nobody owns the string, so the pointer is kept for the delete at the end.
  String* heldByNotOwned = static_cast<String*>(static_cast<Object*>(notOwned));
  CallData cases[] = {CallData(), CallData(-7), CallData(70000L), CallData(1.5f), CallData(0.25), CallData("txt")};
  for (CallData& original : cases) {
    Object* back = readBackText(storedText(original));
    EXPECT_TRUE(original.isEqual(*back)) << storedText(original);
    delete back;
  }
  CallData* back = QOR_CAST(CallData, readBackText(storedText(notOwned)));
  // Ownership is not stored: the original was disowned, yet the one read back holds an object
  // again, a string of its own.
  EXPECT_TRUE(back->isObject());
  EXPECT_TRUE(back->isEqual(notOwned));
  delete back;
  delete heldByNotOwned;
}

TEST(CallData, TheBinaryFormCarriesNoValue) {
  CallData original(12);
  BinaryStore store(original);
  CallData* back = QOR_CAST(CallData, store.readBack());
  // The 12 is lost on the way: the data comes back with no kind and no references.
  EXPECT_TRUE(back->isNone());
  EXPECT_EQ(back->refCount(), 0);
  delete back;
}

TEST(CallData, AStoredKindOutsideTheTableReadsAsNone) {
  const std::string stored = storedText(CallData(5));
  // A record of an unknown kind holds no value.
  for (const char* kind : {"{13 }", "{-1 }"}) {
    std::string damaged = stored;
    // CallData(5) is stored as kind 7 with the value 5. These five characters are swapped for a
    // record with kind 13 or -1 and no value, and the rest of the text stays as it was.
    const size_t at = damaged.find("{7 5}");
    ASSERT_NE(at, std::string::npos) << stored;
    damaged.replace(at, 5, kind);
    Object* back = nullptr;
    EXPECT_EQ(errorLines([&] { back = readBackText(damaged); }), "Bad kind in storer\n");
    EXPECT_TRUE(QOR_CAST(CallData, back)->isNone());
    delete back;
  }
}

}  // namespace
