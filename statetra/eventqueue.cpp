// The simulator's event queue: a heap by time and arrival, with the queued events listed by process.
#include "statetra/eventqueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "statetra/prefetch.h"
#include "statetra/stevent.h"
#include "zun/error.h"
#include "zun/iterator.h"

namespace {

// Where a name's process part ends: its first "::"; npos when it has none.
size_t processEnd(const char* name, size_t length) {
  for (size_t i = 0; i + 1 < length; ++i)
    if (name[i] == ':' && name[i + 1] == ':') return i;
  return std::string::npos;
}

bool startsWith(const String& text, const char* head, size_t length) {
  return text.length() >= length && std::memcmp(text.chars(), head, length) == 0;
}

bool sameName(const String& a, const String& b) {
  return a.length() == b.length() && std::memcmp(a.chars(), b.chars(), a.length()) == 0;
}

}  // namespace

EventQueue::~EventQueue() { empty(); }

// Earlier time first, then earlier arrival. A time that is no number (0 / 0 in a raise) ranks
// after every number, so that the order stays total.
bool EventQueue::before(const Entry& a, const Entry& b) {
  if (a.time < b.time) return true;
  if (b.time < a.time) return false;
  const bool aNumber = !std::isnan(a.time), bNumber = !std::isnan(b.time);
  if (aNumber != bNumber) return aNumber;
  return a.arrival < b.arrival;
}

EventQueue::Entry EventQueue::entryOf(StateTransEvent* event) {
  return {event->time(), event->arrival_, event, event->queueId_};
}

size_t EventQueue::slotOf(const Object& ob) const {
  if (!ob.isKindOf(class_StateTransEvent)) return heap_.size();
  const uint32_t id = static_cast<const StateTransEvent&>(ob).queueId_;
  if (id >= slotOf_.size()) return heap_.size();
  const size_t slot = slotOf_[id];
  return slot < heap_.size() && static_cast<const Object*>(heap_[slot].event) == &ob ? slot : heap_.size();
}

Object* EventQueue::add(Object* ob) {
  auto* event = ob != nullptr && ob->isA() == &class_StateTransEvent ? static_cast<StateTransEvent*>(ob)
                                                                      : QOR_CAST(StateTransEvent, ob);
  QOR_ASSERT_TEXT(event->queueId_ == StateTransEvent::kNotQueued, "event not queued yet");
  if (freeIds_.empty()) {
    freeIds_.push_back(static_cast<uint32_t>(slotOf_.size()));
    slotOf_.push_back(0);
  }
  event->queueId_ = freeIds_.back();
  freeIds_.pop_back();
  event->arrival_ = ++arrivals_;
  heap_.push_back(entryOf(event));
  siftUp(heap_.size() - 1);
  list(event);
  orderedFresh_ = false;
  return event;
}

Object* EventQueue::first() const {
  if (heap_.empty()) {
    emptyError("first");
    return nullptr;
  }
  return heap_.front().event;
}

Object* EventQueue::removeFirst() {
  if (heap_.empty()) {
    emptyError("removeFirst");
    return nullptr;
  }
  StateTransEvent* event = heap_.front().event;
  removeAt(0);
  return event;
}

Object* EventQueue::removeSame(const Object& ob) {
  const size_t slot = slotOf(ob);
  if (slot == heap_.size()) {
    notFoundError("removeSame", ob);
    return nullptr;
  }
  StateTransEvent* event = heap_[slot].event;
  removeAt(slot);
  return event;
}

void EventQueue::empty() {
  for (const Entry& entry : heap_) {
    entry.event->queueId_ = StateTransEvent::kNotQueued;
    entry.event->processList_ = nullptr;
  }
  heap_.clear();
  slotOf_.clear();
  freeIds_.clear();
  byProcess_.clear();
  lastList_ = nullptr;
  lastProcess_ = nullptr;
  ++generation_;
  arrivals_ = 0;
  ordered_.clear();
  orderedFresh_ = false;
}

void EventQueue::reSize(unsigned n) {
  if (n > heap_.size()) heap_.reserve(n);
}

Object* EventQueue::doNext(Iterator& it) const {
  if (!orderedFresh_) {
    std::vector<Entry> sorted(heap_);
    std::sort(sorted.begin(), sorted.end(), before);
    ordered_.clear();
    for (const Entry& entry : sorted) ordered_.push_back(entry.event);
    orderedFresh_ = true;
  }
  const int index = it.incIndex();
  return index >= 0 && static_cast<size_t>(index) < ordered_.size() ? ordered_[static_cast<size_t>(index)] : nullptr;
}

// A name that holds "::" or ends in ':' is not one list's: the events that start with it and
// "::" are looked for in the whole queue.
void EventQueue::ofProcess(const String& process, std::vector<StateTransEvent*>& events) const {
  events.clear();
  const char* name = process.chars();
  const size_t length = process.length();
  if (!listable(process)) {
    for (const Entry& entry : heap_)
      if (startsWith(entry.event->name(), name, length) && entry.event->name().length() >= length + 2 &&
          std::memcmp(entry.event->name().chars() + length, "::", 2) == 0)
        events.push_back(entry.event);
  } else if (const std::vector<StateTransEvent*>* found = listed(std::string(name, length))) {
    events = *found;
  }
  sortByQueue(events);
}

const std::vector<StateTransEvent*>* EventQueue::listOf(const String& process) {
  return listable(process) ? &listFor(process.chars(), process.length()) : nullptr;
}

std::vector<StateTransEvent*>& EventQueue::listFor(const char* process, size_t length) {
  if (lastList_ == nullptr || lastProcess_->size() != length ||
      std::memcmp(lastProcess_->data(), process, length) != 0) {
    auto& named = *byProcess_.try_emplace(std::string(process, length)).first;
    lastProcess_ = &named.first;
    lastList_ = &named.second;
  }
  return *lastList_;
}

void EventQueue::inQueueOrder(const std::vector<StateTransEvent*>& list, std::vector<StateTransEvent*>& events) const {
  events = list;
  sortByQueue(events);
}

bool EventQueue::listable(const String& process) {
  const size_t length = process.length();
  return processEnd(process.chars(), length) == std::string::npos && (length == 0 || process.chars()[length - 1] != ':');
}

// Best first from the root: each next one is the earliest of those not found yet whose parent
// was found. Only the times are compared, as they are in the heap, without a
// branch for each: the answer serves asking for memory ahead, where an order of equal or
// unordered times that differs from the queue's costs nothing.
size_t EventQueue::comingEvents(StateTransEvent** events, size_t count) const {
  constexpr size_t kMost = 16;
  size_t open[kMost + 2];
  double times[kMost + 2];
  size_t opened = 0;
  auto enter = [&](size_t slot) {
    if (slot >= heap_.size()) return;
    open[opened] = slot;
    times[opened++] = heap_[slot].time;
  };
  enter(0);
  size_t found = 0;
  for (; found < count && found < kMost && opened > 0; ++found) {
    size_t least = 0;
    // A time that is no number goes after all others, as in the queue.
    for (size_t i = 1; i < opened; ++i) least = times[i] < times[least] || times[least] != times[least] ? i : least;
    const size_t slot = open[least];
    events[found] = heap_[slot].event;
    --opened;
    open[least] = open[opened];
    times[least] = times[opened];
    enter(2 * slot + 1);
    enter(2 * slot + 2);
  }
  return found;
}

void EventQueue::prefetchList(const StateTransEvent& event, int depth) const {
  const std::vector<StateTransEvent*>* list = event.processList_;
  if (list == nullptr) return;
  if (depth == 0) {
    prefetch::lines(list, sizeof *list);
  } else if (event.processSlot_ < list->size()) {
    // The places that taking it rewrites: its own and the last's.
    __builtin_prefetch(list->data() + event.processSlot_);
    __builtin_prefetch(list->data() + (list->size() - 1));
  }
}

StateTransEvent* EventQueue::firstNamed(const String& name) const {
  const size_t end = processEnd(name.chars(), name.length());
  StateTransEvent* first = nullptr;
  auto consider = [&](StateTransEvent* event) {
    if (sameName(event->name(), name) && (first == nullptr || before(entryOf(event), entryOf(first)))) first = event;
  };
  if (end == std::string::npos) {
    for (const Entry& entry : heap_) consider(entry.event);
  } else if (const std::vector<StateTransEvent*>* found = listed(std::string(name.chars(), end))) {
    for (StateTransEvent* event : *found) consider(event);
  }
  return first;
}

void EventQueue::place(const Entry& entry, size_t slot) {
  heap_[slot] = entry;
  slotOf_[entry.id] = static_cast<uint32_t>(slot);
}

void EventQueue::siftUp(size_t slot) {
  const Entry moving = heap_[slot];
  while (slot > 0) {
    const size_t parent = (slot - 1) / 2;
    if (!before(moving, heap_[parent])) break;
    place(heap_[parent], slot);
    slot = parent;
  }
  place(moving, slot);
}

void EventQueue::siftDown(size_t slot) {
  const Entry moving = heap_[slot];
  const size_t count = heap_.size();
  for (;;) {
    size_t child = 2 * slot + 1;
    if (child >= count) break;
    if (child + 1 < count && before(heap_[child + 1], heap_[child])) ++child;
    if (!before(heap_[child], moving)) break;
    place(heap_[child], slot);
    slot = child;
  }
  place(moving, slot);
}

void EventQueue::removeAt(size_t slot) {
  StateTransEvent* event = heap_[slot].event;
  unlist(event);
  freeIds_.push_back(event->queueId_);
  event->queueId_ = StateTransEvent::kNotQueued;
  const Entry last = heap_.back();
  heap_.pop_back();
  orderedFresh_ = false;
  if (slot == heap_.size()) return;
  place(last, slot);
  if (slot > 0 && before(last, heap_[(slot - 1) / 2]))
    siftUp(slot);
  else
    siftDown(slot);
}

void EventQueue::list(StateTransEvent* event) {
  const size_t end = processEnd(event->name().chars(), event->name().length());
  if (end == std::string::npos) return;
  std::vector<StateTransEvent*>& events = listFor(event->name().chars(), end);
  event->processList_ = &events;
  event->processKey_ = lastProcess_;
  event->processSlot_ = static_cast<uint32_t>(events.size());
  events.push_back(event);
}

// The last of the list takes the leaving event's place. The list is remembered: a taken event's
// process mostly queues the next one.
void EventQueue::unlist(StateTransEvent* event) {
  std::vector<StateTransEvent*>* events = event->processList_;
  if (events == nullptr) return;
  lastProcess_ = event->processKey_;
  lastList_ = events;
  StateTransEvent* moved = events->back();
  (*events)[event->processSlot_] = moved;
  moved->processSlot_ = event->processSlot_;
  events->pop_back();
  event->processList_ = nullptr;
}

void EventQueue::sortByQueue(std::vector<StateTransEvent*>& events) const {
  if (events.size() < 2) return;
  std::sort(events.begin(), events.end(),
            [](StateTransEvent* a, StateTransEvent* b) { return before(entryOf(a), entryOf(b)); });
}

const std::vector<StateTransEvent*>* EventQueue::listed(const std::string& process) const {
  const auto found = byProcess_.find(process);
  return found == byProcess_.end() ? nullptr : &found->second;
}
