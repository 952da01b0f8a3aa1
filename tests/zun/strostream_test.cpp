// StringOstream: each flush (explicit or by a full buffer) hands its piece to "Flushed".
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "raised.h"
#include "roundtrip.h"
#include "zun/cback.h"
#include "zun/strostream.h"

namespace {

// Collects, in order, what a StringOstream hands out at each flush. A test registers a callback,
// writes to the stream, and the callback appends the owner's contents to this shared list, which
// the fixture empties before each test.
std::vector<std::string> pieces;
int collect(Cback& cb) {
  pieces.push_back(QOR_CAST(StringOstream, cb.owner())->contents().chars());
  return 0;
}

struct StringOstreamTest : testing::Test {
  void SetUp() override { pieces.clear(); }
};

TEST_F(StringOstreamTest, EachFlushDeliversTheTextSinceThePreviousOne) {
  StringOstream out(16);
  out.addCallback(Flushed, collect, nullptr);
  *out.stream() << "abc" << std::flush;
  *out.stream() << "de" << std::endl;
  out.stream()->flush();
  // The third flush has nothing new to deliver, yet it still calls back and leaves the contents
  // empty.
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "de\n", ""}));
  EXPECT_EQ(out.contents(), String(""));
}

TEST_F(StringOstreamTest, AFullBufferFlushesWithTheCharacterThatOverflowed) {
  StringOstream out(4);
  out.addCallback(Flushed, collect, nullptr);
  *out.stream() << "abcdefghij";
  // With a buffer of 4, "abcd" fills it and "e" overflows, so pieces are five characters long.
  EXPECT_EQ(pieces, (std::vector<std::string>{"abcde", "fghij"}));
  out.stream()->flush();
  EXPECT_EQ(pieces.back(), "");
}

int echo(Cback& cb) {
  StringOstream* out = QOR_CAST(StringOstream, cb.owner());
  // The test puts one entry in the list beforehand, so this holds only at the first flush;
  // otherwise each flush would write another echo. The contents still read "x" afterwards.
  if (pieces.size() == 1) *out->stream() << "echo";
  return collect(cb);
}

TEST_F(StringOstreamTest, TextWrittenByTheCallbackStartsTheNextPiece) {
  StringOstream out(8);
  out.addCallback(Flushed, echo, nullptr);
  pieces.push_back("start");
  *out.stream() << "x" << std::flush;
  out.stream()->flush();
  EXPECT_EQ(pieces, (std::vector<std::string>{"start", "x", "echo"}));
}

TEST_F(StringOstreamTest, ACopyWritesIntoItsOwnBufferAndCannotBeStored) {
  StringOstream out(8);
  *out.stream() << "kept" << std::flush;
  Object* copy = out.copyShallow();
  StringOstream* twin = QOR_CAST(StringOstream, copy);
  EXPECT_EQ(twin->contents(), String("kept"));
  *twin->stream() << "new" << std::flush;
  EXPECT_EQ(twin->contents(), String("new"));
  EXPECT_EQ(out.contents(), String("kept"));
  delete copy;
  EXPECT_EQ(raisedBy([&] { storedText(out); }).message,
            "[ILLEGALMETHOD] Should not implement method StringOstream::stream storer()");
}

}  // namespace
