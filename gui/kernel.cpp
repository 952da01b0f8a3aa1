// GraphicKernel: loading a panel file, the name registry, routing the view's events to the
// icons with grab, focus and Tab traversal, and the blink tick shared by every panel.
#include "gui/kernel.h"

#include <ext/stdio_filebuf.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "gui/solidactive.h"
#include "kelvarin/drawer.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "zun/cback.h"
#include "zun/collection.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/storetext.h"

// Runs one animated panel: it reads drawings from a file into the view's display list, indexes the
// named active ones in a registry, and feeds the view's events to the icons. The view calls
// dispatchGraphicEvent; keys and pointer events pass through the DynamicIcon routers, which may
// propose a new focus, and the kernel then moves the focus, notifies its listeners and redraws.
// The registry and the grab and focus pointers refer to icons of the display list, so removing
// icons has to clear them too. Blinking rests on a single timer and phase shared by all kernels.
QOR_DEFINE_CLASS(GraphicKernel, Object, 1, QOR_READERS(GraphicKernel), nullptr)

const Symbol DynamicIconSelected("DynamicIconSelected");
// Sent when a pointer event or a key release moves the focus. A Tab move, and setFocusIcon by
// itself, send nothing.
const Symbol DynamicIconFocusIn("DynamicIconFocusIn");
const Symbol KernelBlinkEvent("KernelBlinkEvent");

namespace {

constexpr int kBlinkMs = 600;
constexpr int kShiftModifier = 4;
constexpr double kNarrowestView = 90;

// Shared by all kernels. The count decides when the tick starts and stops; tickTimer is 0 whenever
// no timer is pending, which includes the time a tick is being delivered.
int blinkingPanelCount = 0;
int tickTimer = 0;

bool exists(const String& name) { return access(name.chars(), F_OK) == 0; }
bool readable(const String& name) { return access(name.chars(), R_OK) == 0; }

// The name with its extension, if any, replaced.
String withExtension(const String& name, const char* extension) {
  const std::string text(name.chars());
  const size_t slash = text.find_last_of('/');
  const size_t dot = text.find_last_of('.');
  // A dot counts only after the last slash: "plant.d/pump" has no extension and becomes
  // "plant.d/pump.tvx", while "plant.d/pump.old" loses ".old" first.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return String((hasExtension ? text.substr(0, dot) : text).c_str()) + extension;
}

bool isPointerEvent(const Symbol& reason) {
  return reason == DownGraphic || reason == UpGraphic || reason == MoveDownGraphic || reason == MoveGraphic ||
         reason == DoubleClickGraphic;
}

}  // namespace

GraphicKernel::GraphicKernel() : GraphicKernel(nullptr, 0) {}

GraphicKernel::GraphicKernel(CppWidget* parent, const String& file, int commandHeight)
    : drawPanel_(new CppGraphic(parent != nullptr ? parent : topLevelWidget, "DrawPanel", commandHeight, 1, 1)) {
  init(file);
}

GraphicKernel::GraphicKernel(const String& file, int commandHeight) : GraphicKernel(nullptr, file, commandHeight) {}

GraphicKernel::GraphicKernel(CppWidget* parent, int commandHeight) : GraphicKernel(parent, String(), commandHeight) {}

GraphicKernel::GraphicKernel(std::istream& in, GraphicKernel& where) : Object(in, where) { illegalStreamConstructor(); }
GraphicKernel::GraphicKernel(int* fd, GraphicKernel& where) : Object(fd, where) { illegalBinaryConstructor(); }

// The file is loaded before the events are connected, so the kernel dispatches nothing while the
// panel is still being filled.
void GraphicKernel::init(const String& file) {
  drawPanel_->drawer()->setAnimates(true);
  drawPanel_->world(0, 0, 800, 600);
  if (drawPanel_->deviceRect().width() < kNarrowestView) drawPanel_->resize(400, 300);
  if (file.length() > 0) loadFile(file);
  connectEvents();
}

// The view may have gone with its parent widget; the drawings are the kernel's either way.
GraphicKernel::~GraphicKernel() {
  // Blinking stops first, so that the shared phase no longer holds a callback to this kernel and
  // the tick ends if this was the last blinking panel.
  setBlinking(0);
  const bool viewAlive = validObject(drawPanel_);
  if (viewAlive) disconnectEvents();
  forgetInteraction();
  blinkPhase().value(0);
  clearRegistry();
  if (viewAlive) drawPanel_->deleteAllIcons();
}

// Only drops the pointers and calls nothing on the icons, so reload can use it after the icons are
// deleted.
void GraphicKernel::forgetInteraction() {
  grabbed_ = nullptr;
  keyFocusIcon_ = nullptr;
  traversalDirection_ = 0;
}

void GraphicKernel::storer(std::ostream&) const { illegalStreamStorer(); }
void GraphicKernel::storer(int*) const { illegalMethod("binary storer"); }

// ---- panel contents ----

void GraphicKernel::loadFile(const String& given) {
  String name = given;
  // The .tvx sibling is preferred even when the given file is readable: "pump.old" loads
  // "pump.tvx" if that exists. A given file that exists but cannot be read is kept, so that the
  // error below names it.
  if (!exists(name) || readable(name)) {
    const String panel = withExtension(name, ".tvx");
    if (exists(panel)) name = panel;
  }
  if (!exists(name) || !readable(name))
    ExceptionAction(ASSERTFLD, ERROR_SEVERITY,
                    formatToString("Error in GraphicKernel::loadFile: File %s does not exist", name.chars()).chars(),
                    QOR_ASSERTION_MODULE, __LINE__);
  OrderedCltn* panel = nullptr;
  if (!readPanel(name, panel)) return;
  for (unsigned i = 0; i < panel->size(); ++i) {
    auto* drawing = static_cast<class DrawIcon*>((*panel)[static_cast<int>(i)]);
    registerActiveIcon(drawing);
    drawPanel_->icons()->add(drawing);
  }
  // Only the list is deleted; its drawings now live in the display list, and the active ones in
  // the registry as well.
  delete panel;
  drawPanel_->redraw();
}

// Every element is checked before anything is registered or shown: a file with a bad element
// brings nothing, and what the kernel held stays as it was.
bool GraphicKernel::readPanel(const String& name, OrderedCltn*& panel) {
  // A regular file alone, opened without waiting: a FIFO planted under a diagram's panel name
  // held the start of its run.
  std::unique_ptr<FILE, int (*)(FILE*)> file(openRegularForReading(name.chars(), "r"), &std::fclose);
  // The buffer uses the FILE without closing it. Locals are destroyed in reverse order, so the
  // stream and the buffer are gone before fclose runs.
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer;
  if (file) buffer.reset(new __gnu_cxx::stdio_filebuf<char>(file.get(), std::ios_base::in));
  // Without a file the buffer is null, which puts the stream in the bad state from the start; the
  // in.fail() test below then reports the file.
  std::istream in(buffer.get());
  String error;
  Object* root = tryReadText(error, in, "");
  const bool failed = error.length() > 0;
  if (failed) std::cerr << error.chars() << "\n" << "Read error on the file " << name.chars() << "\n";
  if (in.fail()) std::cerr << "Read error on the file " << name.chars() << "\n";
  if (failed || in.fail()) {
    if (!failed && root != nil) root->destroyDeep();
    return false;
  }
  if (!root->isMemberOf(class_OrderedCltn)) {
    std::cerr << "Bad Object in file " << name.chars() << "\n"
              << "   Expected OrderedCltn, found " << root->className() << "\n";
    if (root != nil) root->destroyDeep();
    return false;
  }
  panel = static_cast<OrderedCltn*>(root);
  for (unsigned i = 0; i < panel->size(); ++i) {
    Object* element = (*panel)[static_cast<int>(i)];
    if (element->isKindOf(class_DrawIcon)) continue;
    std::cerr << "Bad Object in file " << name.chars() << "\n"
              << "   Expected OrderedCltn of DrawIcon, found " << element->className() << "\n";
    // destroyDeep takes the elements along with the list, and the reset keeps a dangling pointer
    // from reaching the caller.
    panel->destroyDeep();
    panel = nullptr;
    return false;
  }
  return true;
}

// The old icons are deleted before the new file is read, so a file that cannot be loaded leaves
// the panel empty. The registry is cleared first because clearRegistry asks each entry's value for
// its class, and that value may be an icon.
void GraphicKernel::reload(const String& name) {
  clearRegistry();
  drawPanel_->deleteAllIcons();
  forgetInteraction();
  loadFile(name);
}

void GraphicKernel::addIcon(class DrawIcon* icon) {
  drawPanel_->icons()->add(icon);
  registerActiveIcon(icon);
}

// The icon leaves the view, the registry and the grab and focus pointers, because the caller may
// delete it afterwards and a pointer kept here would dangle. Losing the focused icon also ends a
// Tab move in progress.
void GraphicKernel::removeIcon(class DrawIcon* icon) {
  drawPanel_->removeIcon(icon);
  unregisterActiveIcon(icon);
  if (icon == grabbed_) grabbed_ = nullptr;
  if (icon == keyFocusIcon_) {
    keyFocusIcon_ = nullptr;
    traversalDirection_ = 0;
  }
}

void GraphicKernel::removeAllIcons() {
  forgetInteraction();
  blinkPhase().value(0);
  drawPanel_->removeAllIcons();
  clearRegistry();
}

void GraphicKernel::deleteAllIcons() {
  forgetInteraction();
  blinkPhase().value(0);
  clearRegistry();
  drawPanel_->deleteAllIcons();
}

// ---- registry ----

void GraphicKernel::registerActiveIcon(class DrawIcon* drawing) {
  if (!drawing->isKindOf(class_ActiveIcon)) return;
  auto* icon = static_cast<ActiveIcon*>(drawing);
  Object* entry = registry_.assocAt(icon->name());
  if (entry == nil) {
    // The key is a String of its own on the heap; unregisterActiveIcon or clearRegistry deletes it
    // with the entry.
    registry_.addAssoc(new String(icon->name()), icon);
    return;
  }
  auto* assoc = static_cast<LookupKey*>(entry);
  Object* value = assoc->value();
  if (value->isMemberOf(class_OrderedCltn)) {
    static_cast<OrderedCltn*>(value)->add(icon);
    return;
  }
  // The second icon of a name turns the entry into a list in order of registration: with "Pump"
  // held by one icon, a second gives a list of two, and a third is appended by the branch above.
  // The class of the value is what tells the two forms apart everywhere else.
  auto* all = new OrderedCltn(16);
  all->add(value);
  all->add(icon);
  assoc->value(all);
}

// An entry that became a list stays, even when empty; a single entry goes with its key when it
// holds this very icon.
void GraphicKernel::unregisterActiveIcon(class DrawIcon* drawing) {
  if (!drawing->isKindOf(class_ActiveIcon)) return;
  auto* icon = static_cast<ActiveIcon*>(drawing);
  Object* entry = registry_.assocAt(icon->name());
  if (entry == nil) return;
  Object* value = static_cast<LookupKey*>(entry)->value();
  if (value->isMemberOf(class_OrderedCltn)) {
    auto& all = *static_cast<OrderedCltn*>(value);
    for (unsigned i = 0; i < all.size(); ++i)
      if (all[static_cast<int>(i)] == icon) {
        all.removeAtIndex(static_cast<int>(i));
        break;
      }
    return;
  }
  // The entry belongs to another icon of the same name and must stay.
  if (value != icon) return;
  registry_.removeKey(icon->name());
  delete static_cast<LookupKey*>(entry)->key();
  delete entry;
}

// The entries are gathered first, so that the dictionary is not changed while the iterator walks
// it. The lists and keys come from registerActiveIcon and are deleted here; the icons are left
// alone.
void GraphicKernel::clearRegistry() {
  std::vector<Object*> entries;
  Iterator it(registry_);
  while (Object* entry = it.next()) entries.push_back(entry);
  for (Object* entry : entries) {
    registry_.remove(*entry);
    auto* assoc = static_cast<LookupKey*>(entry);
    if (assoc->value()->isMemberOf(class_OrderedCltn)) delete assoc->value();
    delete assoc->key();
    delete assoc;
  }
}

// An entry whose list has become empty answers null without an error, even when quiet is 0.
ActiveIcon* GraphicKernel::getActiveIconAt(const String& name, int quiet) {
  Object* entry = registry_.assocAt(name);
  if (entry == nil) {
    if (!quiet) ExceptionAction(OBNOTFOUND, ERROR_SEVERITY, "GraphicKernel", "getActiveIconAt", name.chars());
    return nullptr;
  }
  Object* value = static_cast<LookupKey*>(entry)->value();
  if (!value->isMemberOf(class_OrderedCltn)) return static_cast<ActiveIcon*>(value);
  auto& all = *static_cast<OrderedCltn*>(value);
  return all.size() > 0 ? static_cast<ActiveIcon*>(all[0]) : nullptr;
}

// A name whose list has become empty is no error here: retCltn just stays empty.
OrderedCltn& GraphicKernel::getActiveIconsAt(const String& name, OrderedCltn& retCltn) {
  QOR_ASSERT_TEXT(retCltn.size() == 0, "retCltn.isEmpty()");
  Object* entry = registry_.assocAt(name);
  if (entry == nil) ExceptionAction(OBNOTFOUND, ERROR_SEVERITY, "GraphicKernel", "getActiveIconsAt", name.chars());
  Object* value = static_cast<LookupKey*>(entry)->value();
  if (!value->isMemberOf(class_OrderedCltn)) {
    retCltn.add(value);
    return retCltn;
  }
  auto& all = *static_cast<OrderedCltn*>(value);
  for (unsigned i = 0; i < all.size(); ++i) retCltn.add(all[static_cast<int>(i)]);
  return retCltn;
}

// True also for a name whose list has become empty, since that entry stays.
int GraphicKernel::includesActiveIcon(const String& name) const { return registry_.assocAt(name) != nil; }

OrderedCltn GraphicKernel::activeIcons() const {
  OrderedCltn icons(16);
  Iterator it(registry_);
  while (Object* entry = it.next()) {
    Object* value = static_cast<LookupKey*>(entry)->value();
    if (!value->isMemberOf(class_OrderedCltn)) {
      icons.add(value);
      continue;
    }
    auto& all = *static_cast<OrderedCltn*>(value);
    for (unsigned i = 0; i < all.size(); ++i) icons.add(all[static_cast<int>(i)]);
  }
  return icons;
}

// ---- events ----

void GraphicKernel::connectEvents() {
  drawPanel_->addCallback(AnyCback, static_cast<CbackMemberFn>(&GraphicKernel::dispatchGraphicEvent), this, nil);
}

// The reason, method and object have to be the same as in connectEvents for the callback to be
// found.
void GraphicKernel::disconnectEvents() {
  drawPanel_->removeCallback(AnyCback, static_cast<CbackMemberFn>(&GraphicKernel::dispatchGraphicEvent), this, nil);
}

void GraphicKernel::setFocusIcon(DynamicIcon* icon) {
  if (keyFocusIcon_ != nullptr) keyFocusIcon_->setFocus(0);
  keyFocusIcon_ = static_cast<DynamicIcon*>(castPnt(class_DynamicIcon, icon, QOR_CAST_SOURCE, __LINE__));
  keyFocusIcon_->setFocus(1);
}

void GraphicKernel::clearFocusIcon() {
  if (keyFocusIcon_ != nullptr) keyFocusIcon_->setFocus(0);
  keyFocusIcon_ = nullptr;
}

// A handler may delete the kernel: nothing of it is touched after a callback unless it lives.
int GraphicKernel::dispatchGraphicEvent(Cback& cb) {
  QOR_ASSERT_TEXT(cb.owner() == drawPanel_, "cb.owner() == drawPanel");
  const Symbol& reason = cb.reason();
  int handled = 0;
  int deferred = 0;
  if (reason == KeyPressGraphic || reason == KeyReleaseGraphic) {
    QOR_ASSERT(validObject(cb.callData()));
    handled = dispatchKey(cb, *static_cast<const GraphicEventData*>(cb.callData()));
  } else if (isPointerEvent(reason)) {
    handled = dispatchPointer(cb, deferred);
  } else if (reason == FocusInGraphic) {
    // While a Tab move is marked, the icon already has its focus from dispatchKey, so this event
    // only clears the mark.
    if (traversalDirection_ != 0) {
      traversalDirection_ = 0;
      return 0;
    }
    if (keyFocusIcon_ != nullptr) keyFocusIcon_->setFocus(1);
    handled = 1;
  } else if (reason == FocusOutGraphic) {
    // A focus loss during a Tab move is passed over, so that the icon just focused by dispatchKey
    // keeps its focus.
    if (traversalDirection_ == 0 && keyFocusIcon_ != nullptr) {
      keyFocusIcon_->setFocus(0);
      handled = 1;
    }
  }
  if (handled && validObject(this)) drawPanel_->redraw(deferred, nullptr);
  return 0;
}

int GraphicKernel::dispatchKey(Cback& cb, const GraphicEventData& event) {
  OrderedCltn& icons = *drawPanel_->icons();
  // The router works on a local copy. A value that differs from keyFocusIcon_ afterwards is a
  // request to move the focus, carried out through setFocusIcon so that both icons are told.
  DynamicIcon* focus = keyFocusIcon_;
  int handled = DynamicIcon::routeKeyEvent(&cb, icons, focus, 0, 0);
  if (!validObject(this) || focus == nullptr || focus == keyFocusIcon_) return handled;
  if (cb.reason() == KeyReleaseGraphic) {
    setFocusIcon(focus);
    notifyCallbacks(DynamicIconFocusIn, focus);
    return 1;
  }
  // Tab: leaving the range traversed so far at its far end lets the focus go out of the panel.
  const int i = icons.indexOf(*focus);
  const bool backward = (event.modifiers & kShiftModifier) != 0;
  // Going forward, meeting the lowest index again means the tour has wrapped: moving through 2, 3
  // and 4 widens the range to 2..4, and the next Tab gives 2, which clears the focus. Going
  // backward, the highest index plays that part.
  if (i == (backward ? highestTraversal_ : lowestTraversal_)) {
    clearFocusIcon();
  } else {
    setFocusIcon(focus);
    traversalDirection_ = backward ? -1 : 1;
  }
  // Widened only after the test. On a first Tab to index 2 the lowest is still INT_MAX, so the
  // focus is set; updated earlier it would already be 2, and that first Tab would leave the panel.
  lowestTraversal_ = std::min(lowestTraversal_, i);
  highestTraversal_ = std::max(highestTraversal_, i);
  return 1;
}

// The router gets grabbed_ itself and may change the grab, while the focus goes as a copy to be
// compared. The icon grabbed before is remembered because the release may have cleared grabbed_ by
// the time DynamicIconSelected is sent.
int GraphicKernel::dispatchPointer(Cback& cb, int& deferred) {
  DynamicIcon* grabbedBefore = grabbed_;
  DynamicIcon* focus = keyFocusIcon_;
  const Symbol& reason = cb.reason();
  int handled = DynamicIcon::routePointerEvent(&cb, *drawPanel_->icons(), grabbed_, focus, 0, 0);
  if (!validObject(this)) return 0;
  if (focus != nullptr && focus != keyFocusIcon_) {
    setFocusIcon(focus);
    notifyCallbacks(DynamicIconFocusIn, focus);
    if (!validObject(this)) return 0;
    // A listener of DynamicIconFocusIn must not move the focus on to another icon, or this
    // assertion fails.
    QOR_ASSERT_TEXT(focus == keyFocusIcon_, "focusRequestIcon == keyFocusIcon");
    handled = 1;
    // Moves can follow each other quickly, so a focus change caused by one asks for a deferred
    // redraw; other pointer events do not.
    if (reason == MoveDownGraphic || reason == MoveGraphic) deferred = 1;
  }
  if (grabbedBefore != nullptr && reason == UpGraphic) notifyCallbacks(DynamicIconSelected, grabbedBefore);
  return handled;
}

// ---- blinking ----

Integer& GraphicKernel::blinkPhase() {
  // Allocated once and never deleted, so that kernels destroyed at program exit can still detach
  // from it.
  static Integer* phase = new Integer(0);
  return *phase;
}

int GraphicKernel::blinkingPanels() { return blinkingPanelCount; }

// Repeating the current state does nothing, which keeps the count exact. With two panels, the
// first takes the count from 0 to 1 and starts the tick, and the second only adds its callback;
// the tick stops when the second of them is switched off and the count is 0 again.
void GraphicKernel::setBlinking(int on) {
  if (on && !blinking_) {
    blinking_ = 1;
    blinkPhase().addCallback(KernelBlinkEvent, static_cast<CbackMemberFn>(&GraphicKernel::blinkEvent), this, nil);
    if (blinkingPanelCount == 0) {
      blinkPhase().addCallback(XTimeOut, blinkTick, nil);
      tickTimer = addXTimeOut(kBlinkMs, &blinkPhase());
    }
    ++blinkingPanelCount;
  } else if (!on && blinking_) {
    blinking_ = 0;
    blinkPhase().removeCallback(KernelBlinkEvent, static_cast<CbackMemberFn>(&GraphicKernel::blinkEvent), this, nil);
    if (--blinkingPanelCount == 0) {
      blinkPhase().removeCallback(XTimeOut, blinkTick, nil);
      // During the delivery of a tick tickTimer is 0 and there is nothing to cancel; blinkTick
      // then finds the count at 0 and sets no new timer.
      if (tickTimer != 0) removeXTimeOut(tickTimer);
      tickTimer = 0;
    }
  }
}

// The phase alternates between 0 and 1, so a full blink takes two ticks. The phase and SolidActive
// advance before KernelBlinkEvent is sent, so that the panels redraw in the new state. The timer
// is set anew after each tick.
int GraphicKernel::blinkTick(Cback&) {
  Integer& phase = blinkPhase();
  phase.value(phase.value() == 0 ? 1 : 0);
  tickTimer = 0;  // fired: its identifier may be given to another timer
  SolidActive::advanceBlinkPhase(phase.value());
  phase.notifyCallbacks(KernelBlinkEvent, nil);
  if (blinkingPanelCount > 0) tickTimer = addXTimeOut(kBlinkMs, &phase);
  return 0;
}

int GraphicKernel::blinkEvent(Cback&) {
  drawPanel_->redraw();
  return 0;
}

// ---- view ----

void GraphicKernel::redraw(int deferred) { drawPanel_->redraw(deferred, nullptr); }
void GraphicKernel::resize(int width, int height) { drawPanel_->resize(width, height); }
CppWidget* GraphicKernel::topLevel() const { return drawPanel_->topLevelOf(); }
FloatRect GraphicKernel::world() const { return drawPanel_->world(); }
void GraphicKernel::world(double x, double y, double width, double height) { drawPanel_->world(x, y, width, height); }
