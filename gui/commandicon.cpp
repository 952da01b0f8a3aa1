// CommandIcon: the pressed look, pointer and key handling, the double-click flash on a one-shot
// timer, the exit hooks and the stored forms.
#include "gui/commandicon.h"

#include <ostream>

#include "gui/panelcolors.h"
#include "kelvarin/command.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/xtimeout.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/library.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

// Turns pointer and key events into a sink, a rise and a "CommandPress". The frame's raised or
// sunken state doubles as the record of whether a release still counts. A double click goes
// through a timer instead: startFlash arms a token, and endFlash restores the look and fires. The
// exit hooks are callbacks on the same "CommandPress", so they run however the button was pressed.
QOR_DEFINE_CLASS(CommandIcon, LabelIcon, 1, QOR_READERS(CommandIcon), nullptr)

namespace {

constexpr int kFlashMs = 100;
constexpr int kSpace = 32;
constexpr int kReturn = 269;
constexpr int kKeypadEnter = 525;

const GraphicEventData& eventOf(const Cback* cb) {
  QOR_ASSERT(validObject(cb->callData()));
  return *static_cast<const GraphicEventData*>(cb->callData());
}

int exitLoopWith(Cback& cb) {
  exitMainLoop(static_cast<Integer*>(cb.userData())->value());
  return 0;
}

int exitProgramWith(Cback& cb) { exitProgram(static_cast<Integer*>(cb.userData())->value()); }

}  // namespace

CommandIcon::CommandIcon(double x, double y, double width, double height, double charWidth)
    : LabelIcon(x, y, width, height, charWidth),
      normalColour_(panelcolor::background),
      pressedColour_(panelcolor::arm) {
  setRaised(1);
  background(normalColour_);
  setActive(1);
  alignCenter();
}

CommandIcon::CommandIcon(std::istream& in, CommandIcon& where) : LabelIcon(in, where) {
  readText(in, normalColour_);
  readText(in, pressedColour_);
  // Icons come back from a read inactive, so the button activates itself.
  setActive(1);
  alignCenter();
}

CommandIcon::CommandIcon(int* fd, CommandIcon& where) : LabelIcon(fd, where) {
  readBinary(fd, normalColour_);
  readBinary(fd, pressedColour_);
  setActive(1);
  alignCenter();
}

CommandIcon::~CommandIcon() {
  // The timer still refers to the token, and the token's callback to this button, so the timer is
  // stopped before the token is freed. The pending press is dropped, not fired.
  if (flashToken_ != nullptr) {
    removeXTimeOut(flashTimer_);
    delete flashToken_;
  }
  delete exitLoopValue_;
  delete exitProgramCode_;
  delete pressedBox_;
  delete pressedLabel_;
}

void CommandIcon::setNormalColour(const String& colourName) {
  normalColour_ = colourName;
  background(normalColour_);
}

// Shows at the next sink; a button already sunken keeps its background.
void CommandIcon::setPressedColour(const String& colourName) { pressedColour_ = colourName; }

void CommandIcon::sink() {
  setSunken();
  background(pressedColour_);
  // Comes last because it copies the box and label as the two calls above leave them.
  holdPressedLook();
}

void CommandIcon::holdPressedLook() {
  // Both copies are made and deleted together, so testing one for null covers the other.
  if (pressedBox_ != nullptr && pressedBox_->foreground().isEqual(innerBox()->foreground()) &&
      pressedLabel_->background().isEqual(label().background()) &&
      pressedLabel_->foreground().isEqual(label().foreground()))
    return;
  delete pressedBox_;
  delete pressedLabel_;
  pressedBox_ = new class FillRect(*innerBox());
  pressedLabel_ = new DrawString(label());
}

void CommandIcon::rise() {
  background(normalColour_);
  setRaised(1);
}

// The look is restored before "CommandPress" fires, so that a handler that redraws the panel or
// deletes the button finds it released.
int CommandIcon::handleMouse(Cback* cb, int* wantsFocus) {
  const Symbol& reason = cb->reason();
  if (reason == DownGraphic) {
    pressed_ = 1;
    sink();
    *wantsFocus = 1;
    return 1;
  }
  if (reason == MoveDownGraphic && pressed_) {
    const GraphicEventData& event = eventOf(cb);
    const bool inside = contains(event.x, event.y);
    // Only crossing the edge changes the look; other moves answer 0, which asks for no repaint.
    if (isRaised() && inside) {
      sink();
      return 1;
    }
    if (!isRaised() && !inside) {
      rise();
      return 1;
    }
    return 0;
  }
  if (reason == UpGraphic && pressed_) {
    pressed_ = 0;
    // The pointer was dragged off and rise has already run, so this release fires nothing.
    if (isRaised()) return 0;
    const GraphicEventData& event = eventOf(cb);
    // Tested again although the button is sunken, since the release may come at a point that no
    // move reported.
    const bool inside = contains(event.x, event.y);
    rise();
    if (inside) notifyCallbacks(CommandPress, nil);
    return 1;
  }
  if (reason == DoubleClickGraphic) {
    const GraphicEventData& event = eventOf(cb);
    if (contains(event.x, event.y)) {
      // pressed_ is not set here: the firing is left to the timer, not to a following release.
      sink();
      startFlash(cb->owner());
    }
    return 1;
  }
  return 0;
}

int CommandIcon::handleKey(Cback* cb) {
  const Symbol& reason = cb->reason();
  if (reason == KeyPressGraphic) {
    const int key = eventOf(cb).button;
    if (key != kSpace && key != kReturn && key != kKeypadEnter) return 0;
    sink();
    return 1;
  }
  // The sunken look is the only record of a key press. Once a release has raised the button, a
  // further one answers 0.
  if (reason == KeyReleaseGraphic && !isRaised()) {
    rise();
    notifyCallbacks(CommandPress, nil);
    return 1;
  }
  return 0;
}

// A second double click while the first still flashes ends the first at once, press included.
void CommandIcon::startFlash(Object* view) {
  if (flashToken_ != nullptr) endFlash(false);
  // Each flash gets a fresh token, and a non-null flashToken_ is what marks a flash as pending.
  flashToken_ = new Object;
  flashToken_->addCallback(XTimeOut, static_cast<CbackMemberFn>(&CommandIcon::flashEnd), this, nil);
  flashView_ = view;
  flashTimer_ = addXTimeOut(kFlashMs, flashToken_);
}

int CommandIcon::flashEnd(Cback&) {
  endFlash(true);
  return 0;
}

// The token goes first: it is the object whose timer fired, and the press may delete the button
// or the view, which are therefore not touched after it unless still alive.
void CommandIcon::endFlash(bool fired) {
  Object* view = flashView_;
  // When the flash is cut short the timer is still running and would otherwise fire on a deleted
  // token.
  if (!fired) removeXTimeOut(flashTimer_);
  delete flashToken_;
  // Cleared before the press fires, so that a handler deleting the button does not make the
  // destructor free the token again.
  flashToken_ = nullptr;
  flashTimer_ = 0;
  flashView_ = nullptr;
  rise();
  notifyCallbacks(CommandPress, nil);
  if (view != nil && validObject(view) && view->isKindOf(class_CppGraphic)) static_cast<CppGraphic*>(view)->redraw();
}

// Takes ownership of value, which is also the callback's user data; the old callback is therefore
// removed before its number is deleted. Replacing 3 by 5 leaves one hook, with 5; a null value
// leaves none.
void CommandIcon::replaceExitHook(Integer*& held, Integer* value, CbackFn action) {
  if (held != nullptr) {
    removeCallback(CommandPress, action, held);
    delete held;
  }
  held = value;
  if (held != nullptr) addCallback(CommandPress, action, held);
}

void CommandIcon::exitLoopOnPress(int value) { replaceExitHook(exitLoopValue_, new Integer(value), exitLoopWith); }
void CommandIcon::removeExitLoopOnPress() { replaceExitHook(exitLoopValue_, nullptr, exitLoopWith); }
void CommandIcon::exitProgramOnPress(int code) {
  replaceExitHook(exitProgramCode_, new Integer(code), exitProgramWith);
}
void CommandIcon::removeExitProgramOnPress() { replaceExitHook(exitProgramCode_, nullptr, exitProgramWith); }

String& CommandIcon::typeName(String& out) const {
  out = "Button";
  return out;
}

// A copy has colour names of its own, no press, no flash and none of the original's hooks.
void CommandIcon::resetCopy() {
  LabelIcon::resetCopy();
  const String normal(normalColour_);
  const String pressedColour(pressedColour_);
  // Built in place without destroying the old member, whose text the original still uses.
  new (&normalColour_) String(normal);
  new (&pressedColour_) String(pressedColour);
  pressed_ = 0;
  flashToken_ = nullptr;
  flashTimer_ = 0;
  flashView_ = nullptr;
  // These pointers are the original's, so they are cleared and not deleted; otherwise both buttons
  // would free the same objects.
  exitLoopValue_ = nullptr;
  exitProgramCode_ = nullptr;
  pressedBox_ = nullptr;
  pressedLabel_ = nullptr;
}

// The order must match the reading constructors: base record, normal colour, pressed colour. Exit
// hooks and a press or flash under way are not stored.
void CommandIcon::storer(std::ostream& out) const {
  LabelIcon::storer(out);
  normalColour_.storeText(out);
  pressedColour_.storeText(out);
}

void CommandIcon::storer(int* fd) const {
  LabelIcon::storer(fd);
  normalColour_.storeBinary(fd);
  pressedColour_.storeBinary(fd);
}
