// Clock: a stopwatch with millisecond resolution on the platform's 32-bit tick count.
#pragma once

#include <cstdint>

#include "zun/class.h"

extern Class class_Clock;

class Clock : public Object {
  QOR_CLASS_MEMBERS(Clock)
 public:
  // Running from now with nothing accumulated.
  Clock();
  // Running from now with `milliseconds` already accumulated.
  explicit Clock(int milliseconds);
  Clock(const Clock& other);
  Clock(std::istream& in, Clock& where);
  Clock(int* fd, Clock& where);

  // Nothing accumulated, running from now.
  void reset();
  // Running from now; what was accumulated stays.
  void start();
  // Stops and answers the milliseconds accumulated.
  int stop();
  int elapsed() const;
  int msec() const { return elapsed(); }
  // Sets the accumulated milliseconds and nothing else.
  void elapsed(int milliseconds) { elapsed_ = milliseconds; }
  bool stopped() const { return stopped_ != 0; }

  int isEqual(const Object& ob) const override;
  int compare(const Object& ob) const override;
  unsigned hashValue() const override { return static_cast<unsigned>(elapsed()); }
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  int32_t startTick_;
  int32_t elapsed_;
  int stopped_;
};

// Polls a fresh clock until `milliseconds` have passed.
void busyWait(int milliseconds);
