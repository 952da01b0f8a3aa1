// The timed-callback scheduler: the queue, the virtual clock and the loop that fires due records.
#include "zun/timedcb.h"

#include <vector>

#include "zun/cback.h"
#include "zun/clock.h"
#include "zun/heap.h"
#include "zun/library.h"
#include "zun/nil.h"

void (*timedCallbackAddedHook)(Cback*) = nullptr;
void (*timeModeChangedHook)(int) = nullptr;
void (*callbackLoopReplacement)(int) = nullptr;
void (*callbackLoopStoppedHook)(int) = nullptr;

namespace {

constexpr int kQueueSlots = 16;
// The clock is reset before its millisecond reading can overflow.
constexpr int kLargestTick = 2000000000;

Heap* queue = nullptr;
double virtualTime = 0;
double scale = 1.0;
int realTime = 0;
Clock* realClock = nullptr;
int lastTick = 0;
int stopFlag = 0;
int exitCode = 0;
DeliveryHook deliveryHook = nullptr;
int deliveryHookArgument = 0;

// Made on demand as well, so that requests outside the library's start and exit are kept.
Heap& theQueue() {
  if (!queue) createTimedCallbackQueue();
  return *queue;
}

// The nil object is never destroyed and keeps no count.
void enqueue(Cback* cb) {
  if (cb->owner() != nil && validObject(cb->owner())) cb->owner()->raisePendingTimedCallbacks();
  theQueue().add(cb);
}

// Every event waiting in the toolkit, one at a time.
void runPendingEvents() {
  while (libraryPendingEventsHook && libraryEventStepHook && libraryPendingEventsHook()) libraryEventStepHook();
}

// Waits until the first record is due (at once in virtual mode), keeping the events flowing. An
// event that stops the loop ends the wait too, also while nothing is queued.
void waitForNext(int maxSleepMs) {
  for (;;) {
    runPendingEvents();
    if (!realTime || stopFlag) return;
    if (theQueue().size() == 0) {
      sleepMs(maxSleepMs);
      continue;
    }
    // Less than a millisecond to go counts as due: the loop never spins waiting for a clock
    // that only moves while it sleeps.
    const long ms = msUntil(nextWakeup());
    if (ms == 0) return;
    sleepMs(ms > maxSleepMs ? maxSleepMs : static_cast<int>(ms));
  }
}

}  // namespace

void createTimedCallbackQueue() {
  if (!queue) queue = new Heap(1, kQueueSlots);
}

void deleteTimedCallbackQueue() {
  if (!queue) return;
  while (queue->size() > 0) delete queue->removeFirst();
  delete queue;
  queue = nullptr;
}

Cback* addTimedCallback(double wakeup, Object* owner, const Symbol& reason, Object* callData) {
  Cback* cb = new Cback(owner, wakeup, reason, callData);
  lockLibrary();
  enqueue(cb);
  unlockLibrary();
  if (timedCallbackAddedHook) timedCallbackAddedHook(cb);
  return cb;
}

int cancelTimedCallback(Cback* cb) {
  // A record already delivered is gone: it is never read.
  if (!validObject(cb) || !cb->isMemberOf(class_Cback)) return 0;
  Heap& q = theQueue();
  if (!q.includes(*cb)) return 0;
  Cback* removed = static_cast<Cback*>(q.remove(*cb));
  if (validObject(removed->owner())) removed->owner()->lowerPendingTimedCallbacks();
  delete removed;
  return 1;
}

// Taking every record out and putting the others back in time order keeps the order of records
// due at the same time.
void removeTimedCallbacks(const Object* owner) {
  if (!queue) return;
  std::vector<Cback*> all;
  while (queue->size() > 0) all.push_back(static_cast<Cback*>(queue->removeFirst()));
  std::vector<Cback*> removed;
  for (Cback* cb : all) {
    if (cb->owner() == owner)
      removed.push_back(cb);
    else
      queue->add(cb);
  }
  for (Cback* cb : removed) delete cb;
}

double currentTime() {
  if (realTime) {
    const int now = realClock->elapsed();
    virtualTime += (now - lastTick) / 1000.0 / scale;
    lastTick = now;
    if (lastTick > kLargestTick) {
      realClock->reset();
      lastTick = 0;
    }
  }
  return virtualTime;
}

void setTimeMode(int realTimeMode, double timeScaleValue, int reset) {
  realTime = realTimeMode;
  scale = timeScaleValue > 0 ? timeScaleValue : 1.0;
  if (realTime && !realClock) realClock = new Clock();
  if (reset) {
    if (realClock) {
      realClock->reset();
      lastTick = 0;
    }
    virtualTime = 0;
  }
  if (timeModeChangedHook) timeModeChangedHook(0);
}

int isRealTime() { return realTime; }
double timeScale() { return scale; }

double nextWakeup() {
  Heap& q = theQueue();
  return q.size() == 0 ? -1.0 : static_cast<Cback*>(q.first())->wakeup();
}

long msUntil(double wakeup) {
  const double ms = (wakeup - currentTime()) * 1000 * scale;
  return ms > 0 ? static_cast<long>(ms) : 0;
}

Cback* popNextCallback() {
  Heap& q = theQueue();
  if (q.size() == 0) return nullptr;
  Cback* cb = static_cast<Cback*>(q.removeFirst());
  if (!realTime && cb->wakeup() > virtualTime) virtualTime = cb->wakeup();
  if (validObject(cb->owner())) cb->owner()->lowerPendingTimedCallbacks();
  return cb;
}

void deliverCallback(Cback* cb) {
  struct Deleter {
    Cback* cb;
    ~Deleter() { delete cb; }
  } deleter{cb};
  if (deliveryHook) deliveryHook(deliveryHookArgument, cb);
  if (validObject(cb->owner())) cb->owner()->notifyCallbacks(cb->reason(), cb->callData());
}

int fireNextCallback() {
  Cback* cb = popNextCallback();
  if (!cb) return 0;
  deliverCallback(cb);
  return 1;
}

void requeueTimedCallback(Cback* cb) {
  if (validObject(cb->owner())) enqueue(cb);
}

int runCallbackLoop(int waitForever, int maxSleepMs, int code) {
  exitCode = code;
  if (callbackLoopReplacement) {
    callbackLoopReplacement(waitForever);
    return exitCode;
  }
  while (!stopFlag) {
    if (theQueue().size() == 0 && !waitForever) break;
    waitForNext(maxSleepMs);
    if (stopFlag) break;
    fireNextCallback();
  }
  return exitCode;
}

void stopCallbackLoop(int code) {
  exitCode = code;
  stopFlag = 1;
  if (callbackLoopStoppedHook) callbackLoopStoppedHook(code);
}

void setDeliveryHook(DeliveryHook hook, int argument) {
  deliveryHook = hook;
  deliveryHookArgument = argument;
}
