// The timed-callback scheduler: requests to fire a reason on an object at a virtual time, kept
// in one queue by time and fired in that order by a loop, on a virtual clock that either jumps
// from one due time to the next or follows the real clock under a time scale.
#pragma once

class Cback;
class Object;
class Symbol;

// Queues a timed Cback (which references a CallData call data) and answers it. The wakeup may
// lie in the past.
Cback* addTimedCallback(double wakeup, Object* owner, const Symbol& reason, Object* callData);
// Removes and deletes the first queued record equal to cb (pattern equality); 0 when none.
int cancelTimedCallback(Cback* cb);
// Removes and deletes every queued record of owner.
void removeTimedCallbacks(const Object* owner);

double currentTime();
// scale: real seconds per virtual second (1.0 unless above 0); reset sets the time back to 0.
void setTimeMode(int realTime, double scale, int reset);
int isRealTime();
double timeScale();
// The first due time, or -1.0 when nothing is queued.
double nextWakeup();
// The real milliseconds until wakeup, 0 when it has passed.
long msUntil(double wakeup);

// The first record, now the caller's; null when nothing is queued. In virtual mode the time
// moves forward to its wakeup.
Cback* popNextCallback();
// Fires cb on its owner unless the owner is gone, then deletes cb.
void deliverCallback(Cback* cb);
int fireNextCallback();
// Queues a popped record again, unless its owner is gone.
void requeueTimedCallback(Cback* cb);

// Fires due records until stopped, or until the queue is empty unless waitForever; answers the
// code given to stopCallbackLoop, else code. Once stopped, every call returns at once.
int runCallbackLoop(int waitForever, int maxSleepMs, int code);
void stopCallbackLoop(int code);

typedef void (*DeliveryHook)(int argument, Cback* cb);
void setDeliveryHook(DeliveryHook hook, int argument);
// Null unless the program assigns them.
extern void (*timedCallbackAddedHook)(Cback* cb);
extern void (*timeModeChangedHook)(int);
extern void (*callbackLoopReplacement)(int waitForever);
extern void (*callbackLoopStoppedHook)(int code);

// The queue is made at class start-up and freed by library exit with "-deleteGlobals".
void createTimedCallbackQueue();
void deleteTimedCallbackQueue();
