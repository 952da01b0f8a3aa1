// The nested message loop: one step with the accelerator lookup, levels ended one at a time.
#pragma once

#include <functional>

#include "platform/win32.h"

class CppWidget;
class Object;
class QorException;
class String;
class Symbol;

// One step: a key message of a registered window goes to its shell's accelerators first; a key
// they consume is neither translated nor dispatched.
int processNextEvent();
// The same for a message already taken from the queue.
int dispatchEvent(MSG& msg);
int processOneEvent();
int pendingEvents();
void processPendingEvents();
// Opens one level and runs until an exitMainLoop closes it; answers that call's value.
int mainLoop();
// Closes the innermost open level and answers the new level. With no level open it detaches the
// event-step and pending-events hooks instead.
int exitMainLoop(int value);
int loopLevel();
// Realizes the main top level unless managed, runs the loop, then detaches the hooks.
int runApplication();
// Runs the loop until done answers true. A library error ends the loop level it came out of;
// note writes it down and answers whether show is to show its message; the loop is then entered
// again, so that no editor loses its work. The messages are shown inside the loop's guard: an
// error raised while a box is up (a timer's, a click in a window the box leaves enabled) is
// caught and shown in its turn.
void runRecovering(const std::function<bool()>& done, const std::function<bool(const QorException&)>& note,
                   const std::function<void(const String&)>& show);
// Lays the main top level out around its content, shows and raises it: also when a program started
// again in the same process finds it realized around an earlier content.
void realizeTopLevel();
void exitLoopOnCallback(Object* source, const Symbol& reason);
void removeExitLoopOnCallback(Object* source, const Symbol& reason);

int screenWidth();
int screenHeight();
// Deletes w unless it is null, unnamed or no longer a valid object.
void deleteWidget(CppWidget* w);

// There is no resource database on this platform: every resource has its built-in default.
String resourceString(const char* resourceName, const char* defaultValue);
int resourceInt(const char* resourceName, int defaultValue);
double resourceDouble(const char* resourceName, double defaultValue);
