// Date: construction and normalization, printing, names, arithmetic, weekdays and parsing.
#include <gtest/gtest.h>

#include <sstream>

#include "raised.h"
#include "zun/date.h"
#include "zun/storetext.h"

namespace {

// Checks dates against fixed expected values, from construction through arithmetic to reading back
// the stored form. Results are compared as printed text or with isEqual, and refused input by the
// code or message that raisedBy catches.
std::string printed(const Date& d) {
  std::ostringstream out;
  d.printTo(out);
  return out.str();
}

TEST(Date, ConstructionNormalizesAndValidates) {
  const struct {
    Date date;
    const char* printed;
  } rows[] = {
      {Date(2, 29, 2000), "29-Feb-00"}, {Date(10, 29, 1), "29-Oct-01"}, {Date(0, 2001), "31-Dec-00"},
      {Date(366, 2001), " 1-Jan-02"},   {Date("oct", 29, 2001), "29-Oct-01"},
  };
  // Day 0 of 2001 falls back to 31 December 2000, and day 366 runs over into 2002 because 2001 has
  // 365 days. A one-digit day is padded with a blank.
  for (const auto& row : rows) EXPECT_EQ(printed(row.date), row.printed);
  // The printed "01" would fit 2001 as well, so the century needs a check of its own.
  EXPECT_EQ(Date(10, 29, 1).year(), 1901);
  // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 has one.
  EXPECT_EQ(raisedBy([] { Date(2, 29, 1900); }).message, "[BADMODAY] Invalid day of month: Date::Date(29,February,1900)");
  EXPECT_EQ(raisedBy([] { monthName(13); }).message, "[BADMONTH] Invalid month: 13");
  EXPECT_EQ(raisedBy([] { monthName(0); }).code, BADMONTH);
  EXPECT_EQ(raisedBy([] { dayName(8); }).message, "[BADDAY] Invalid day of week: 8");
  EXPECT_EQ(raisedBy([] { dayOfWeek(String("Mo")); }).message, "[BADDAYNAM] Invalid day of week name: Mo");
  EXPECT_EQ(raisedBy([] { monthNumber(String("Smarch")); }).message, "[BADMONAM] Invalid month name: Smarch");
}

TEST(Date, WeekdaysNamesAndArithmetic) {
  const Date d(10, 29, 2001);
  EXPECT_EQ(d.weekDay(), 1);
  EXPECT_STREQ(d.dateString().chars(), "Monday, 29-Oct-01");
  // Case is ignored and a shortened name will do, though two letters, as in "Mo" above, are
  // refused.
  for (const char* name : {"mon", "MONDAY", "Mond"}) EXPECT_EQ(dayOfWeek(String(name)), 1) << name;
  EXPECT_EQ(Date(1, 1, 2001) - Date(12, 31, 2000), 1);
  EXPECT_EQ(Date(12, 31, 2000) - Date(1, 1, 2001), -1);
  // The date is itself a Monday, so the search goes back a full week: 29 - 7 = 22.
  EXPECT_TRUE(d.previous(String("Monday")).isEqual(Date(10, 22, 2001)));
  // Here 7 is a weekday, Sunday, and not a number of days: the answer is one day back.
  EXPECT_TRUE(d.previous(7).isEqual(Date(10, 28, 2001)));
  EXPECT_TRUE((d + 3).isEqual(Date(11, 1, 2001)));
  EXPECT_TRUE(d.between(Date(1, 1, 2001), Date(12, 31, 2001)));
  EXPECT_EQ(Date(3, 1, 2000).dayOfMonth(), 1);
  EXPECT_EQ(Date(2, 1, 2000).daysInMonth(), 29);
}

TEST(Date, ParsingTheThreeForms) {
  const char* texts[] = {"October 29 2001 x", "29 Oct 2001 x", "10 29 2001 x"};
  for (const char* text : texts) {
    std::istringstream in(text);
    EXPECT_TRUE(Date(in).isEqual(Date(10, 29, 2001))) << text;
  }
  std::istringstream cut("10 29");
  // Text that ends before the year raises nothing and gives the first day of 1901.
  EXPECT_TRUE(Date(cut).isEqual(Date(1, 1901)));
}

TEST(Date, StoredForm) {
  std::ostringstream out;
  storeObject(out, Date(10, 29, 2001));
  // The day is stored as its number in the year: 273 days up to the end of September, plus 29,
  // make 302.
  EXPECT_EQ(out.str(), ":Date.17{302 2001 }\n");
  std::istringstream in(out.str());
  Object* back = readText(in, "Date");
  EXPECT_TRUE(back->isEqual(Date(10, 29, 2001)));
  delete back;
}

}  // namespace
