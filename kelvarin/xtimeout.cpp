// One-shot timers on the system's thread timers, and waits that keep the loop running.
#include "kelvarin/xtimeout.h"

#include "kelvarin/loop.h"
#include "platform/win32.h"
#include "zun/cback.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"

const Symbol XTimeOut("XTimeOut");

namespace {

// Key Integer(timer id) -> target (not owned). Built on first use, kept for the process.
Dictionary* timerTable = nullptr;

struct CurrentWait {
  int timer = 0;
  int cancelled = 0;
} currentWait;

Integer* sharedCounter = nullptr;

void CALLBACK timeOutProc(HWND, UINT, UINT_PTR id, DWORD) {
  QOR_ASSERT(id != 0);
  Object* target = removeXTimeOut(static_cast<int>(id));
  if (target != nil && validObject(target)) target->notifyCallbacks(XTimeOut, nullptr);
}

int clearCounter(Cback& cb) {
  static_cast<Integer*>(cb.owner())->value(0);
  return 0;
}

}  // namespace

int addXTimeOut(int milliseconds, Object* target) {
  if (!timerTable) timerTable = new Dictionary(16);
  const int id = static_cast<int>(SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), timeOutProc));
  // Without a system timer there is nothing to fire; 0 is what removeXTimeOut ignores.
  if (id == 0) return 0;
  timerTable->addAssoc(new Integer(id), target);
  return id;
}

Object* removeXTimeOut(int timerId) {
  if (timerId == 0 || !timerTable) return nil;
  Object* entry = timerTable->assocAt(Integer(timerId));
  if (entry == nil) return nil;
  timerTable->remove(*entry);
  LookupKey* assoc = static_cast<LookupKey*>(entry);
  Object* key = assoc->key();
  Object* target = assoc->value();
  delete entry;
  delete key;
  if (currentWait.timer == timerId) currentWait.timer = 0;
  KillTimer(nullptr, static_cast<UINT_PTR>(timerId));
  return target;
}

void waitTimeOut(int milliseconds) {
  const int savedTimer = currentWait.timer;
  if (!sharedCounter) {
    sharedCounter = new Integer(0);
    sharedCounter->addCallback(XTimeOut, clearCounter, nil);
  }
  Integer* counter = sharedCounter;
  if (sharedCounter->value() < 1) {
    sharedCounter->value(1);
  } else {
    counter = new Integer(1);
    counter->addCallback(XTimeOut, clearCounter, nil);
  }
  const int timer = addXTimeOut(milliseconds, counter);
  currentWait.timer = timer;
  currentWait.cancelled = 0;
  while (counter->value() > 0 && !currentWait.cancelled) processNextEvent();
  currentWait.timer = 0;
  if (counter != sharedCounter) {
    // A cancelled wait's timer may still be armed: it must not outlive its counter, or a later
    // object at the same address would receive its firing.
    Object* entry = timerTable->assocAt(Integer(timer));
    if (entry != nil && static_cast<LookupKey*>(entry)->value() == counter) removeXTimeOut(timer);
    counter->removeCallback(XTimeOut, clearCounter, nil);
    delete counter;
  }
  currentWait.timer = savedTimer;
}

void cancelWaitTimeOut() {
  if (currentWait.timer) removeXTimeOut(currentWait.timer);
  currentWait.cancelled = 1;
}
