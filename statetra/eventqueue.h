// EventQueue: the simulator's queue of events by time, where events of equal time leave in the
// order they came, and each process's queued events are found by its name, and the first of a
// name by that name, without a walk of the whole queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "zun/seqcltn.h"

class String;
class StateTransEvent;

// The queued events of one name that holds "::", kept as a binary heap by queue order, so that
// the first of them is at the front and adding or removing one costs the logarithm of their
// number, however many a process has queued under other names.
struct EventNameList {
  std::vector<StateTransEvent*> heap;
  // The list's key in its queue.
  const std::string* name = nullptr;
};

// A binary heap by time and arrival: adding, taking the first and removing a given event cost
// the logarithm of the queue's size. The first events by that order wait in a short sorted row
// ahead of the heap, so that the events coming next are known without a search. Beside them
// every event whose name holds "::" is listed under its name, and each name under the text
// before its first "::", its process's name. The queue holds StateTransEvents only and, as every
// collection, owns none of them.
class EventQueue : public SeqCltn {
 public:
  EventQueue() = default;
  // Arrivals counted from arrivalsBefore, so that a test reaches the count's end.
  explicit EventQueue(uint32_t arrivalsBefore) : arrivals_(arrivalsBefore) {}
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;
  ~EventQueue() override;

  // After every queued event whose time is equal or earlier; another kind of object is the
  // cast's error, an event already queued the assertion's.
  Object* add(Object* ob) override;
  Object* first() const override;
  Object* removeFirst() override;
  Object* removeSame(const Object& ob) override;
  void empty() override;
  unsigned size() const override { return static_cast<unsigned>(frontCount_ + heap_.size()); }
  unsigned capacity() const override { return static_cast<unsigned>(kFront + heap_.capacity()); }
  void reSize(unsigned n) override;
  // Walks in queue order, from a sorted copy made again whenever the queue changed.
  Object* doNext(Iterator& it) const override;
  bool isFifo() const override { return false; }

  // The queued events whose name starts with the process's name and "::", in queue order.
  void ofProcess(const String& process, std::vector<StateTransEvent*>& events) const;
  // Up to count (at most 16) of the first queued events in queue order, into events; answers how
  // many.
  size_t comingEvents(StateTransEvent** events, size_t count) const;
  // Asks for the queue's list of the event's process ahead of taking the event: depth 0 its
  // header, depth 1 (the header come) its elements.
  void prefetchList(const StateTransEvent& event, int depth) const;
  // The first queued event of the name in queue order; null when none.
  StateTransEvent* firstNamed(const String& name) const;
  // The lists of the names of the process's queued events, made when there is none yet: it
  // stays where it is until the queue is emptied, which changes generation(). Null for a name
  // that holds "::" or ends in ':', whose events ofProcess finds.
  const std::vector<EventNameList*>* listOf(const String& process);
  unsigned long generation() const { return generation_; }
  // The events of those of the lists whose first event keep accepts, in queue order: the other
  // lists' events are not looked at.
  void ofNames(const std::vector<EventNameList*>& lists, const std::function<bool(const StateTransEvent&)>& keep,
               std::vector<StateTransEvent*>& events) const;

 private:
  // A heap entry: the time as a count that orders as the times do (so that a comparison takes no
  // branch: a sift's choice among children is a coin toss that a branch would mostly guess
  // wrong), the arrival, and the event's number in the queue. Sixteen bytes: a node's four
  // children share one cache line, and a sift reads and writes no event.
  struct Key {
    uint64_t order;
    uint32_t arrival;
    uint32_t id;
  };
  static bool before(const Key& a, const Key& b) {
    return (a.order < b.order) | ((a.order == b.order) & (a.arrival < b.arrival));
  }
  // Equal for equal times, 0 and -0 alike, and greatest for every time that is no number.
  static uint64_t orderOf(double time);
  static Key keyOf(const StateTransEvent& event);

  // The heap's keys in memory aligned so that the children of every node, 4k + 1 to 4k + 4, lie
  // in one cache line.
  class KeyArray {
   public:
    KeyArray() = default;
    KeyArray(const KeyArray&) = delete;
    KeyArray& operator=(const KeyArray&) = delete;
    ~KeyArray();
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    Key& operator[](size_t i) { return keys_[i]; }
    const Key& operator[](size_t i) const { return keys_[i]; }
    const Key* begin() const { return keys_; }
    const Key* end() const { return keys_ + size_; }
    void push_back(const Key& key);
    void pop_back() { --size_; }
    void clear() { size_ = 0; }
    void reserve(size_t n);

   private:
    // Three keys before the first: its children start a line.
    static constexpr size_t kLead = 3;
    static constexpr size_t kLine = 64;
    void* block_ = nullptr;
    Key* keys_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
  };

  // The row ahead of the heap holds the queue's first kFront events, all of them when fewer, in
  // order from front_[frontHead_]; every one comes before every event of the heap. Its events'
  // slot is kInFront.
  static constexpr size_t kFront = 16;
  static constexpr uint32_t kInFront = UINT32_MAX;
  // Whether the process's events are those of one list: its name holds no "::" and does not end
  // in ':'.
  static bool listable(const String& process);
  // Whether ob is an event of this queue.
  bool holds(const Object& ob) const;
  StateTransEvent* eventOf(const Key& key) const { return eventOf_[key.id]; }
  const Key* frontBegin() const { return front_ + frontHead_; }
  const Key* frontEnd() const { return front_ + frontHead_ + frontCount_; }
  // Into the row at its place; the row's last goes to the heap when the row is full.
  void enterFront(const Key& key);
  void removeFromFront(size_t position);
  // Tops the row up from the heap after one of its events left.
  void refillFront();
  void makeRoomBehindFront();
  void pushHeap(const Key& key);
  void forget(StateTransEvent* event);
  // Calls visit with every queued key, the row's first.
  template <typename Visit>
  void forEachKey(Visit visit) const;
  // Arrivals are counted in 32 bits: at the count's end the queued events are numbered again from
  // 1 in their order, which keeps the heap and the row as they are.
  void renumberArrivals();
  void place(const Key& key, size_t slot);
  // The earliest of the children from first on.
  size_t earliestChild(size_t first) const;
  void siftUp(size_t slot);
  void siftDown(size_t slot);
  // Takes the heap's first: its place goes down the earliest children to a leaf, where the last
  // key settles, which spares the comparison with it at every level.
  void removeRoot();
  void removeAt(size_t slot);
  void list(StateTransEvent* event);
  // The list of the name, whose process part ends at processEnd, made when there is none yet.
  EventNameList& listFor(const String& name, size_t processEnd);
  void unlist(StateTransEvent* event);
  // A name list's heap: the event at slot moved up or down to its place.
  static void siftNamed(EventNameList& list, size_t slot);
  static void placeNamed(EventNameList& list, StateTransEvent* event, size_t slot);
  void sortByQueue(std::vector<StateTransEvent*>& events) const;
  const std::vector<EventNameList*>* listed(const std::string& process) const;
  const EventNameList* namedList(const String& name) const;

  Key front_[2 * kFront];
  size_t frontHead_ = 0;
  size_t frontCount_ = 0;
  KeyArray heap_;
  // By the event's number: its heap slot (kInFront in the row) and the event, null for a number
  // free again; and the numbers free again.
  std::vector<uint32_t> slotOf_;
  std::vector<StateTransEvent*> eventOf_;
  std::vector<uint32_t> freeIds_;
  uint32_t arrivals_ = 0;
  // By name, and the names by process; a list stays when its last event leaves, to serve the next.
  std::unordered_map<std::string, EventNameList> byName_;
  std::unordered_map<std::string, std::vector<EventNameList*>> byProcess_;
  // The list used last: a taken event's process mostly queues the next one of the same name.
  EventNameList* lastList_ = nullptr;
  unsigned long generation_ = 0;
  mutable std::vector<StateTransEvent*> ordered_;
  mutable bool orderedFresh_ = false;
};
