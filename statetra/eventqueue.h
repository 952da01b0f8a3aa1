// EventQueue: the simulator's queue of events by time, where events of equal time leave in the
// order they came, and each process's queued events are found by its name without a walk of the
// whole queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "zun/seqcltn.h"

class String;
class StateTransEvent;

// A binary heap by time and arrival: adding, taking the first and removing a given event cost
// the logarithm of the queue's size. Beside it every event whose name holds "::" is listed under
// the text before its first "::", its process's name. The queue holds StateTransEvents only and,
// as every collection, owns none of them.
class EventQueue : public SeqCltn {
 public:
  EventQueue() = default;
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
  unsigned size() const override { return static_cast<unsigned>(heap_.size()); }
  unsigned capacity() const override { return static_cast<unsigned>(heap_.capacity()); }
  void reSize(unsigned n) override;
  // Walks in queue order, from a sorted copy made again whenever the queue changed.
  Object* doNext(Iterator& it) const override;
  bool isFifo() const override { return false; }

  // The queued events whose name starts with the process's name and "::", in queue order.
  void ofProcess(const String& process, std::vector<StateTransEvent*>& events) const;
  // Up to count (at most 16) of the first queued events by time, into events; answers how many.
  // Events of equal time come in any order: the answer serves asking for memory ahead.
  size_t comingEvents(StateTransEvent** events, size_t count) const;
  // Asks for the queue's list of the event's process ahead of taking the event: depth 0 its
  // header, depth 1 (the header come) its elements.
  void prefetchList(const StateTransEvent& event, int depth) const;
  // The first queued event of the name in queue order; null when none.
  StateTransEvent* firstNamed(const String& name) const;
  // The list of the process's queued events, in no order, made when there is none yet: it stays
  // where it is until the queue is emptied, which changes generation(). Null for a name that
  // holds "::" or ends in ':', whose events ofProcess finds.
  const std::vector<StateTransEvent*>* listOf(const String& process);
  unsigned long generation() const { return generation_; }
  // The events of such a list in queue order.
  void inQueueOrder(const std::vector<StateTransEvent*>& list, std::vector<StateTransEvent*>& events) const;

 private:
  // The keys sit in the heap itself and the slots in a dense table by the event's number in the
  // queue, so that a sift reads and writes no event.
  struct Entry {
    double time;
    uint64_t arrival;
    StateTransEvent* event;
    uint32_t id;
  };
  static bool before(const Entry& a, const Entry& b);
  // Whether the process's events are those of one list: its name holds no "::" and does not end
  // in ':'.
  static bool listable(const String& process);
  static Entry entryOf(StateTransEvent* event);
  // The queued event's slot; heap_'s size when ob is no event of this queue.
  size_t slotOf(const Object& ob) const;
  void place(const Entry& entry, size_t slot);
  void siftUp(size_t slot);
  void siftDown(size_t slot);
  void removeAt(size_t slot);
  void list(StateTransEvent* event);
  // The list of the process's events, made when there is none yet.
  std::vector<StateTransEvent*>& listFor(const char* process, size_t length);
  void unlist(StateTransEvent* event);
  void sortByQueue(std::vector<StateTransEvent*>& events) const;
  const std::vector<StateTransEvent*>* listed(const std::string& process) const;

  std::vector<Entry> heap_;
  // The heap slot of each number in use, and the numbers free again.
  std::vector<uint32_t> slotOf_;
  std::vector<uint32_t> freeIds_;
  uint64_t arrivals_ = 0;
  // By process name; a list stays when its last event leaves, to serve the next.
  std::unordered_map<std::string, std::vector<StateTransEvent*>> byProcess_;
  // The list used last, with its process's name (its key in byProcess_).
  std::vector<StateTransEvent*>* lastList_ = nullptr;
  const std::string* lastProcess_ = nullptr;
  unsigned long generation_ = 0;
  mutable std::vector<StateTransEvent*> ordered_;
  mutable bool orderedFresh_ = false;
};
