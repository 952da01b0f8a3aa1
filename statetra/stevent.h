// The events of a state-transition simulation: a queued event (a name and a time), the cycle events
// that declarations create (a constant, exponential or uniform interval generator with statistics
// of the intervals used), and the record of an event a state awaits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zun/lookupkey.h"
#include "zun/random.h"
#include "zun/str.h"

class CycleEvent;
struct EventNameList;

// The places of processes in a pass, in increasing order, from first up to last.
struct ProcessPlaces {
  const int* first = nullptr;
  const int* last = nullptr;
};

extern Class class_StateTransEvent;

class StateTransEvent : public Object {
  QOR_CLASS_MEMBERS(StateTransEvent)
 public:
  StateTransEvent() : StateTransEvent(String(), 0) {}
  StateTransEvent(const String& name, double time);
  // Events live only in a running simulation: never stored, never read.
  StateTransEvent(std::istream& in, StateTransEvent& where);
  StateTransEvent(int* fd, StateTransEvent& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Equal times make equal events, whatever their names: a queue removes an event by identity.
  int isEqual(const Object& other) const override;
  int compare(const Object& other) const override;
  void printTo(std::ostream& out) const override;

  const String& name() const { return name_; }
  double time() const { return time_; }
  // The event taken from the queue serves again as another one, without a new object.
  void renew(const String& name, double time);
  // The cycle event that the scheduler queued it for, answered while the cycle events are still
  // those of stamp (the scheduler's count of their changes); null otherwise.
  void setGenerator(CycleEvent* generator, unsigned long stamp) {
    generator_ = generator;
    generatorStamp_ = stamp;
  }
  CycleEvent* generator(unsigned long stamp) const { return generatorStamp_ == stamp ? generator_ : nullptr; }

 private:
  // What taking the event reads comes first, the name last: the event is out of the cache when
  // its turn comes, and the name's text is read from its cycle event.
  double time_;
  // Not owned.
  CycleEvent* generator_ = nullptr;
  unsigned long generatorStamp_ = 0;
  // Where an EventQueue holds it: its number there (kNotQueued when none does), the list of the
  // queued events of its name with its place there, and its arrival number.
  friend class EventQueue;
  static constexpr uint32_t kNotQueued = UINT32_MAX;
  uint32_t queueId_ = kNotQueued;
  uint32_t nameSlot_ = 0;
  EventNameList* nameList_ = nullptr;
  uint32_t arrival_ = 0;
  String name_;
};

// A generator declared in a process's variables, found by its full name in a dictionary.
class CycleEvent : public LookupKey {
 public:
  // With randomFlag, an exponential generator of intervals with the mean, seeded with seed
  // millionths; the first interval is drawn at once. Without it every interval is the mean.
  CycleEvent(const String& name, double mean, int randomFlag, double seed);
  CycleEvent(const CycleEvent&) = delete;
  CycleEvent& operator=(const CycleEvent&) = delete;
  ~CycleEvent() override;

  void printTo(std::ostream& out) const override;
  // Draws the next interval into last and answers it; never below 0.
  virtual double nextInterval();
  // One more occurrence used the interval last: the statistics take it, then the next is drawn.
  void occurred();

  const String& name() const { return name_; }
  double mean() const { return mean_; }
  double last() const { return last_; }
  double min() const { return min_; }
  double max() const { return max_; }
  double average() const { return average_; }
  int counter() const { return counter_; }
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  // The scheduler's note of the processes that await this event by its name alone, kept here so
  // that a pass finds them from the event it took; valid while the scheduler's pass index has
  // the stamp it was noted under (a count that no scheduler reuses), which it changes before it
  // changes the list. A short list, mostly the one process that owns the event, is copied in.
  ProcessPlaces awaiting(unsigned long stamp) const {
    return awaitingStamp_ == stamp ? awaiting_ : ProcessPlaces();
  }
  bool awaitingNoted(unsigned long stamp) const { return awaitingStamp_ == stamp; }
  void noteAwaiting(const std::vector<int>* processes, unsigned long stamp) const;

 protected:
  // A cycle event whose generator the derived kind makes; its own exponential generator, seeded
  // with seed, serves only when random_ points at it.
  CycleEvent(const String& name, double mean, int seed);
  // The generator's seed: seed millionths as the generator's 32-bit integer.
  static int generatorSeed(double seed);

  String name_;
  double mean_;
  // The generator of random intervals, one held in the event itself (an event's turn finds it out
  // of the cache with the rest of the event); null for constant intervals.
  Random* random_ = nullptr;
  RandomExp exponential_;
  double last_;
  double min_;
  double max_;
  double average_;
  int counter_ = 0;
  double scale_ = 1;
  mutable ProcessPlaces awaiting_;
  mutable int fewAwaiting_[2] = {0, 0};
  mutable unsigned long awaitingStamp_ = 0;
};

// A cycle event with intervals uniform in [mean - half width, mean + half width).
class LinearCycleEvent : public CycleEvent {
 public:
  LinearCycleEvent(const String& name, double mean, double halfWidth, int randomFlag, double seed);
  double nextInterval() override;

  double width() const { return width_; }

 private:
  double width_;
  RandomLinear uniform_;
};

// An event that a state awaits while the scheduler looks at its firing rules.
class AwaitedEvent : public LookupKey {
 public:
  AwaitedEvent(const String& name, double scale);
  AwaitedEvent(const AwaitedEvent&) = delete;
  AwaitedEvent& operator=(const AwaitedEvent&) = delete;

  const String& name() const { return name_; }
  double scale() const { return scale_; }

 private:
  String name_;
  double scale_;
};
