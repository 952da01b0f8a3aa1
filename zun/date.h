// Date: a day of the Gregorian calendar, kept as a day of the year and a year; names of months
// and weekdays pass through the language tables.
#pragma once

#include <cstdint>

#include "zun/str.h"

extern Class class_Date;

// Error codes added by Date's class initialiser.
extern int BADDAY;
extern int BADDAYNAM;
extern int BADMODAY;
extern int BADMONAM;
extern int BADMONTH;

int isLeap(int year);
int daysInYear(int year);
// The translated English names; BADMONTH or BADDAY outside 1-12 or 1-7.
String monthName(int month);
String dayName(int weekday);
// By the first three or more letters, in any case; BADMONAM or BADDAYNAM when none matches.
int monthNumber(const String& name);
int dayOfWeek(const String& name);

class Date : public Object {
  QOR_CLASS_MEMBERS(Date)
 public:
  // Today in local time.
  Date();
  // Any day count is accepted and normalized into the year.
  Date(int dayOfYear, int year);
  // A year below 100 is taken in the 1900s.
  Date(int month, int day, int year);
  Date(const char* monthName, int day, int year);
  Date(const String& monthName, int day, int year);
  // Parses "29 Oct 2001", "October 29 2001" or "10 29 2001"; a text that ends too soon is
  // 1 January 1901.
  explicit Date(std::istream& in);
  Date(const Date& other) : Object(other), dayOfYear_(other.dayOfYear_), year_(other.year_) {}
  Date& operator=(const Date& other);
  Date(std::istream& in, Date& where);
  Date(int* fd, Date& where);

  int operator-(const Date& d) const;
  Date operator-(int days) const;
  Date& operator+=(int days);
  Date& operator-=(int days);

  int dayOfYear() const { return dayOfYear_; }
  int year() const { return year_; }
  int isLeapYear() const { return isLeap(year_); }
  int month() const;
  int dayOfMonth() const { return dayOfYear_ - firstDayOfMonth() + 1; }
  int daysInMonth() const;
  int firstDayOfMonth(int month) const;
  int firstDayOfMonth() const { return firstDayOfMonth(month()); }
  // 1 (Monday) to 7 (Sunday).
  int weekDay() const;
  String monthName() const { return ::monthName(month()); }
  String dayName() const { return ::dayName(weekDay()); }
  Date max(const Date& d) const;
  Date min(const Date& d) const;
  int between(const Date& a, const Date& b) const;
  // The latest date strictly before this one on that weekday.
  Date previous(const String& dayName) const;
  Date previous(int weekday) const;
  // "Monday, 29-Oct-01"
  String dateString() const;

  int isEqual(const Object& ob) const override;
  int compare(const Object& ob) const override;
  unsigned hashValue() const override { return static_cast<unsigned>(dayOfYear_ ^ year_); }
  uint64_t strongHash() const override;
  void scanFrom(std::istream& in) override;
  // "29-Oct-01"
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  void set(int month, int day, int year, const char* monthText);
  void normalize();

  int32_t dayOfYear_;
  int32_t year_;
};

Date operator+(const Date& d, int days);
Date operator+(int days, const Date& d);
