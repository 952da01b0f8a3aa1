// Stored forms of the text and number classes, and of the exception.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>

#include "raised.h"
#include "roundtrip.h"
#include "zun/float.h"
#include "zun/integer.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/substring.h"

namespace {

std::string stored(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

// The bytes of an object's binary form (the record header included).
std::string binaryOf(const Object& ob) {
  // The whole record is written before any of it is read, so it must fit the pipe's buffer or
  // storeBinary would wait for ever. The write end is closed before the loop because read returns
  // 0 only once no writer is left.
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  storeBinary(&fds[1], ob);
  close(fds[1]);
  std::string bytes;
  char buffer[256];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  return bytes;
}

// The caller owns the object read. With the write end closed first, a record that ends too early
// meets the end of the pipe instead of a wait.
Object* fromBinary(const std::string& bytes, const char* expected) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  writeBinBytes(&fds[1], bytes.data(), static_cast<unsigned>(bytes.size()));
  close(fds[1]);
  Object* ob = nullptr;
  try {
    ob = readBinary(&fds[0], expected);
  } catch (...) {
    close(fds[0]);
    throw;
  }
  close(fds[0]);
  return ob;
}

TEST(StringStorage, TextAndBinaryForms) {
  String ab("ab");
  ab.reSize(2);
  EXPECT_EQ(stored(ab), ":String.17{2 3 \"ab\"}\n");
  // The header takes 12 bytes here and varies with the length of the class name, hence 13 for
  // Integer and 11 for Float below. The literal is split before "ab" because a and b are hex
  // digits that the escape \x00 would swallow.
  EXPECT_EQ(binaryOf(ab).substr(12), std::string("\x02\x00\x00\x00\x03\x00\x00\x00" "ab\0", 11));

  const String tricky("line\n{brace} \"q\" \xC8");
  std::istringstream in(stored(tricky));
  Object* back = readText(in, "String");
  EXPECT_TRUE(back->isEqual(tricky));
  delete back;
  Object* binaryBack = fromBinary(binaryOf(tricky), "String");
  EXPECT_TRUE(binaryBack->isEqual(tricky));
  delete binaryBack;
}

// Binary texts up to one read piece go straight into their block, longer ones in pieces.
TEST(StringStorage, LongTextsRoundTripInBothForms) {
  for (const size_t length : {65535u, 65536u, 200001u}) {
    std::string text(length, 'x');
    text[length / 2] = '"';
    text[length - 1] = 'z';
    const String original(text.c_str());
    BinaryStore binary(original);
    for (Object* back : {readBackText(storedText(original)), binary.readBack()}) {
      EXPECT_TRUE(back->isEqual(original)) << length;
      delete back;
    }
  }
}

TEST(StringStorage, ATextLongerThanItsStoredSizeGrowsTheBlock) {
  // The record promises 1 character and a size of 2, but its text has 20.
  std::istringstream in(":String.17{1 2 \"longer than promised\"}\n");
  Object* ob = readText(in, "String");
  const String* s = QOR_CAST(String, ob);
  EXPECT_STREQ(s->chars(), "longer than promised");
  EXPECT_GE(s->capacity(), s->length());
  delete ob;
}

TEST(StringStorage, ABinaryRecordSmallerThanItsTextIsRefused) {
  const std::string header = binaryOf(String("x")).substr(0, 12);
  // The record claims 16 characters in a size of 2, and 17 bytes do follow, so the data does not
  // run out before the mismatch.
  const std::string hostile = header + std::string("\x10\x00\x00\x00\x02\x00\x00\x00", 8) + std::string(17, 'A');
  const Raised r = raisedBy([&] { fromBinary(hostile, "String"); });
  EXPECT_EQ(r.code, READBINERR);
}

TEST(NumberStorage, Forms) {
  EXPECT_EQ(stored(Integer(-2)), ":Integer.17{-2 }\n");
  EXPECT_EQ(binaryOf(Integer(-2)).substr(13), std::string("\xFE\xFF\xFF\xFF", 4));
  EXPECT_EQ(stored(Float(0.1234567)), ":Float.17{0.123457 }\n");
  const std::string floatBytes = binaryOf(Float(2.5));
  EXPECT_EQ(floatBytes.size(), 11u + 20u);
  Object* back = fromBinary(floatBytes, "Float");
  EXPECT_TRUE(back->isEqual(Float(2.5)));
  delete back;
}

TEST(SubStringStorage, ViewsKeepTheirStringAndRange) {
  String text("hello world");
  SubString view(text, 6, 5);
  const std::string form = stored(view);
  EXPECT_EQ(form, ":SubString.17{6 5 :String.17{11 12 \"hello world\"}\n}\n");
  std::istringstream in(form);
  Object* ob = readText(in, "SubString");
  SubString* back = QOR_CAST(SubString, ob);
  EXPECT_EQ(std::string(back->chars(), back->length()), "world");
  // The reader made a new String for the view as well; it is reached through the view, so it is
  // deleted first.
  delete &back->string();
  delete ob;

  String error;
  // Start 6 lies past the end of the 5 characters; tryReadText answers nil and puts the message
  // into error.
  EXPECT_EQ(tryReadText(error, ":SubString.17{6 9 :String.17{5 6 \"hello\"}\n}\n", ""), nil);
  EXPECT_EQ(std::string(error.chars()).substr(0, 11), "[SUBSTRERR]");
}

TEST(ExceptionStorage, CodeSeverityAndMessageRoundTrip) {
  QorException e(27, "bad {ref}", WARNING_SEVERITY);
  const std::string form = stored(e);
  // Braces are stored as \[ and \], while 9 and 10 count the unescaped text without and with its
  // ending null.
  EXPECT_EQ(form, ":QorException.17{27 -2:String.17{9 10 \"bad \\[ref\\]\"}\n}\n");
  std::istringstream in(form);
  Object* ob = readText(in, "QorException");
  QorException* back = QOR_CAST(QorException, ob);
  EXPECT_EQ(back->code(), 27);
  EXPECT_EQ(back->severity(), WARNING_SEVERITY);
  EXPECT_STREQ(back->text(), "bad {ref}");
  delete ob;
  Object* binary = fromBinary(binaryOf(e), "QorException");
  EXPECT_STREQ(QOR_CAST(QorException, binary)->text(), "bad {ref}");
  delete binary;
  clearErrorState();
}

}  // namespace
