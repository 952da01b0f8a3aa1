// Queued events, cycle events with their interval generators and statistics, awaited events.
#include "statetra/stevent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>

#include "zun/error.h"
#include "zun/nil.h"
#include "zun/random.h"

// Supports the two kinds of event that a simulation handles: queue entries ordered by time alone,
// and cycle events that keep the length of the coming interval with statistics of those used. A
// cycle event starts with its last, smallest, largest and average interval equal to the mean, and
// with random intervals it draws the first at construction. From then on occurred() enters the
// current interval into the statistics before it draws the next, so last_ holds the interval that
// is not yet counted.
QOR_DEFINE_CLASS(StateTransEvent, Object, 1, QOR_READERS(StateTransEvent), nullptr)

namespace {

const double kMillion = 1000000.0;

}  // namespace

// ---- StateTransEvent

StateTransEvent::StateTransEvent(const String& name, double time)
    : time_(time), name_(name) {}

// The generator and its stamp are cleared, or the renewed event could still answer the cycle event
// of its former use. The queue's own bookkeeping fields stay as they are.
void StateTransEvent::renew(const String& name, double time) {
  name_ = name;
  time_ = time;
  generator_ = nullptr;
  generatorStamp_ = 0;
}

StateTransEvent::StateTransEvent(std::istream& in, StateTransEvent& where) : Object(in, where), time_(0) {
  illegalStreamConstructor();
}

StateTransEvent::StateTransEvent(int* fd, StateTransEvent& where) : Object(fd, where), time_(0) {
  illegalBinaryConstructor();
}

void StateTransEvent::storer(std::ostream&) const { illegalStreamStorer(); }
void StateTransEvent::storer(int*) const { illegalBinaryStorer(); }

int StateTransEvent::isEqual(const Object& other) const {
  return other.isMemberOf(class_StateTransEvent) && static_cast<const StateTransEvent&>(other).time_ == time_;
}

// A sorted collection compares its events at every insertion: the cast, with its check of the heap, is
// left for another kind, whose error it reports.
int StateTransEvent::compare(const Object& other) const {
  const double then = other.isA() == &class_StateTransEvent
                          ? static_cast<const StateTransEvent&>(other).time_
                          : QOR_CAST(StateTransEvent, const_cast<Object*>(&other))->time_;
  return time_ > then ? 1 : time_ < then ? -1 : 0;
}

void StateTransEvent::printTo(std::ostream& out) const {
  char time[64];
  std::snprintf(time, sizeof time, "%10g", time_);
  out << "Event at " << time << " " << name_.chars();
}

// ---- CycleEvent

CycleEvent::CycleEvent(const String& name, double mean, int seed)
    : LookupKey(nil),
      name_(name),
      mean_(mean),
      exponential_(static_cast<int>(kMillion), seed),
      last_(mean),
      min_(mean),
      max_(mean),
      average_(mean) {
  // The key points into this object, so it can be set only here, once name_ is built; the
  // destructor detaches it before name_ goes.
  key(&name_);
}

CycleEvent::CycleEvent(const String& name, double mean, int randomFlag, double seed)
    : CycleEvent(name, mean, generatorSeed(seed)) {
  if (!randomFlag) return;
  random_ = &exponential_;
  nextInterval();
}

CycleEvent::~CycleEvent() { key(nil); }

// A product beyond the generator's 32-bit integer is taken modulo 2^32, as the generator's own
// state arithmetic wraps; a seed that is no number seeds with 0.
int CycleEvent::generatorSeed(double seed) {
  const double product = std::trunc(seed * kMillion);
  if (!std::isfinite(product)) return 0;
  if (product >= INT32_MIN && product <= INT32_MAX) return static_cast<int>(product);
  // A seed of 3000 makes the product 3000000000, which ends up as -1294967296.
  double wrapped = std::fmod(product, 4294967296.0);
  if (wrapped < 0) wrapped += 4294967296.0;
  return static_cast<int>(static_cast<uint32_t>(wrapped));
}

double CycleEvent::nextInterval() {
  last_ = random_ != nullptr ? random_->next() / kMillion * mean_ : mean_;
  // Written as a negation so that a result that is not a number becomes 0 too.
  if (!(last_ > 0)) last_ = 0;
  return last_;
}

void CycleEvent::occurred() {
  const double k = counter_;
  counter_ += 1;
  // A running mean: after 2 intervals averaging 4, an interval of 7 gives 2/3 * 4 + 7/3 = 5. With
  // k = 0 the initial mean drops out entirely. k is a double, so k / (k + 1) is no integer
  // division.
  average_ = k / (k + 1) * average_ + last_ / (k + 1);
  if (last_ < min_) min_ = last_;
  if (last_ > max_) max_ = last_;
  nextInterval();
}

void CycleEvent::noteAwaiting(const std::vector<int>* processes, unsigned long stamp) const {
  awaitingStamp_ = stamp;
  awaiting_ = ProcessPlaces();
  if (processes == nullptr || processes->empty()) return;
  const size_t count = processes->size();
  // Up to two places are copied; a longer list is only pointed into, so that vector must stay
  // unchanged while the stamp is in use.
  if (count <= sizeof fewAwaiting_ / sizeof fewAwaiting_[0]) {
    std::copy(processes->begin(), processes->end(), fewAwaiting_);
    awaiting_ = {fewAwaiting_, fewAwaiting_ + count};
  } else {
    awaiting_ = {processes->data(), processes->data() + count};
  }
}

void CycleEvent::printTo(std::ostream& out) const {
  out << name_.chars() << " " << last_ << " " << average_ << " " << min_ << " " << max_ << " " << counter_;
}

// ---- LinearCycleEvent

LinearCycleEvent::LinearCycleEvent(const String& name, double mean, double halfWidth, int randomFlag, double seed)
    : CycleEvent(name, mean, 0), width_(2 * halfWidth), uniform_(0, static_cast<int>(kMillion), generatorSeed(seed)) {
  if (!randomFlag) return;
  random_ = &uniform_;
  nextInterval();
}

double LinearCycleEvent::nextInterval() {
  QOR_ASSERT_TEXT(random_ != nullptr, "random != 0");
  // With mean 10 and half width 2, width_ is 4, and a draw of 250000 gives 0.25 * 4 + 10 = 11.
  last_ = random_->next() / kMillion * width_ + mean_;
  if (!(last_ > 0)) last_ = 0;
  return last_;
}

// ---- AwaitedEvent

AwaitedEvent::AwaitedEvent(const String& name, double scale) : LookupKey(nil), name_(name), scale_(scale) {
  key(&name_);
}
