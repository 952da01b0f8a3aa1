// The simulator's event queue: a heap by time and arrival, with the queued events listed by process.
#include "statetra/eventqueue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "statetra/prefetch.h"
#include "statetra/stevent.h"
#include "zun/error.h"
#include "zun/iterator.h"

namespace {

// Where a name's process part ends: its first "::"; npos when it has none.
size_t processEnd(const char* name, size_t length) {
  // Writing i + 1 < length instead of i < length - 1 keeps an empty name from wrapping the
  // unsigned length. "P::go" gives 1.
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

bool sameBytes(const std::string& a, const String& b) {
  return a.size() == b.length() && std::memcmp(a.data(), b.chars(), a.size()) == 0;
}

}  // namespace

EventQueue::~EventQueue() { empty(); }

// Earlier time first, then earlier arrival. A time that is no number (0 / 0 in a raise) ranks
// after every number, so that the order stays total. A number's bits order as the number once
// a negative one's are all turned over and a positive one's sign is set.
uint64_t EventQueue::orderOf(double time) {
  // Even plus infinity maps below UINT64_MAX, so this value is left to times that are no number;
  // among themselves these go by arrival.
  if (std::isnan(time)) return UINT64_MAX;
  uint64_t bits;
  // Minus zero has other bits than zero. Made equal here, the two tie and arrival decides.
  const double plain = time == 0 ? 0.0 : time;
  std::memcpy(&bits, &plain, sizeof bits);
  // For example 1.0 becomes 0xBFF0000000000000 and -1.0 becomes 0x400FFFFFFFFFFFFF, so plain
  // integer comparison puts -1.0 first.
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

// The heap and the front row hold copies of this key, while the name lists compute it anew from
// the event. An event's time must therefore not change while it is queued.
EventQueue::Key EventQueue::keyOf(const StateTransEvent& event) {
  return {orderOf(event.time()), event.arrival_, event.queueId_};
}

EventQueue::KeyArray::~KeyArray() { std::free(block_); }

void EventQueue::KeyArray::push_back(const Key& key) {
  // Growing frees the old block, so key must not refer to an element of this same array.
  if (size_ == capacity_) reserve(capacity_ == 0 ? 64 : 2 * capacity_);
  keys_[size_++] = key;
}

void EventQueue::KeyArray::reserve(size_t n) {
  if (n <= capacity_) return;
  // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up to whole
  // kLine units. The first kLead places stay unused.
  const size_t bytes = ((n + kLead) * sizeof(Key) + kLine - 1) / kLine * kLine;
  void* block = std::aligned_alloc(kLine, bytes);
  // Thrown before any member changes, so a failed growth leaves the array as it was.
  if (block == nullptr) throw std::bad_alloc();
  Key* keys = static_cast<Key*>(block) + kLead;
  std::copy(keys_, keys_ + size_, keys);
  // block_ is freed, not keys_, which points kLead keys further in.
  std::free(block_);
  block_ = block;
  keys_ = keys;
  capacity_ = n;
}

bool EventQueue::holds(const Object& ob) const {
  if (!ob.isKindOf(class_StateTransEvent)) return false;
  const uint32_t id = static_cast<const StateTransEvent&>(ob).queueId_;
  // The id may have been given by another queue, so the entry must also point to this very object.
  return id < eventOf_.size() && static_cast<const Object*>(eventOf_[id]) == &ob;
}

Object* EventQueue::add(Object* ob) {
  // The exact class is tested first and needs no cast; a derived class or null goes through
  // QOR_CAST.
  auto* event = ob != nullptr && ob->isA() == &class_StateTransEvent ? static_cast<StateTransEvent*>(ob)
                                                                      : QOR_CAST(StateTransEvent, ob);
  QOR_ASSERT_TEXT(event->queueId_ == StateTransEvent::kNotQueued, "event not queued yet");
  // Ids index both slotOf_ and eventOf_, so the two grow together. Ids of events that left are
  // used again first.
  if (freeIds_.empty()) {
    freeIds_.push_back(static_cast<uint32_t>(slotOf_.size()));
    slotOf_.push_back(0);
    eventOf_.push_back(nullptr);
  }
  event->queueId_ = freeIds_.back();
  freeIds_.pop_back();
  eventOf_[event->queueId_] = event;
  // The new event has no key in the row or the heap yet, so renumbering passes it by and it then
  // gets the next number.
  if (arrivals_ == UINT32_MAX) renumberArrivals();
  event->arrival_ = ++arrivals_;
  const Key key = keyOf(*event);
  // The front row holds the earliest keys in order, the heap the later ones, and the row is below
  // kFront only when the heap is empty. So a row with space takes any key, while a full one takes
  // only a key earlier than its last.
  if (frontCount_ < kFront || before(key, frontEnd()[-1]))
    enterFront(key);
  else
    pushHeap(key);
  // Has to follow the setting of arrival_, because the name list orders its events by time and
  // arrival.
  list(event);
  orderedFresh_ = false;
  return event;
}

Object* EventQueue::first() const {
  if (frontCount_ == 0) {
    emptyError("first");
    return nullptr;
  }
  return eventOf(*frontBegin());
}

Object* EventQueue::removeFirst() {
  // refillFront fills the row from the heap after each removal, so an empty row means an empty
  // queue.
  if (frontCount_ == 0) {
    emptyError("removeFirst");
    return nullptr;
  }
  StateTransEvent* event = eventOf(*frontBegin());
  removeFromFront(0);
  return event;
}

Object* EventQueue::removeSame(const Object& ob) {
  if (!holds(ob)) {
    notFoundError("removeSame", ob);
    return nullptr;
  }
  auto* event = static_cast<StateTransEvent*>(const_cast<Object*>(&ob));
  const uint32_t id = event->queueId_;
  // The row's keys shift without their positions being recorded; slotOf_ says only that the key is
  // there, and a search finds it. In the heap slotOf_ gives the exact slot.
  if (slotOf_[id] == kInFront)
    removeFromFront(static_cast<size_t>(
        std::find_if(frontBegin(), frontEnd(), [&](const Key& key) { return key.id == id; }) - frontBegin()));
  else
    removeAt(slotOf_[id]);
  return event;
}

// Events are let go, not deleted. They must still exist at this point, also when the destructor
// calls it, since each one is marked as not queued.
void EventQueue::empty() {
  forEachKey([this](const Key& key) {
    eventOf(key)->queueId_ = StateTransEvent::kNotQueued;
    eventOf(key)->nameList_ = nullptr;
  });
  frontHead_ = 0;
  frontCount_ = 0;
  heap_.clear();
  slotOf_.clear();
  eventOf_.clear();
  freeIds_.clear();
  byName_.clear();
  byProcess_.clear();
  lastList_ = nullptr;
  // Clearing byProcess_ ends the vectors that listOf handed out, so a pointer got before this must
  // not be used again; the generation changes with it.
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
    std::vector<Key> sorted(frontBegin(), frontEnd());
    sorted.insert(sorted.end(), heap_.begin(), heap_.end());
    // The row is already sorted and earlier than the whole heap, so only the part behind it needs
    // sorting. The result is kept until the queue changes.
    std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(frontCount_), sorted.end(), before);
    ordered_.clear();
    for (const Key& key : sorted) ordered_.push_back(eventOf(key));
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
    forEachKey([&](const Key& key) {
      StateTransEvent* event = eventOf(key);
      // Both tests are needed: for process "P", "P::go" matches but "Pump::go" does not. The
      // length check keeps the comparison inside the name.
      if (startsWith(event->name(), name, length) && event->name().length() >= length + 2 &&
          std::memcmp(event->name().chars() + length, "::", 2) == 0)
        events.push_back(event);
    });
  } else if (const std::vector<EventNameList*>* found = listed(std::string(name, length))) {
    for (const EventNameList* list : *found) events.insert(events.end(), list->heap.begin(), list->heap.end());
  }
  // Each list is a heap and several lists are joined, so the events are not yet in queue order.
  sortByQueue(events);
}

const std::vector<EventNameList*>* EventQueue::listOf(const String& process) {
  if (!listable(process)) return nullptr;
  // Makes an empty entry for a process without events, so that the caller's pointer also shows
  // lists that listFor adds later.
  return &byProcess_.try_emplace(std::string(process.chars(), process.length())).first->second;
}

EventNameList& EventQueue::listFor(const String& name, size_t processEnd) {
  if (lastList_ != nullptr && sameBytes(*lastList_->name, name)) return *lastList_;
  const auto made = byName_.try_emplace(std::string(name.chars(), name.length()));
  EventNameList& list = made.first->second;
  if (made.second) {
    // The list points to its key in byName_, and byProcess_, the events and lastList_ point to the
    // list. Entries must keep their addresses while names are added, and are dropped only in
    // empty().
    list.name = &made.first->first;
    byProcess_[std::string(name.chars(), processEnd)].push_back(&list);
  }
  lastList_ = &list;
  return list;
}

void EventQueue::ofNames(const std::vector<EventNameList*>& lists,
                         const std::function<bool(const StateTransEvent&)>& keep,
                         std::vector<StateTransEvent*>& events) const {
  events.clear();
  for (const EventNameList* list : lists)
    if (!list->heap.empty() && keep(*list->heap.front()))
      events.insert(events.end(), list->heap.begin(), list->heap.end());
  sortByQueue(events);
}

bool EventQueue::listable(const String& process) {
  const size_t length = process.length();
  // A final ':' matters because "a:::b" has its first "::" after "a" and is listed there, though
  // it also starts with "a:" and "::".
  return processEnd(process.chars(), length) == std::string::npos && (length == 0 || process.chars()[length - 1] != ':');
}

size_t EventQueue::comingEvents(StateTransEvent** events, size_t count) const {
  // Looks only at the sorted row, so it may give fewer than count although the heap holds more.
  const size_t found = std::min({count, frontCount_, kFront});
  for (size_t i = 0; i < found; ++i) events[i] = eventOf(frontBegin()[i]);
  return found;
}

void EventQueue::prefetchList(const StateTransEvent& event, int depth) const {
  const EventNameList* list = event.nameList_;
  if (list == nullptr) return;
  // Depth 0 fetches the list itself; another depth reads the list to fetch places in its array, so
  // it pays off after a call with depth 0.
  if (depth == 0) {
    prefetch::lines(list, sizeof *list);
  } else if (event.nameSlot_ < list->heap.size()) {
    // The places that taking it rewrites first: its own and the last's.
    __builtin_prefetch(list->heap.data() + event.nameSlot_);
    __builtin_prefetch(list->heap.data() + (list->heap.size() - 1));
  }
}

StateTransEvent* EventQueue::firstNamed(const String& name) const {
  // Only names with "::" have a list, whose front is the earliest. For others the whole queue is
  // searched.
  if (processEnd(name.chars(), name.length()) != std::string::npos) {
    const EventNameList* list = namedList(name);
    return list == nullptr || list->heap.empty() ? nullptr : list->heap.front();
  }
  StateTransEvent* first = nullptr;
  forEachKey([&](const Key& key) {
    StateTransEvent* event = eventOf(key);
    if (sameName(event->name(), name) && (first == nullptr || before(keyOf(*event), keyOf(*first)))) first = event;
  });
  return first;
}

const EventNameList* EventQueue::namedList(const String& name) const {
  if (lastList_ != nullptr && sameBytes(*lastList_->name, name)) return lastList_;
  const auto found = byName_.find(std::string(name.chars(), name.length()));
  return found == byName_.end() ? nullptr : &found->second;
}

// Moves within the heap go through here so that slotOf_ stays right; removeSame relies on it.
void EventQueue::place(const Key& key, size_t slot) {
  heap_[slot] = key;
  slotOf_[key.id] = static_cast<uint32_t>(slot);
}

// first is the first child's slot and must lie inside the heap. With four children, two pairs are
// compared and then their winners: times 5, 3, 9, 4 give first + 1 and first + 3, and 3 wins.
// Fewer than four are searched one by one.
size_t EventQueue::earliestChild(size_t first) const {
  const size_t count = heap_.size();
  if (first + 3 < count) {
    const size_t a = first + before(heap_[first + 1], heap_[first]);
    const size_t b = first + 2 + before(heap_[first + 3], heap_[first + 2]);
    return before(heap_[b], heap_[a]) ? b : a;
  }
  size_t earliest = first;
  for (size_t child = first + 1; child < count; ++child)
    if (before(heap_[child], heap_[earliest])) earliest = child;
  return earliest;
}

void EventQueue::siftUp(size_t slot) {
  const Key moving = heap_[slot];
  while (slot > 0) {
    // Four children per slot: the children of slot 1 are 5 to 8, and (5 - 1) / 4 and (8 - 1) / 4
    // both lead back to 1.
    const size_t parent = (slot - 1) / 4;
    if (!before(moving, heap_[parent])) break;
    place(heap_[parent], slot);
    slot = parent;
  }
  place(moving, slot);
}

void EventQueue::siftDown(size_t slot) {
  const Key moving = heap_[slot];
  for (size_t first = 4 * slot + 1; first < heap_.size(); first = 4 * slot + 1) {
    const size_t child = earliestChild(first);
    if (!before(heap_[child], moving)) break;
    place(heap_[child], slot);
    slot = child;
  }
  place(moving, slot);
}

void EventQueue::removeRoot() {
  // The hole sinks to a leaf without comparing against the last key, which came from the bottom
  // and mostly belongs there; siftUp then corrects the rest. The root's own slotOf_ entry is left
  // for the caller to set.
  const Key last = heap_[heap_.size() - 1];
  heap_.pop_back();
  if (heap_.empty()) return;
  size_t hole = 0;
  for (size_t first = 1; first < heap_.size(); first = 4 * hole + 1) {
    const size_t child = earliestChild(first);
    place(heap_[child], hole);
    hole = child;
  }
  // No slotOf_ update is needed here, as siftUp ends by placing the key.
  heap_[hole] = last;
  siftUp(hole);
}

void EventQueue::removeAt(size_t slot) {
  forget(eventOf(heap_[slot]));
  const Key last = heap_[heap_.size() - 1];
  heap_.pop_back();
  // The removed key was the last one, so there is no gap to fill.
  if (slot == heap_.size()) return;
  place(last, slot);
  // The last key may come from another branch and be earlier than this slot's parent, so it may
  // have to move either way.
  if (slot > 0 && before(last, heap_[(slot - 1) / 4]))
    siftUp(slot);
  else
    siftDown(slot);
}

// Undoes what add recorded about the event, except its key, which the caller takes out of the row
// or heap. The id is free for the next add at once.
void EventQueue::forget(StateTransEvent* event) {
  unlist(event);
  freeIds_.push_back(event->queueId_);
  eventOf_[event->queueId_] = nullptr;
  event->queueId_ = StateTransEvent::kNotQueued;
  orderedFresh_ = false;
}

void EventQueue::pushHeap(const Key& key) {
  heap_.push_back(key);
  siftUp(heap_.size() - 1);
}

// Equal keys never meet: arrivals differ.
void EventQueue::enterFront(const Key& key) {
  // The row's last key is later than the others in the row yet earlier than the whole heap, so
  // moving it there keeps the two parts in order.
  if (frontCount_ == kFront) {
    pushHeap(frontEnd()[-1]);
    --frontCount_;
  }
  makeRoomBehindFront();
  Key* const begin = front_ + frontHead_;
  Key* at = begin + frontCount_;
  // Later keys move one place back until key fits: 20 entering 10, 30, 40 shifts 40, then 30.
  for (; at != begin && before(key, at[-1]); --at) at[0] = at[-1];
  *at = key;
  ++frontCount_;
  slotOf_[key.id] = kInFront;
}

void EventQueue::removeFromFront(size_t position) {
  Key* const begin = front_ + frontHead_;
  // Has to come before the keys shift, while position still names the leaving event.
  forget(eventOf(begin[position]));
  if (position == 0)
    ++frontHead_;
  else
    std::copy(begin + position + 1, begin + frontCount_, begin + position);
  --frontCount_;
  refillFront();
}

// The row moves to the array's start once its end is reached: taking the first only moves the
// row's head.
void EventQueue::makeRoomBehindFront() {
  if (frontHead_ + frontCount_ < std::size(front_)) return;
  // Copying from the front is right even if the ranges overlap, because the target lies before the
  // source.
  std::copy(frontBegin(), frontEnd(), front_);
  frontHead_ = 0;
}

void EventQueue::refillFront() {
  if (heap_.empty()) return;
  // Copied first, since removeRoot overwrites the root. The heap's earliest key is later than the
  // whole row, so it goes to the row's end; one key left, so one is enough.
  const Key next = heap_[0];
  removeRoot();
  makeRoomBehindFront();
  front_[frontHead_ + frontCount_++] = next;
  slotOf_[next.id] = kInFront;
}

template <typename Visit>
void EventQueue::forEachKey(Visit visit) const {
  // The row comes in queue order but the heap does not, so a visitor looking for the earliest must
  // compare. It must not add or remove keys.
  for (const Key* key = frontBegin(); key != frontEnd(); ++key) visit(*key);
  for (const Key& key : heap_) visit(key);
}

// A new numbering in the same order keeps every comparison's answer.
void EventQueue::renumberArrivals() {
  std::vector<Key*> keys;
  keys.reserve(size());
  for (Key* key = front_ + frontHead_; key != front_ + frontHead_ + frontCount_; ++key) keys.push_back(key);
  for (size_t slot = 0; slot < heap_.size(); ++slot) keys.push_back(&heap_[slot]);
  std::sort(keys.begin(), keys.end(), [](const Key* a, const Key* b) { return before(*a, *b); });
  arrivals_ = 0;
  for (Key* key : keys) {
    // Numbers follow queue order, not arrival: time 5 with arrival 9 and time 8 with arrival 7
    // become 1 and 2. Equal times keep their order. Key and event both hold the number and must
    // change together.
    key->arrival = ++arrivals_;
    eventOf(*key)->arrival_ = key->arrival;
  }
}

void EventQueue::list(StateTransEvent* event) {
  const size_t end = processEnd(event->name().chars(), event->name().length());
  // An event without a process part gets no list, and unlist skips it by its null nameList_.
  if (end == std::string::npos) return;
  EventNameList& list = listFor(event->name(), end);
  event->nameList_ = &list;
  list.heap.push_back(event);
  siftNamed(list, list.heap.size() - 1);
}

// The last of the list takes the leaving event's place and moves to its own. The list is
// remembered: a taken event's process mostly queues the next one of its name.
void EventQueue::unlist(StateTransEvent* event) {
  EventNameList* list = event->nameList_;
  if (list == nullptr) return;
  lastList_ = list;
  event->nameList_ = nullptr;
  const size_t slot = event->nameSlot_;
  StateTransEvent* last = list->heap.back();
  list->heap.pop_back();
  // The leaving event was the last or the only one, so nothing has to move.
  if (last == event) return;
  placeNamed(*list, last, slot);
  siftNamed(*list, slot);
}

// The name list's counterpart of place: nameSlot_ must follow each move, because unlist finds the
// event by it.
void EventQueue::placeNamed(EventNameList& list, StateTransEvent* event, size_t slot) {
  list.heap[slot] = event;
  event->nameSlot_ = static_cast<uint32_t>(slot);
}

// Works for a new event at the end and for one moved into a gap: it goes up or down, at most one
// of the loops moving it. This heap has two children per slot, so slot 4 has parent 1 and children
// 9 and 10.
void EventQueue::siftNamed(EventNameList& list, size_t slot) {
  std::vector<StateTransEvent*>& heap = list.heap;
  StateTransEvent* const moving = heap[slot];
  const Key key = keyOf(*moving);
  while (slot > 0 && before(key, keyOf(*heap[(slot - 1) / 2]))) {
    placeNamed(list, heap[(slot - 1) / 2], slot);
    slot = (slot - 1) / 2;
  }
  for (size_t child = 2 * slot + 1; child < heap.size(); child = 2 * slot + 1) {
    if (child + 1 < heap.size() && before(keyOf(*heap[child + 1]), keyOf(*heap[child]))) ++child;
    if (!before(keyOf(*heap[child]), key)) break;
    placeNamed(list, heap[child], slot);
    slot = child;
  }
  placeNamed(list, moving, slot);
}

void EventQueue::sortByQueue(std::vector<StateTransEvent*>& events) const {
  if (events.size() < 2) return;
  std::sort(events.begin(), events.end(),
            [](StateTransEvent* a, StateTransEvent* b) { return before(keyOf(*a), keyOf(*b)); });
}

// Unlike listOf, makes no entry for an unknown process and answers null.
const std::vector<EventNameList*>* EventQueue::listed(const std::string& process) const {
  const auto found = byProcess_.find(process);
  return found == byProcess_.end() ? nullptr : &found->second;
}
