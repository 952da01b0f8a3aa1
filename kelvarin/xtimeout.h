// One-shot timers that fire "XTimeOut" on a target object, and the timed wait built on them.
#pragma once

class Object;
class Symbol;

extern const Symbol XTimeOut;

// Fires "XTimeOut" once on target after the delay, unless target is gone by then.
int addXTimeOut(int milliseconds, Object* target);
// Forgets and stops the timer; answers its target, nil for 0 or an unknown identifier.
Object* removeXTimeOut(int timerId);
// Keeps the loop running for that long; nested waits each end on their own timer.
void waitTimeOut(int milliseconds);
// Ends the innermost wait now, and every wait around it when each next tests its condition.
void cancelWaitTimeOut();
