// Integer and Float: printing, texts, ordering, equality, hashing and reading.
#include <gtest/gtest.h>

#include <sstream>

#include "raised.h"
#include "zun/float.h"
#include "zun/integer.h"

namespace {

// Checks the two number classes by their visible results: the texts they give, how they compare
// and hash, and what they take from assignments and streams. printed turns an object into what
// operator<< writes for it, and raisedBy turns a refused call into a code and message to compare.
// The tests build their own objects and share none.
std::string printed(const Object& ob) {
  std::ostringstream out;
  out << ob;
  return out.str();
}

// A class derived from Integer keeps the printed form as its text.
struct Counter : Integer {
  QOR_CLASS_MEMBERS(Counter)
  using Integer::Integer;
};
QOR_DEFINE_CLASS(Counter, Integer, 1, QOR_NO_READERS, nullptr)

TEST(Numbers, PrintedFormsAndTexts) {
  EXPECT_EQ(printed(Integer(5)), "Integer(5)");
  EXPECT_EQ(printed(Float(2.5)), "Float(2.5)");
  EXPECT_EQ(printed(Float(1e20)), "Float(1e+20)");
  EXPECT_STREQ(Integer(-3).toText(), "-3");
  // Six significant digits are kept, so 0.1234567 rounds up to 0.123457.
  EXPECT_STREQ(Float(0.1234567).toText(), "0.123457");
  EXPECT_STREQ(Counter(4).toText(), "Counter(4)");
}

TEST(Numbers, OrderAndEquality) {
  EXPECT_EQ(Integer(2).compare(Integer(7)), -1);
  EXPECT_EQ(Integer(7).compare(Integer(2)), 1);
  EXPECT_EQ(Integer(7).compare(Integer(7)), 0);
  EXPECT_EQ(Float(-0.5).compare(Float(0.25)), -1);
  EXPECT_EQ(raisedBy([] { Integer(2).compare(Float(2.0)); }).message,
            "[BADARGSPM] Invalid argument species: expected Integer::compare(Integer), was Integer::compare(Float)");
  EXPECT_EQ(raisedBy([] { Float(2.0).compare(Integer(2)); }).code, BADARGSPM);
  EXPECT_FALSE(Integer(1).isEqual(Float(1.0)));
  // Equality needs the same species, so a derived Counter differs from an Integer of the same
  // value.
  EXPECT_FALSE(Integer(1).isEqual(Counter(1)));
  EXPECT_TRUE(Integer(1).isEqual(Integer(1)));
  EXPECT_TRUE(Float(1.0).isEqual(Float(1)));
  EXPECT_FALSE(Float(1.0).isEqual(Float(1.5)));
}

TEST(Numbers, Hashes) {
  EXPECT_EQ(Integer(-2).hashValue(), 0xFFFFFFFEu);
  const struct {
    double value;
    // For these values the hash is the top 16 bits of the double with their two bytes swapped: 2.5
    // starts with 0x4004, which gives 0x0440, or 1088.
    unsigned hash;
  } rows[] = {{0.0, 0}, {1.0, 61503}, {2.5, 1088}, {-1.0, 61631}};
  for (const auto& row : rows) EXPECT_EQ(Float(row.value).hashValue(), row.hash) << row.value;
}

TEST(Numbers, SettersAndAssignments) {
  Integer i;
  EXPECT_EQ(i.value(), 0);
  EXPECT_EQ(i.value(9), 9);
  Float f;
  EXPECT_EQ(f = 3, 3.0);
  EXPECT_EQ(f = 4u, 4.0);
  EXPECT_EQ(f = 0.5, 0.5);
  f = Float(7.25);
  EXPECT_EQ(f.value(), 7.25);
}

TEST(Numbers, ReadFromStreams) {
  std::istringstream in("  -42 6.5e-1 nonsense");
  Integer i(in);
  Float f(in);
  EXPECT_EQ(i.value(), -42);
  EXPECT_DOUBLE_EQ(f.value(), 0.65);
  in >> f;
  // The failed read leaves the old value, where a plain extraction into a double would store 0.
  EXPECT_DOUBLE_EQ(f.value(), 0.65);
  EXPECT_TRUE(in.fail());
}

}  // namespace
