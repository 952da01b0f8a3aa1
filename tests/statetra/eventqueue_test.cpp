// The simulator's event queue against a plain model of it (a list kept in time order, an event
// going after every one of equal or earlier time): the order of taking and walking, removals by
// identity, each process's events found by name and the first of each name, over sizes and many
// equal times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "statetra/eventqueue.h"
#include "statetra/stevent.h"
#include "tests/zun/raised.h"
#include "zun/iterator.h"

namespace {

struct Model {
  std::vector<StateTransEvent*> events;

  // Times that are no number go after all others, as the queue puts them.
  static bool later(double a, double b) { return std::isnan(a) ? !std::isnan(b) : !std::isnan(b) && a > b; }
  void add(StateTransEvent* e) {
    auto at = events.begin();
    while (at != events.end() && !later((*at)->time(), e->time())) ++at;
    events.insert(at, e);
  }
  void remove(StateTransEvent* e) { events.erase(std::find(events.begin(), events.end(), e)); }
  std::vector<StateTransEvent*> ofProcess(const std::string& process) const {
    std::vector<StateTransEvent*> found;
    const std::string head = process + "::";
    for (StateTransEvent* e : events)
      if (std::string(e->name().chars()).compare(0, head.size(), head) == 0) found.push_back(e);
    return found;
  }
  StateTransEvent* firstNamed(const std::string& name) const {
    for (StateTransEvent* e : events)
      if (name == e->name().chars()) return e;
    return nullptr;
  }
};

std::vector<StateTransEvent*> walked(const EventQueue& queue) {
  std::vector<StateTransEvent*> order;
  Iterator it(queue);
  while (Object* ob = it.next()) order.push_back(static_cast<StateTransEvent*>(ob));
  return order;
}

// Names whose process part holds "::" or ends in ':', an empty process, and names with no
// process part at all (a panel button's) among ordinary ones.
const char* const kNames[] = {"P::e", "P::f", "Q::e", "P", "P:::e", "P:::", "P::x::e", "A::B::e", "A::B", "::e",
                              "A:", "A:::e", "PQ::e", "go", "P::e"};
const char* const kProcesses[] = {"P", "Q", "P:", "A", "A::B", "A:", "", "PQ", "go", "R"};

class EventQueueSizes : public testing::TestWithParam<int> {};

TEST_P(EventQueueSizes, TakesWalksAndFindsAsTheModel) {
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  std::vector<std::unique_ptr<StateTransEvent>> owned;
  EventQueue queue;
  Model model;
  auto check = [&] {
    ASSERT_EQ(walked(queue), model.events);
    ASSERT_EQ(queue.size(), model.events.size());
    for (const char* process : kProcesses) {
      std::vector<StateTransEvent*> found;
      queue.ofProcess(String(process), found);
      ASSERT_EQ(found, model.ofProcess(process)) << "process '" << process << "'";
      // The lists by name, those of the names ending in 'e' alone.
      const std::vector<EventNameList*>* lists = queue.listOf(String(process));
      const std::string name(process);
      const bool listable = name.find("::") == std::string::npos && (name.empty() || name.back() != ':');
      ASSERT_EQ(lists != nullptr, listable) << "process '" << process << "'";
      if (lists == nullptr) continue;
      auto endsInE = [](const StateTransEvent& e) { return e.name().chars()[e.name().length() - 1] == 'e'; };
      std::vector<StateTransEvent*> kept, expected;
      queue.ofNames(*lists, endsInE, kept);
      for (StateTransEvent* e : model.ofProcess(process))
        if (endsInE(*e)) expected.push_back(e);
      ASSERT_EQ(kept, expected) << "process '" << process << "'";
    }
    for (const char* name : kNames) ASSERT_EQ(queue.firstNamed(String(name)), model.firstNamed(name)) << name;
    // The coming events have the model's first times, in order (events of equal time may change places).
    for (size_t wanted : {size_t{1}, size_t{7}, size_t{16}}) {
      std::vector<StateTransEvent*> coming(wanted);
      coming.resize(queue.comingEvents(coming.data(), wanted));
      ASSERT_EQ(coming.size(), std::min(wanted, model.events.size()));
      for (size_t i = 0; i < coming.size(); ++i) {
        ASSERT_NE(std::find(model.events.begin(), model.events.end(), coming[i]), model.events.end());
        const double time = coming[i]->time(), expected = model.events[i]->time();
        ASSERT_TRUE(time == expected || (std::isnan(time) && std::isnan(expected))) << i << " of " << wanted;
      }
    }
  };
  for (int step = 0; step < 4 * GetParam(); ++step) {
    const unsigned what = random() % 8;
    if (what < 5 || model.events.empty()) {
      // Few distinct times, so that most events share theirs with others; -0 is the same time as 0.
      const unsigned t = random() % 12;
      const double time = t == 11  ? std::nan("")
                          : t == 10 ? 1e101
                          : t == 9  ? -HUGE_VAL
                          : t == 0  ? -0.0
                                    : static_cast<double>(t / 2) - 1.5;
      owned.push_back(std::make_unique<StateTransEvent>(String(kNames[random() % std::size(kNames)]), time));
      model.add(owned.back().get());
      EXPECT_EQ(queue.add(owned.back().get()), owned.back().get());
    } else if (what < 7) {
      StateTransEvent* e = model.events[random() % model.events.size()];
      model.remove(e);
      EXPECT_EQ(queue.removeSame(*e), e);
    } else {
      StateTransEvent* e = model.events.front();
      model.remove(e);
      EXPECT_EQ(queue.first(), e);
      EXPECT_EQ(queue.removeFirst(), e);
    }
    if (step % 7 == 0 || GetParam() < 50) check();
  }
  check();
  while (!model.events.empty()) {
    EXPECT_EQ(queue.removeFirst(), model.events.front());
    model.remove(model.events.front());
  }
  EXPECT_EQ(queue.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EventQueueSizes, testing::Values(1, 2, 10, 17, 100, 1000));

// Arrivals are numbered anew when their count ends: events of one time, queued on both sides of
// that end and some taken between, still leave in the order they came.
TEST(EventQueue, EqualTimesKeepTheirOrderAcrossTheEndOfTheArrivalCount) {
  std::vector<std::unique_ptr<StateTransEvent>> owned;
  EventQueue queue(UINT32_MAX - 40);
  Model model;
  for (int i = 0; i < 120; ++i) {
    owned.push_back(std::make_unique<StateTransEvent>(String("P::e"), i % 3 == 0 ? 1.0 : 2.0));
    model.add(owned.back().get());
    queue.add(owned.back().get());
    if (i % 5 == 4) {
      EXPECT_EQ(queue.removeFirst(), model.events.front());
      model.remove(model.events.front());
    }
  }
  EXPECT_EQ(walked(queue), model.events);
  while (!model.events.empty()) {
    ASSERT_EQ(queue.removeFirst(), model.events.front());
    model.remove(model.events.front());
  }
}

TEST(EventQueue, RefusesWhatItDoesNotHoldAndEmptiesWithoutDeleting) {
  StateTransEvent held(String("P::e"), 1), elsewhere(String("P::e"), 1), stray(String("P::e"), 1);
  EventQueue queue, other;
  queue.add(&held);
  other.add(&elsewhere);
  const String notAnEvent("P::e");
  for (const Object* ob : {static_cast<const Object*>(&elsewhere), static_cast<const Object*>(&stray),
                           static_cast<const Object*>(&notAnEvent)})
    EXPECT_NE(raisedBy([&] { queue.removeSame(*ob); }).message.find("OBNOTFOUND"), std::string::npos);
  EXPECT_TRUE(raisedBy([&] { queue.add(&held); }).thrown) << "an event is queued once";
  EXPECT_EQ(queue.size(), 1u);
  queue.empty();
  other.empty();
  EXPECT_NE(raisedBy([&] { queue.removeFirst(); }).message.find("CLTNEMPTY"), std::string::npos);
  queue.add(&held);
  EXPECT_EQ(queue.removeFirst(), &held) << "an event let go by empty is queued again";
}

}  // namespace
