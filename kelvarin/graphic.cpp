// CppGraphic: building the view and its bars, mapping the visible world, the display list and its
// region repaints, and the view's events in world units.
#include "kelvarin/graphic.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawarea1b.h"
#include "kelvarin/drawer.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/framebox.h"
#include "kelvarin/inkarea.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/text.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/orderedc.h"
#include "zun/point.h"
#include "zun/str.h"
#include "zun/translcoord.h"

// Maps the part of a world rectangle chosen by two optional bars onto a drawing view, and paints a
// list of objects through that mapping. A change goes to the bar or the world first, the mapping
// is then computed from both, and a repaint, where one is asked for, comes last. Deferred repaints
// invalidate the view and return through onExpose into drawList, while single objects go through
// repaintArea or straight to the view. These paths share one drawer and one ink cache, so a
// changed object must be forgotten by the cache before it is measured again.
QOR_DEFINE_CLASS(CppGraphic, CppForm, 1, QOR_READERS(CppGraphic), nullptr)

const Symbol DownGraphic("DownGraphic");
const Symbol UpGraphic("UpGraphic");
const Symbol MoveGraphic("MoveGraphic");
const Symbol MoveDownGraphic("MoveDownGraphic");
const Symbol DoubleClickGraphic("DoubleClickGraphic");
const Symbol KeyPressGraphic("KeyPressGraphic");
const Symbol KeyReleaseGraphic("KeyReleaseGraphic");
const Symbol FocusInGraphic("FocusInGraphic");
const Symbol FocusOutGraphic("FocusOutGraphic");

namespace {

constexpr int kDefaultThickness = 15;
// Below this thickness the corner button's blank label needs the small font to fit.
constexpr int kSmallFontBelow = 20;
// What a view sized before the first layout leaves for the bars.
constexpr int kBarsRoom = 20;
// A JumpThumb step of this size, in either direction, is a page; onScroll treats other sizes as
// lines.
constexpr int kPageStep = 10;

// A view event and the graphic's event it becomes.
struct ForwardedEvent {
  // Addresses, not copies: building the tables reads no symbol's value, and the values are
  // compared only when an event arrives.
  const Symbol* viewEvent;
  const Symbol* graphicEvent;
};

// "DrawMouseMove" comes last: disableMouseMove removes it alone.
const ForwardedEvent kPointerAndKeyEvents[] = {
    {&DrawButtonDown, &DownGraphic}, {&DrawButtonUp, &UpGraphic},         {&DrawMoveDown, &MoveDownGraphic},
    {&DrawButtonDblClk, &DoubleClickGraphic}, {&DrawKeyDown, &KeyPressGraphic}, {&DrawKeyUp, &KeyReleaseGraphic},
    {&DrawMouseMove, &MoveGraphic}};
const ForwardedEvent kFocusEvents[] = {{&FocusInCback, &FocusInGraphic}, {&FocusOutCback, &FocusOutGraphic}};
const Symbol* const kScrollEvents[] = {&JumpThumb, &MoveThumb, &EndMoveThumb};

// The table's length is deduced, so one lookup serves both tables. Symbols are compared by value,
// and the answer refers to a symbol that outlives the call.
template <size_t N>
const Symbol& graphicEventOf(const ForwardedEvent (&table)[N], const Symbol& viewEvent) {
  for (const ForwardedEvent& e : table)
    if (*e.viewEvent == viewEvent) return *e.graphicEvent;
  QOR_ASSERT_TEXT(0, "a view event the graphic forwards");
  return *table[0].graphicEvent;
}

// The list hands out plain Objects. The type is written "class DrawIcon" because the Win32 API has
// a function of the same name, which would otherwise hide it.
class DrawIcon* iconIn(Object* element) {
  return static_cast<class DrawIcon*>(castPnt(class_DrawIcon, element, QOR_CAST_SOURCE, __LINE__));
}

}  // namespace

CppGraphic::CppGraphic(CppWidget* parent, const char* name, int commandHeight, int managed, int doubleBuffered)
    : CppForm(parent, name, managed) {
  frame_ = new FrameBox(this, "GraphicFrame", 1);
  frame_->setShadowIn();
  if (doubleBuffered)
    view_ = new DrawArea(frame_, "GraphicView", 1);
  else
    view_ = new DrawArea1Buffer(frame_, "GraphicView", 1);
  view_->updateMapping();
  // No bar exists yet, so the whole world is mapped; buildBars starts its bars at 0 and 1, which
  // agrees with this.
  view_->translCoord()->world(world_);
  addViewCallbacks();
  // Without bars the frame is tied to the form on all four sides and fills it.
  if (commandHeight <= 0) {
    attachHoriz(this, frame_, 0);
    attachHoriz(frame_, this, 0);
    attachVert(this, frame_, 0);
    attachVert(frame_, this, 0);
  } else {
    buildBars(commandHeight == 1 ? kDefaultThickness : commandHeight);
  }
  drawer_ = new WindowDrawer(view_);
  icons_ = new OrderedCltn(16);
}

CppGraphic::CppGraphic() : CppForm(Unrealized{}) { illegalMethod("creator"); }

// Needs frame_ and view_: the bars take their first length from the view, and the frame is
// attached to them. With a thickness of 15 the frame ends 15 pixels before the form's right and
// bottom edges, the bars fill those two strips, and the button takes the 15 by 15 corner where
// they meet.
void CppGraphic::buildBars(int thickness) {
  command_ = new CppCommand(this, "GraphicCommand", 1);
  command_->setLabel(" ");
  if (thickness < kSmallFontBelow) command_->setSmallFont(0);
  command_->resize(thickness, thickness);
  vertical_ = new CppScrollbar(this, 1, "GraphicVert", 1);
  vertical_->resize(thickness, view_->height());
  horizontal_ = new CppScrollbar(this, 0, "GraphicHoriz", 1);
  horizontal_->resize(view_->width(), thickness);
  for (CppScrollbar* bar : {vertical_, horizontal_}) {
    bar->setValues(0, 1);
    // The three reasons share one handler, which tells a jump from a drag by the reason.
    for (const Symbol* reason : kScrollEvents) addCallbackOn(bar, *reason, &CppGraphic::onScroll, nil);
  }
  attachHoriz(this, frame_, 0);
  attachVert(this, frame_, 0);
  attachHoriz(frame_, this, thickness);
  attachVert(frame_, this, thickness);

  attachVert(this, vertical_, 0);
  attachVert(vertical_, this, thickness);
  attachHoriz(frame_, vertical_, 0);
  attachHoriz(vertical_, this, 0);

  attachHoriz(this, horizontal_, 0);
  attachHoriz(horizontal_, this, thickness);
  attachVert(frame_, horizontal_, 0);
  attachVert(horizontal_, this, 0);

  attachHoriz(horizontal_, command_, 0);
  attachHoriz(command_, this, 0);
  attachVert(vertical_, command_, 0);
  attachVert(command_, this, 0);
}

// Pointers are tested because the parentless constructor sets none of them, and a graphic without
// bars has none to unhook. The view and the bars are children, so only their callbacks are removed
// here; the drawer and the list are owned and deleted.
CppGraphic::~CppGraphic() {
  if (view_) {
    for (const ForwardedEvent& e : kPointerAndKeyEvents) view_->removeCallbacks(*e.viewEvent, this);
    for (const ForwardedEvent& e : kFocusEvents) view_->removeCallbacks(*e.viewEvent, this);
    view_->removeCallbacks(DrawExpose, this);
  }
  for (CppScrollbar* bar : {vertical_, horizontal_})
    if (bar)
      for (const Symbol* reason : kScrollEvents) bar->removeCallbacks(*reason, this);
  delete drawer_;
  delete icons_;
}

// The destructor walks the same tables, so an event added to one of them is both hooked and
// unhooked. Expose stands outside the tables because it is handled here and not passed on.
void CppGraphic::addViewCallbacks() {
  for (const ForwardedEvent& e : kPointerAndKeyEvents)
    addCallbackOn(view_, *e.viewEvent, &CppGraphic::onPointerOrKey, nil);
  for (const ForwardedEvent& e : kFocusEvents) addCallbackOn(view_, *e.viewEvent, &CppGraphic::onFocus, nil);
  addCallbackOn(view_, DrawExpose, &CppGraphic::onExpose, nil);
}

// ---- layout ----

void CppGraphic::manage() {
  // The form goes first, so that the mapping is taken from the size the view has afterwards.
  CppForm::manage();
  view_->updateMapping();
}

void CppGraphic::resize(int width, int height) {
  CppForm::resize(width, height);
  // Until the form is managed the view gets its size here. With bars, 300 by 200 gives a view of
  // 280 by 180, a vertical bar 180 high and a horizontal bar 280 wide, each keeping its thickness;
  // without bars the view takes the full 300 by 200.
  if (!isManaged()) {
    if (horizontal_) {
      view_->resize(width - kBarsRoom, height - kBarsRoom);
      vertical_->resize(vertical_->width(), height - kBarsRoom);
      horizontal_->resize(width - kBarsRoom, horizontal_->height());
    } else {
      view_->resize(width, height);
    }
  }
  view_->updateMapping();
}

void CppGraphic::setViewWidth(int width) {
  view_->resize(width, view_->height());
  if (horizontal_) horizontal_->resize(width, horizontal_->height());
  view_->updateMapping();
}

void CppGraphic::setViewHeight(int height) {
  view_->resize(view_->width(), height);
  if (vertical_) vertical_->resize(vertical_->width(), height);
  view_->updateMapping();
}

void CppGraphic::setViewSize(int width, int height) {
  setViewWidth(width);
  setViewHeight(height);
}

// Fractions of a pixel are cut off, not rounded: a width of 199.9 becomes 199.
void CppGraphic::setViewSize(const FloatRect& r) {
  setViewSize(static_cast<int>(r.width()), static_cast<int>(r.height()));
}

int CppGraphic::processChildKey(CppWidget* c, int virtualKey, int isKeyUp) {
  // Only the release of Tab moves the focus; its press goes to the parent unchanged.
  if (virtualKey == VK_TAB && isKeyUp) {
    // GetKeyState sets the high bit of a held key, which makes the result negative.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (horizontal_ && vertical_ && command_) {
      CppWidget* target = nullptr;
      // The frame counts as the view, since the view lies inside it. Forward the order is view,
      // horizontal bar, vertical bar, button; Shift reverses it.
      const bool fromView = c == frame_ || c == view_;
      if (c == horizontal_)
        target = shift ? static_cast<CppWidget*>(view_) : vertical_;
      else if (c == vertical_)
        target = shift ? static_cast<CppWidget*>(horizontal_) : command_;
      else if (fromView && !shift)
        target = horizontal_;
      else if (c == command_ && shift)
        target = vertical_;
      if (target) {
        focusChild(target);
        return 1;
      }
    }
    // Tab past the button, or Shift+Tab before the view, has no target here; it goes to the parent
    // as an arrow key, so that the parent can move on to a neighbour.
    virtualKey = shift ? VK_UP : VK_DOWN;
  }
  return forwardKeyToParent(virtualKey, isKeyUp);
}

// ---- world and scrolling ----

void CppGraphic::world(double x, double y, double width, double height) { world(FloatRect(x, y, width, height)); }

void CppGraphic::world(const FloatRect& r) {
  world_ = r;
  mapHorizontal();
  mapVertical();
}

void CppGraphic::setWorldX(double x) {
  world_.x(x);
  double position, fraction;
  horizontalScroll(position, fraction);
  // This form of worldX moves only the start of the visible part, where mapHorizontal also sets
  // its width. For a world from 0 to 200 whose x becomes 100 the width is then 100, and a bar at
  // 0.25 starts the view at 125.
  view_->translCoord()->worldX(world_.rawOrigin().x() + world_.width() * position);
}

void CppGraphic::setWorldY(double y) {
  world_.y(y);
  double position, fraction;
  verticalScroll(position, fraction);
  view_->translCoord()->worldY(world_.rawOrigin().y() + world_.height() * position);
}

void CppGraphic::setWorldWidth(double width) {
  world_.width(width);
  mapHorizontal();
}

void CppGraphic::setWorldHeight(double height) {
  world_.height(height);
  mapVertical();
}

// The bar's fractions are turned into world units. A world starting at 0 and 200 wide, with
// position 0.25 and fraction 0.5, shows 100 units starting at 50. The bar is read at each call, so
// it must hold its new values before this runs.
void CppGraphic::mapHorizontal() {
  double position, fraction;
  horizontalScroll(position, fraction);
  view_->translCoord()->worldX(world_.rawOrigin().x() + world_.width() * position, world_.width() * fraction);
}

void CppGraphic::mapVertical() {
  double position, fraction;
  verticalScroll(position, fraction);
  view_->translCoord()->worldY(world_.rawOrigin().y() + world_.height() * position, world_.height() * fraction);
}

void CppGraphic::horizontalScroll(double& position, double& fraction) {
  // These defaults stand when there is no bar: the view then shows the whole world.
  position = 0;
  fraction = 1;
  if (horizontal_) horizontal_->getValues(position, fraction);
}

void CppGraphic::verticalScroll(double& position, double& fraction) {
  position = 0;
  fraction = 1;
  if (vertical_) vertical_->getValues(position, fraction);
}

void CppGraphic::setHorizontalScroll(double position, double fraction, int redrawNow) {
  if (!horizontal_) return;
  horizontal_->setValues(position, fraction);
  // The bar is read back instead of using the arguments, so the view cannot disagree with values
  // the bar has clamped.
  mapHorizontal();
  // Despite the parameter's name the repaint is deferred: redraw() without arguments only
  // invalidates the view.
  if (redrawNow) redraw();
}

void CppGraphic::setVerticalScroll(double position, double fraction, int redrawNow) {
  if (!vertical_) return;
  vertical_->setValues(position, fraction);
  mapVertical();
  if (redrawNow) redraw();
}

int CppGraphic::lineScrollDivisor(int divisor) {
  const int old = lineDivisor_;
  // Zero is only a question and is not stored, since onScroll divides by this value.
  if (divisor != 0) lineDivisor_ = divisor;
  return old;
}

int CppGraphic::pageScrollDivisor(int divisor) {
  const int old = pageDivisor_;
  if (divisor != 0) pageDivisor_ = divisor;
  return old;
}

// For a jump the bar has not moved yet: the handler computes the new position and sets it. For the
// thumb events the bar's position is already the one to show.
int CppGraphic::onScroll(Cback& cb) {
  CppScrollbar* bar = QOR_CAST(CppScrollbar, cb.owner());
  double p = bar->position();
  if (cb.reason() == JumpThumb) {
    const int step = QOR_CAST(Integer, cb.callData())->value();
    // With the default divisors a step of 10 moves the bar by 0.1 and a step of -1 by -0.01. The
    // cast to double keeps the division from dropping the fraction.
    if (std::abs(step) == kPageStep)
      p += (step / static_cast<double>(kPageStep)) / pageDivisor_;
    else
      p += step / static_cast<double>(lineDivisor_);
    bar->setPosition(p);
    // Read back, because the bar may keep another value than the one asked for, as at its ends.
    p = bar->position();
  }
  TranslCoord* mapping = view_->translCoord();
  // A copy, taken before the mapping moves, so that an event which leaves the view where it was
  // causes no repaint.
  const FloatRect before = mapping->world();
  if (bar == vertical_)
    mapping->worldY(world_.rawOrigin().y() + world_.height() * p);
  else
    mapping->worldX(world_.rawOrigin().x() + world_.width() * p);
  // The objects stay as they were: the repaint draws what the moved view shows.
  if (mapping->world() != before) view_->invalidate();
  return 0;
}

// ---- coordinates ----

FloatRect CppGraphic::deviceRect() const { return view_->translCoord()->absolute(); }

Point CppGraphic::worldToDevice(const FloatPoint& p) const {
  int x, y;
  worldToDevice(p, x, y);
  return Point(x, y);
}

void CppGraphic::worldToDevice(const FloatPoint& p, int& x, int& y) const {
  const TranslCoord* mapping = view_->translCoord();
  x = mapping->absX(p.x());
  y = mapping->absY(p.y());
}

// ---- display list ----

class DrawIcon* CppGraphic::addIcon(class DrawIcon* icon) {
  icons_->add(icon);
  drawIcon(icon);
  return icon;
}

class DrawIcon* CppGraphic::removeIcon(class DrawIcon* icon) {
  class DrawIcon* removed = iconIn(icons_->remove(*icon));
  eraseIcon(removed);
  return removed;
}

// Asks for no repaint, so the view goes on showing the objects until it is next drawn.
void CppGraphic::removeAllIcons() { icons_->empty(); }

void CppGraphic::deleteAllIcons() {
  // The list is emptied first, so nothing reaches a deleted element through it.
  std::vector<Object*> doomed;
  for (unsigned i = 0; i < icons_->size(); ++i) doomed.push_back(icons_->atIndex(static_cast<int>(i)));
  icons_->empty();
  for (Object* icon : doomed) delete icon;
}

// An object drawn or erased alone has mostly just changed.
void CppGraphic::drawIcon(class DrawIcon* icon) {
  ink_.forget(icon);
  view_->drawIcon(icon, drawer_);
}

void CppGraphic::eraseIcon(class DrawIcon* icon) {
  ink_.forget(icon);
  view_->eraseIcon(icon, drawer_);
}

void CppGraphic::redrawIcon(class DrawIcon* icon) { repaintArea(icon, true); }

void CppGraphic::hideIcon(class DrawIcon* icon) { repaintArea(icon, false); }

// The area is measured where the object stands now. An object about to move is therefore hidden
// first, then changed, then redrawn; changed first, it would leave its old picture behind.
void CppGraphic::repaintArea(class DrawIcon* icon, bool keep) {
  const TranslCoord& mapping = *view_->translCoord();
  // The object changed since it was measured, or is about to change where it is hidden.
  ink_.forget(icon);
  const RECT area = inkArea(*icon, mapping, drawer_);
  // Zero means that no pass was opened, so there is none to end.
  if (!view_->beginAreaDraw(area)) return;
  // As in a full pass, an object that fails to draw must not leave the pass open.
  try {
    // A listed object always meets its own, non-empty area.
    bool listed = false;
    // Answers positions in the list, found with the same mapping and drawer that measured the
    // area.
    for (unsigned position : ink_.meeting(*icons_, area, mapping, drawer_)) {
      class DrawIcon* member = iconIn(icons_->atIndex(static_cast<int>(position)));
      listed = listed || member == icon;
      // Compared by identity, so an object listed twice is left out at both places.
      if (member == icon && !keep) continue;
      member->draw(drawer_);
    }
    // An object outside the list was not met above, so it is drawn last, on top of the others.
    if (keep && !listed) icon->draw(drawer_);
  } catch (...) {
    view_->endDraw(1);
    throw;
  }
  view_->endDraw(1);
}

Object* CppGraphic::iconAt(const FloatPoint& p) const {
  // The list runs in drawing order, so where two objects overlap the earlier one, painted
  // underneath, is answered.
  for (unsigned i = 0; i < icons_->size(); ++i) {
    class DrawIcon* icon = iconIn(icons_->atIndex(static_cast<int>(i)));
    if (icon->contains(p.x(), p.y())) return icon;
  }
  return nil;
}

// ---- drawing ----

void CppGraphic::redraw(int deferred, HDC hdc) {
  // Set on both paths: a deferred redraw leaves the flag for the drawList that the expose will
  // run, and it stays set while redraws on expose are suspended.
  objectsMayHaveChanged_ = true;
  // A DC passed in is drawn into at once even when deferred is set, because the later expose draws
  // into the view.
  if (deferred && !hdc)
    view_->invalidate();
  else
    drawList(hdc, 1);
}

void CppGraphic::redrawNoErase(int deferred, HDC hdc) {
  objectsMayHaveChanged_ = true;
  // A deferred call is the same as in redraw: the expose that follows erases. Only drawing at once
  // leaves the background alone.
  if (deferred && !hdc)
    view_->invalidate();
  else
    drawList(hdc, 0);
}

// Runs one pass over the list, for the view or an outside DC. Stale measures are dropped before
// anything is measured, and the flag is cleared so that later exposes can reuse what this pass
// measures.
void CppGraphic::drawList(HDC hdc, int erase) {
  // Objects changed without a repaint of their own are shown anew after a redraw was asked for:
  // their areas may have moved. Those of this library's drawing classes reported their changes.
  if (objectsMayHaveChanged_) {
    ink_.forgetUnreported();
    objectsMayHaveChanged_ = false;
  }
  const int opened = view_->beginDraw(hdc, erase);
  // An object that fails to draw must not leave the pass open: the next one would refuse to start.
  try {
    // An outside DC gets the whole list, since the view's client area says nothing about what fits
    // there.
    if (hdc != nullptr) {
      for (unsigned i = 0; i < icons_->size(); ++i) iconIn(icons_->atIndex(static_cast<int>(i)))->draw(drawer_);
    } else {
      // The view's own pass draws the objects whose ink reaches into the view, in list order.
      RECT shown{};
      GetClientRect(view_->getHWnd(), &shown);
      for (unsigned position : ink_.meeting(*icons_, shown, *view_->translCoord(), drawer_))
        iconIn(icons_->atIndex(static_cast<int>(position)))->draw(drawer_);
    }
  } catch (...) {
    // Only a pass that beginDraw reported as opened is ended, here and on the normal way out.
    if (opened) view_->endDraw(1);
    throw;
  }
  if (opened) view_->endDraw(1);
}

// Takes the same handler and argument that addViewCallbacks registered. The table keeps its entry,
// so the event is translated again once enabled.
void CppGraphic::disableMouseMove() { removeCallbackOn(view_, DrawMouseMove, &CppGraphic::onPointerOrKey, nil); }

void CppGraphic::enableMouseMove() {
  // Removing first keeps the handler from being registered twice when moves are already enabled.
  disableMouseMove();
  addCallbackOn(view_, DrawMouseMove, &CppGraphic::onPointerOrKey, nil);
}

// ---- the view's events ----

int CppGraphic::onPointerOrKey(Cback& cb) {
  const DrawAreaEventData& pixel = *static_cast<DrawAreaEventData*>(cb.callData());
  const TranslCoord* mapping = view_->translCoord();
  // Converted through the mapping of this moment, so scrolling and zooming are taken into account;
  // the event keeps only float precision.
  event_.x = static_cast<float>(mapping->worldXOf(pixel.x));
  event_.y = static_cast<float>(mapping->worldYOf(pixel.y));
  event_.button = pixel.button;
  event_.modifiers = pixel.modifiers;
  notifyCallbacks(graphicEventOf(kPointerAndKeyEvents, cb.reason()), &event_);
  return 0;
}

int CppGraphic::onFocus(Cback& cb) {
  // Focus events have a table of their own and pass no data, so event_ keeps the last pointer or
  // key values.
  notifyCallbacks(graphicEventOf(kFocusEvents, cb.reason()), nullptr);
  return 0;
}

// Only what was uncovered or moved into view needs drawing: the objects are as last drawn, or as
// the redraw asked for since will show them.
int CppGraphic::onExpose(Cback&) {
  // Done even while redraws are suspended, so that coordinates still follow the view's size.
  view_->updateMapping();
  if (redrawOnExpose_) drawList(nullptr, 1);
  return 0;
}
