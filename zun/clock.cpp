// Clock: start, stop and elapsed milliseconds; all tick arithmetic wraps with the tick count.
#include "zun/clock.h"

#include <istream>
#include <ostream>

#include "platform/win32/kernel.h"
#include "zun/storebin.h"

// Measures time as a start tick plus accumulated milliseconds. While a clock runs, its reading is
// computed on demand from the current tick; stop() folds the run into the accumulated part and
// freezes it. Equality, order, hash and printed form go through elapsed(), so for a running clock
// they change as time passes.
QOR_DEFINE_CLASS(Clock, Object, 1, QOR_READERS(Clock), nullptr)

namespace {

int32_t now() { return static_cast<int32_t>(GetTickCount()); }

// Differences of ticks taken modulo 2^32, so that a clock running across the tick count's wrap
// still measures the right interval.
int32_t wrapped(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

}  // namespace

Clock::Clock() : startTick_(0), elapsed_(0), stopped_(0) { reset(); }

Clock::Clock(int milliseconds) : startTick_(now()), elapsed_(milliseconds), stopped_(0) {}

Clock::Clock(const Clock& other)
    : Object(other), startTick_(other.startTick_), elapsed_(other.elapsed_), stopped_(other.stopped_) {}

Clock::Clock(std::istream& in, Clock& where) : Object(in, where), startTick_(0), elapsed_(0), stopped_(0) {
  long start = 0, elapsed = 0;
  in >> start >> elapsed >> stopped_;
  startTick_ = static_cast<int32_t>(start);
  elapsed_ = static_cast<int32_t>(elapsed);
}

Clock::Clock(int* fd, Clock& where) : Object(fd, where), startTick_(0), elapsed_(0), stopped_(0) {
  readBin(fd, startTick_);
  readBin(fd, elapsed_);
  readBin(fd, stopped_);
}

void Clock::reset() {
  elapsed_ = 0;
  start();
}

// Time run since the previous start survives only if stop() has already folded it into the
// accumulated part.
void Clock::start() {
  startTick_ = now();
  stopped_ = 0;
}

int Clock::stop() {
  // The sum is taken in 64 bits, so it cannot overflow before wrapping: start 2147483600, now
  // -2147483600, nothing accumulated gives -4294967200, which wraps to 96 ms.
  elapsed_ = wrapped(int64_t{now()} + elapsed_ - startTick_);
  stopped_ = 1;
  return elapsed_;
}

int Clock::elapsed() const { return stopped_ ? elapsed_ : wrapped(int64_t{now()} + elapsed_ - startTick_); }

int Clock::isEqual(const Object& ob) const {
  return ob.isSpeciesOf(class_Clock) && static_cast<const Clock&>(ob).elapsed() == elapsed();
}

int Clock::compare(const Object& ob) const {
  assertArgSpecies(ob, *species(), "compare");
  // Each clock is read once, so a running one cannot change between the two tests below.
  const int mine = elapsed();
  const int theirs = static_cast<const Clock&>(ob).elapsed();
  return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
}

void Clock::printTo(std::ostream& out) const {
  const int ms = elapsed();
  out << (stopped_ ? "Clock  (Stopped): " : "Clock (Runnning): ") << ms / 1000 << " sec; " << ms % 1000 << " msec";
}

void Clock::storer(std::ostream& out) const {
  Object::storer(out);
  // Both readers take the fields in this order.
  out << static_cast<long>(startTick_) << " " << static_cast<long>(elapsed_) << " " << stopped_ << " ";
}

void Clock::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, startTick_);
  writeBin(fd, elapsed_);
  writeBin(fd, stopped_);
}

void busyWait(int milliseconds) {
  Clock clock;
  // Spins without yielding; zero or a negative count returns at once.
  while (clock.elapsed() < milliseconds) {
  }
}
