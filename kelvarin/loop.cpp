// The nested message loop and its neighbours: pending events, loop levels, screen size.
#include "kelvarin/loop.h"

#include <deque>

#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/library.h"
#include "zun/qorexcep.h"
#include "zun/str.h"

namespace {

// The number of loops now open, 0 when none runs. mainLoop raises it and exitMainLoop lowers it.
int level = 0;
// Shared by all levels: two closings before a loop gets to return give both loops the second
// value.
int exitValue = 0;

int isKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

int exitLoopAction(Cback&) {
  exitMainLoop(0);
  return 0;
}

}  // namespace

int processNextEvent() {
  MSG msg{};
  // The quit message ends nothing here: only exitMainLoop ends a level.
  GetMessageA(&msg, nullptr, 0, 0);
  return dispatchEvent(msg);
}

int dispatchEvent(MSG& msg) {
  if (isKeyMessage(msg.message)) {
    // A window without a widget of its own has no shell to ask, so its keys take the ordinary
    // path.
    if (CppWidget* w = widgetOfHwnd(msg.hwnd)) {
      const int isKeyUp = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
      // Returning here skips TranslateMessage, so a key used as an accelerator does not also type
      // its character.
      if (int consumed = w->forwardKeyToShell(static_cast<int>(msg.wParam), isKeyUp)) return consumed;
    }
  }
  TranslateMessage(&msg);
  return static_cast<int>(DispatchMessageA(&msg));
}

int processOneEvent() { return processNextEvent(); }

int pendingEvents() {
  MSG msg{};
  // The peek confirms what the queue status only suggests, and leaves the message queued. Without
  // it processNextEvent could block in GetMessageA.
  return GetQueueStatus(QS_ALLINPUT) != 0 && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD);
}

void processPendingEvents() {
  while (pendingEvents()) processNextEvent();
}

int mainLoop() {
  // A first loop has entry 0 and runs while level is 1; one nested in a handler has entry 1 and
  // runs while level is 2. Closing twice inside the nested loop makes level 0 and ends both.
  const int entry = level++;
  while (entry < level) processNextEvent();
  return exitValue;
}

int exitMainLoop(int value) {
  if (level > 0) {
    exitValue = value;
    return --level;
  }
  libraryEventStepHook = nullptr;
  libraryPendingEventsHook = nullptr;
  return 0;
}

int loopLevel() { return level; }

int runApplication() {
  if (topLevelWidget && !topLevelWidget->isManaged()) topLevelWidget->realize();
  const int result = mainLoop();
  // With the loop ended and no level open, this call takes the branch that clears the hooks.
  // Called inside an open loop, it would close that loop instead.
  exitMainLoop(0);
  return result;
}

void runRecovering(const std::function<bool()>& done, const std::function<bool(const QorException&)>& note,
                   const std::function<void(const String&)>& show) {
  std::deque<String> unshown;
  while (!done()) {
    // An error passing through mainLoop skips the closing of its level: with base 0 the handler
    // finds level 1 and closes it.
    const int base = loopLevel();
    try {
      while (!unshown.empty() && !done()) {
        const String message = unshown.front();
        // Taken off before it is shown, so a message whose box raises an error is not shown again.
        unshown.pop_front();
        show(message);
      }
      if (done()) return;
      mainLoop();
    } catch (QorException* e) {
      clearErrorState();
      if (note(*e)) unshown.push_back(e->message());
      // Errors are thrown as pointers and the handler owns them; the message is queued before the
      // object goes.
      delete e;
      // The level the error left open, if it came out of one, closes before the loop is entered
      // again.
      if (loopLevel() > base) exitMainLoop(0);
    }
  }
}

// Unlike runApplication, this needs topLevelWidget to be set.
void realizeTopLevel() {
  if (!topLevelWidget->isManaged()) {
    topLevelWidget->realize();
    return;
  }
  // Realized for an earlier start's content, and perhaps hidden when that closed.
  topLevelWidget->manage();
  topLevelWidget->show();
}

void exitLoopOnCallback(Object* source, const Symbol& reason) { source->addCallback(reason, exitLoopAction, nil); }

// Reason, function and nil must match those given to exitLoopOnCallback.
void removeExitLoopOnCallback(Object* source, const Symbol& reason) {
  source->removeCallback(reason, exitLoopAction, nil);
}

int screenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void deleteWidget(CppWidget* w) {
  // The validity test comes before getName, which reads the object.
  if (w && validObject(w) && w->getName()) delete w;
}

String resourceString(const char*, const char* defaultValue) { return String(defaultValue); }
int resourceInt(const char*, int defaultValue) { return defaultValue; }
double resourceDouble(const char*, double defaultValue) { return defaultValue; }
