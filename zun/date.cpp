// Date: the calendar tables, normalization, names, weekdays, arithmetic and parsing.
#include "zun/date.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <istream>
#include <ostream>

#include "zun/classhash.h"
#include "zun/language.h"
#include "zun/storebin.h"
#include "zun/zunmisc.h"

// The codes hold -1 until registerDateErrors, handed to the class definition below, replaces them
// with registered numbers.
int BADDAY = -1;
int BADDAYNAM = -1;
int BADMODAY = -1;
int BADMONAM = -1;
int BADMONTH = -1;

namespace {

const int kDaysInMonth[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Both tables are indexed by month from 1 and describe a common year. Whoever reads them adds the
// leap day: to the length of February, and to the first day of March and later months.
const int kFirstDayOfMonth[] = {0, 1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
const char* const kMonthNames[] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                   "July", "August",  "September", "October", "November", "December"};
const char* const kDayNames[] = {"", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The placeholders fix the order and types of the arguments at each raise: BADMODAY takes the day,
// the month's text, then the year.
void registerDateErrors(Class*) {
  BADDAY = newZUNerror("[BADDAY] Invalid day of week: %d");
  BADDAYNAM = newZUNerror("[BADDAYNAM] Invalid day of week name: %s");
  BADMODAY = newZUNerror("[BADMODAY] Invalid day of month: Date::Date(%d,%s,%d)");
  BADMONAM = newZUNerror("[BADMONAM] Invalid month name: %s");
  BADMONTH = newZUNerror("[BADMONTH] Invalid month: %d");
}

// The index (from 1) of the first name whose translated beginning equals the name given.
int lookUpName(const String& name, const char* const* names, int count) {
  const String wanted = name.toUpper();
  // A shorter text matches nothing: "ma" could be March or May, and an empty word would equal the
  // empty beginning of the first name.
  if (wanted.length() < 3) return 0;
  for (int i = 1; i <= count; ++i) {
    const String translated = translate(String(names[i]));
    if (translated.first(wanted.length()).toUpper() == wanted.chars()) return i;
  }
  return 0;
}

// Reads a word of at most 10 letters after blanks; the character after it is put back.
String readWord(std::istream& in) {
  in >> std::ws;
  std::string word;
  char c;
  while (word.size() < 10 && in.get(c)) {
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      // The character put back may be the dash before a year, which readNumber then takes as a
      // sign.
      in.putback(c);
      break;
    }
    word += c;
  }
  return String(word.c_str());
}

int readNumber(std::istream& in) {
  int n = 0;
  in >> n;
  // Dropping the sign lets dashes separate the parts: in "29-Oct-01" the year is extracted as -1
  // and answered as 1. A failed extraction answers 0.
  return std::abs(n);
}

}  // namespace

QOR_DEFINE_CLASS(Date, Object, 1, QOR_READERS(Date), registerDateErrors)

int isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int daysInYear(int year) { return isLeap(year) ? 366 : 365; }

String monthName(int month) {
  if (month < 1 || month > 12) ExceptionAction(BADMONTH, ERROR_SEVERITY, month);
  return translate(String(kMonthNames[month]));
}

String dayName(int weekday) {
  if (weekday < 1 || weekday > 7) ExceptionAction(BADDAY, ERROR_SEVERITY, weekday);
  return translate(String(kDayNames[weekday]));
}

int monthNumber(const String& name) {
  const int month = lookUpName(name, kMonthNames, 12);
  if (month == 0) ExceptionAction(BADMONAM, ERROR_SEVERITY, name.chars());
  return month;
}

int dayOfWeek(const String& name) {
  const int day = lookUpName(name, kDayNames, 7);
  if (day == 0) ExceptionAction(BADDAYNAM, ERROR_SEVERITY, name.chars());
  return day;
}

Date::Date() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // tm_yday counts from 0 and tm_year from 1900, while dayOfYear_ starts at 1.
  dayOfYear_ = local.tm_yday + 1;
  year_ = local.tm_year + 1900;
}

Date::Date(int dayOfYear, int year) : dayOfYear_(dayOfYear), year_(year) { normalize(); }
Date::Date(int month, int day, int year) : dayOfYear_(1), year_(1901) { set(month, day, year, nullptr); }

Date::Date(const char* name, int day, int year) : dayOfYear_(1), year_(1901) {
  set(monthNumber(String(name)), day, year, name);
}

Date::Date(const String& name, int day, int year) : dayOfYear_(1), year_(1901) {
  set(monthNumber(name), day, year, name.chars());
}

Date::Date(std::istream& in) : dayOfYear_(1), year_(1901) { scanFrom(in); }

// Only the day and year are copied; the Object part is left alone, so callbacks registered on the
// target stay with it.
Date& Date::operator=(const Date& other) {
  dayOfYear_ = other.dayOfYear_;
  year_ = other.year_;
  return *this;
}

// Both reading constructors take the day, then the year, after the Object part, in the order the
// storers write them; change both sides together.
Date::Date(std::istream& in, Date& where) : Object(in, where), dayOfYear_(1), year_(1901) {
  in >> dayOfYear_ >> year_;
}

Date::Date(int* fd, Date& where) : Object(fd, where), dayOfYear_(1), year_(1901) {
  readBin(fd, dayOfYear_);
  readBin(fd, year_);
}

void Date::set(int month, int day, int year, const char* monthText) {
  if (year < 100) year += 1900;
  if (month < 1 || month > 12) ExceptionAction(BADMONTH, ERROR_SEVERITY, month);
  // The century must be added first: year 0 means 1900, a common year, though 0 itself would pass
  // the leap test.
  const int leap = isLeap(year);
  const int days = kDaysInMonth[month] + (month == 2 ? leap : 0);
  const int first = kFirstDayOfMonth[month] + (month > 2 ? leap : 0);
  if (day < 1 || day > days) {
    const String name = monthText ? String(monthText) : ::monthName(month);
    ExceptionAction(BADMODAY, ERROR_SEVERITY, day, name.chars(), year);
  }
  // For 1 March 2000, first is 60 + 1, so the day of the year is 61.
  dayOfYear_ = day + first - 1;
  year_ = year;
  normalize();
}

// Restores the invariant that dayOfYear_ lies within year_, one year at a time. Day 366 of 2001
// becomes day 1 of 2002; day 0 of 2001 becomes day 366 of 2000.
void Date::normalize() {
  while (dayOfYear_ > daysInYear(year_)) dayOfYear_ -= daysInYear(year_++);
  while (dayOfYear_ <= 0) dayOfYear_ += daysInYear(--year_);
}

int Date::operator-(const Date& d) const {
  const bool swapped = compare(d) < 0;
  const Date& later = swapped ? d : *this;
  const Date& earlier = swapped ? *this : d;
  int n = later.dayOfYear_ - earlier.dayOfYear_;
  // Adds the length of each year from the earlier date's up to, but excluding, the later one's.
  // From 31 December 2000 to 1 January 2001 gives 1 - 366 + 366 = 1.
  for (int y = earlier.year_; y < later.year_; ++y) n += daysInYear(y);
  return swapped ? -n : n;
}

Date Date::operator-(int days) const { return Date(dayOfYear_ - days, year_); }

Date& Date::operator+=(int days) {
  dayOfYear_ += days;
  normalize();
  return *this;
}

Date& Date::operator-=(int days) { return *this += -days; }

Date operator+(const Date& d, int days) { return Date(d.dayOfYear() + days, d.year()); }
Date operator+(int days, const Date& d) { return d + days; }

int Date::month() const {
  // Searching down from December, the first month that starts on or before the day holds it. Day
  // 60 is 1 March in a common year but 29 February in a leap year.
  for (int m = 12; m >= 1; --m)
    if (firstDayOfMonth(m) <= dayOfYear_) return m;
  ExceptionAction(BADMONTH, ERROR_SEVERITY, 0);
  return 0;
}

int Date::daysInMonth() const {
  const int m = month();
  return kDaysInMonth[m] + (m == 2 ? isLeapYear() : 0);
}

int Date::firstDayOfMonth(int month) const { return kFirstDayOfMonth[month] + (month > 2 ? isLeapYear() : 0); }

// Years are counted from March, so a leap day falls at the end of its year, and January and
// February belong to the year before. Either value of b makes b + dayOfYear_ the days since 1
// March plus 2.
int Date::weekDay() const {
  const int march = firstDayOfMonth(3);
  int c, b;
  if (dayOfYear_ < march) {
    c = year_ - 1;
    b = 307;
  } else {
    c = year_;
    b = -(isLeapYear() ? 1 : 0) - 58;
  }
  const unsigned u = static_cast<unsigned>(c);
  // A common year moves the weekday on by one and a leap year by two, hence the year plus its leap
  // days. For 29 October 2001: 244 + 2001 + 500 + 5 - 20 = 2730, which 7 divides, so the answer is
  // 1, Monday.
  return static_cast<int>((static_cast<unsigned>(b + dayOfYear_) + u + u / 4 + u / 400 - u / 100) % 7) + 1;
}

Date Date::max(const Date& d) const { return compare(d) > 0 ? *this : d; }
Date Date::min(const Date& d) const { return compare(d) < 0 ? *this : d; }
int Date::between(const Date& a, const Date& b) const { return compare(a) >= 0 && compare(b) <= 0; }
Date Date::previous(const String& name) const { return previous(dayOfWeek(name)); }

Date Date::previous(int weekday) const {
  const int a = weekday - weekDay();
  // The same weekday gives 0 and so goes back a full week. From a Monday to the previous Friday, a
  // is 4 and the step -3.
  return *this + (a < 0 ? a : a - 7);
}

String Date::dateString() const {
  return String(formatRing("%s, %2d-%.3s-%.2d", dayName().chars(), dayOfMonth(), monthName().chars(), year_ % 100));
}

int Date::isEqual(const Object& ob) const {
  if (!ob.isSpeciesOf(*species())) return 0;
  const Date& d = static_cast<const Date&>(ob);
  // Comparing the fields is enough because a normalized day has a single representation.
  return d.dayOfYear_ == dayOfYear_ && d.year_ == year_;
}

uint64_t Date::strongHash() const {
  // The casts to uint32_t keep a negative value from spreading its sign bits over the other half.
  return strongHashInClass(*this, uint64_t{static_cast<uint32_t>(year_)} << 32 | static_cast<uint32_t>(dayOfYear_));
}

int Date::compare(const Object& ob) const {
  assertArgSpecies(ob, *species(), "compare");
  const Date& d = static_cast<const Date&>(ob);
  // Only the sign is meaningful; operator- gives the distance in days.
  return year_ != d.year_ ? year_ - d.year_ : dayOfYear_ - d.dayOfYear_;
}

void Date::scanFrom(std::istream& in) {
  *this = Date(1, 1901);
  if (!in.good()) return;
  String month;
  int day = 0;
  const int a = readNumber(in);
  if (in.eof()) return;
  if (in.fail() || a == 0) {
    // The failed extraction must be cleared, or the word after it could not be read.
    in.clear();
    month = readWord(in);
    day = readNumber(in);
  } else {
    const int b = readNumber(in);
    if (in.eof()) return;
    if (in.fail() || b == 0) {
      day = a;
      in.clear();
      month = readWord(in);
    } else {
      // The number becomes a name because the constructor below takes one; a number above 12
      // raises BADMONTH here.
      month = ::monthName(a);
      day = b;
    }
  }
  const int year = readNumber(in);
  if (!in.good()) return;
  *this = Date(month, day, year);
}

void Date::printTo(std::ostream& out) const {
  out << formatRing("%2d-%.3s-%.2d", dayOfMonth(), monthName().chars(), year_ % 100);
}

void Date::storer(std::ostream& out) const {
  Object::storer(out);
  // The trailing blank keeps the year apart from whatever is stored next.
  out << dayOfYear_ << " " << year_ << " ";
}

void Date::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, dayOfYear_);
  writeBin(fd, year_);
}
