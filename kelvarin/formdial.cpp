// FormDialog: construction around the form, the button row, sizing and placing, showing and the
// modal run.
#include "kelvarin/formdial.h"

#include <algorithm>

#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/framebox.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/str.h"

// Builds and runs a dialog made of two nested windows: an outer dialog window, kept in
// dialogWindow_, and a form inside it that holds the widgets. Attachment and child calls are
// handed to the form, while sizing, placing, showing and the title act on the outer window. Button
// presses and the Escape and Enter keys turn into the dialog's own Ok, Cancel and Help
// notifications, and a modal run ends on the first two. manage has to settle size and position
// before the dialog is shown, so each way of opening it calls manage first.
QOR_DEFINE_CLASS(FormDialog, CppDialog, 1, QOR_READERS(FormDialog), nullptr)

namespace {

// With SWP_NOZORDER the null window passed as insert-after is ignored. SWP_NOREDRAW leaves
// repainting to the caller, which is why relayout invalidates and updates the window itself.
constexpr UINT kPlaceFlags = SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;

// Moves the window's top-left corner so that the window lies on the screen; a window larger than
// the screen keeps its caption on it.
POINT onScreen(POINT at, int width, int height) {
  // On a screen 1920 wide, a dialog 400 wide asked for at x 1700 moves to 1520. One 2000 wide
  // would get -80 from the inner min, and the outer max makes that 0, so the left and top edges
  // win.
  at.x = std::max(0, std::min(at.x, static_cast<LONG>(GetSystemMetrics(SM_CXSCREEN) - width)));
  at.y = std::max(0, std::min(at.y, static_cast<LONG>(GetSystemMetrics(SM_CYSCREEN) - height)));
  return at;
}

// A dialog that would cover the menu bar of the window it belongs to goes below the bar, as far as
// the screen allows: without a window manager nothing else moves it off the menus.
POINT clearOfMenuBar(HWND owner, POINT at, int width, int height) {
  // A hidden or minimized owner shows no menu bar that could be covered, so the position stays as
  // it is.
  if (!owner || !GetMenu(owner) || !IsWindowVisible(owner) || IsIconic(owner)) return at;
  RECT window{};
  GetWindowRect(owner, &window);
  // The client area starts just below the menu bar, so its origin in screen coordinates marks the
  // bar's lower edge.
  POINT barBottom{0, 0};
  ClientToScreen(owner, &barBottom);
  // Tests for overlap with the band from the owner's top edge to the bar's lower edge. With the
  // owner's top at 100 and its client area at 150, a dialog at y 120 drops to 150, while one
  // ending at y 100 stays.
  if (at.x >= window.right || at.x + width <= window.left || at.y >= barBottom.y || at.y + height <= window.top)
    return at;
  // Clamped again, because moving down may push the dialog past the bottom of the screen; it may
  // then cover the bar after all.
  return onScreen(POINT{at.x, barBottom.y}, width, height);
}

// The largest y + height over the form's children, the buttons left out when asked.
int lowestEdge(CppForm* form, const CppWidget* const* skipped, int skippedCount) {
  int lowest = 0;
  for (int i = 0; i < static_cast<int>(form->size()); ++i) {
    CppWidget* c = form->child(i);
    if (std::find(skipped, skipped + skippedCount, c) != skipped + skippedCount) continue;
    lowest = std::max(lowest, c->y() + c->height());
  }
  return lowest;
}

}  // namespace

FormDialog::FormDialog(CppWidget* parent, const char* name) : CppDialog(parent, name) {
  build(name, static_cast<int>(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
}

FormDialog::FormDialog(CppWidget* parent, const char* name, int fixedSize) : CppDialog(parent, name) {
  build(name, static_cast<int>(fixedSize ? WS_SYSMENU : WS_SYSMENU | WS_THICKFRAME));
}

FormDialog::FormDialog() { illegalMethod("creator"); }

// The window starts at a token 40 by 30; resize or manage gives it its real size. Afterwards
// getHWnd answers with the form's window, so code that means the outer window must use
// dialogWindow_.
void FormDialog::build(const char* name, int style) {
  CppComposite::createWindow("QorWindow", name, style, 0, 0, 40, 30);
  dialogWindow_ = getHWnd();
  // FALSE yields a copy of the system menu that belongs to this window, so the removals leave
  // other windows' menus alone.
  const HMENU systemMenu = GetSystemMenu(dialogWindow_, FALSE);
  // Removal by position comes first, while the zero-based positions are still those of the
  // untouched menu.
  RemoveMenu(systemMenu, 7, MF_BYPOSITION);
  RemoveMenu(systemMenu, SC_TASKLIST, MF_BYCOMMAND);
  // Made while form_ is null, so addChild does not take the form into itself.
  form_ = new CppForm(this, "Form", 1);
  // Switched after the form is made, since the form itself needs the dialog window as its parent.
  setHWnd(form_->getHWnd());
}

FormDialog::~FormDialog() {
  // createButtons makes the three buttons together, so ok_ stands for the whole row. The callbacks
  // must go while the buttons still exist, before the form is deleted.
  if (ok_) {
    for (CppCommand* button : {ok_, cancel_, help_}) removeCallbackOn(button, CommandPress, &FormDialog::buttonPressed, nil);
  }
  CppForm* doomed = form_;
  // Cleared before the delete, so that a removeChild or addChild arriving while the form is being
  // destroyed does nothing instead of reaching into it.
  form_ = nullptr;
  delete doomed;
  if (!dialogWindow_) return;
  // The stored handle has been the form's since build. The dialog's own is put back for
  // unregistering, then cleared once the window is destroyed.
  setHWnd(dialogWindow_);
  unregisterHwnd();
  DestroyWindow(dialogWindow_);
  setHWnd(nullptr);
}

void FormDialog::widgetRect(int& x, int& y, int& width, int& height) {
  RECT r{};
  GetWindowRect(dialogWindow_, &r);
  x = r.left;
  y = r.top;
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void FormDialog::resize(int width, int height) {
  if (form_ && !isManaged()) relayout(width, height);
  SetWindowPos(dialogWindow_, nullptr, 0, 0, width, height, SWP_NOMOVE | kPlaceFlags);
}

int FormDialog::setFocus() { return form_ ? form_->setFocus() : 0; }

void FormDialog::addChild(CppWidget* c) {
  if (form_) form_->addChild(c);
}

// The form was never entered in its own children list, so its own removal is ignored.
void FormDialog::removeChild(CppWidget* c) {
  if (form_ && c != form_) form_->removeChild(c);
}

// Counts the form's children, so the separator and the three buttons have indexes too. The form
// must exist.
CppWidget* FormDialog::child(int index) { return form_->child(index); }

void FormDialog::setTitle(const String& title) {
  storeTitle(title);
  SetWindowTextA(dialogWindow_, title.chars());
}

// Which argument is the dialog decides the side: as left it ties right's left side to the form's
// left edge, as right it ties left's right side to the form's right edge.
void FormDialog::attachHoriz(CppWidget* left, CppWidget* right, int offset) {
  if (left == this)
    form_->attachHoriz(form_, right, offset);
  else
    form_->attachHoriz(left, right == this ? form_ : right, offset);
}

void FormDialog::attachVert(CppWidget* top, CppWidget* bottom, int offset) {
  if (top == this)
    form_->attachVert(form_, bottom, offset);
  else
    form_->attachVert(top, bottom == this ? form_ : bottom, offset);
}

// These take a widget inside the form, so there is no dialog argument to replace by the form.
void FormDialog::attachLeftOpposite(CppWidget* w, int offset) { form_->attachLeftOpposite(w, offset); }
void FormDialog::attachRightOpposite(CppWidget* w, int offset) { form_->attachRightOpposite(w, offset); }
void FormDialog::attachTopOpposite(CppWidget* w, int offset) { form_->attachTopOpposite(w, offset); }
void FormDialog::attachBottomOpposite(CppWidget* w, int offset) { form_->attachBottomOpposite(w, offset); }
void FormDialog::attachLeftPosition(CppWidget* w, int percent) { form_->attachLeftPosition(w, percent); }
void FormDialog::attachRightPosition(CppWidget* w, int percent) { form_->attachRightPosition(w, percent); }
void FormDialog::attachTopPosition(CppWidget* w, int percent) { form_->attachTopPosition(w, percent); }
void FormDialog::attachBottomPosition(CppWidget* w, int percent) { form_->attachBottomPosition(w, percent); }
void FormDialog::attachTopLeft(CppWidget* w, int x, int y) { form_->attachTopLeft(w, x, y); }

// Ties both top and bottom to the form's lower edge, so the button keeps its height and follows
// the edge. With a button height of 25, it spans from 33 to 8 pixels above the bottom.
// buttonHeight_ must be set before the call.
void FormDialog::attachToBottomRow(CppCommand* button) {
  form_->attachVert(button, form_, 8);
  form_->attachTopOpposite(button, buttonHeight_ + 8);
}

void FormDialog::createButtons(int) {
  CppForm* f = form_;
  ok_ = new CppCommand(f, "&Ok", 1);
  cancel_ = new CppCommand(f, "&Cancel", 1);
  help_ = new CppCommand(f, "&Help", 1);
  int x, y;
  // Cancel's own size becomes the common size of the row; the position returned with it is not
  // used.
  cancel_->widgetRect(x, y, buttonWidth_, buttonHeight_);
  const int bw = buttonWidth_, bh = buttonHeight_;
  for (CppCommand* button : {ok_, cancel_, help_}) button->resize(bw, bh);

  separator_ = new FrameBox(f, "separator", 1);
  separator_->setHeight(4);
  f->attachHoriz(f, separator_, 1);
  f->attachHoriz(separator_, f, 3);
  // The separator's top is bh + 18 and its bottom bh + 16 above the form's lower edge, which
  // leaves 8 pixels down to the button tops at bh + 8.
  f->attachTopOpposite(separator_, bh + 18);
  f->attachVert(separator_, f, bh + 16);

  f->attachHoriz(f, ok_, 8);
  f->attachRightOpposite(ok_, bw + 8);
  attachToBottomRow(ok_);

  // Cancel is centred but starts no further left than bw + 16, 8 pixels after Ok ends at bw + 8.
  const int c = std::max(bw + 16, (f->width() - bw) / 2);
  f->attachHoriz(f, cancel_, c);
  f->attachRightOpposite(cancel_, c + bw);
  attachToBottomRow(cancel_);

  f->attachHoriz(help_, f, 8);
  f->attachLeftOpposite(help_, bw + 8);
  attachToBottomRow(help_);

  for (CppCommand* button : {ok_, cancel_, help_}) addCallbackOn(button, CommandPress, &FormDialog::buttonPressed, nil);

  const int height = std::max(f->height(), lowestEdge(f, nullptr, 0) + bh + 22);
  // Three buttons, the two gaps and the two margins, each 8 pixels: with bw at 60 that is 212. The
  // 4 added in the resize call is taken off again by relayout.
  const int width = std::max(f->width(), 3 * bw + 32);
  resize(width + 4, height + 4);
}

// Help stays usable. Without a button row the pointers are null and nothing happens.
void FormDialog::disableButtons(int disable) {
  for (CppCommand* button : {ok_, cancel_})
    if (button) button->setSensitive(disable ? 0 : 1);
}

// Translates a button's press into the dialog's own reason, which the application and modalAnswer
// listen for.
int FormDialog::buttonPressed(Cback& cb) {
  const Object* source = cb.owner();
  if (source == ok_)
    notifyCallbacks(OkButtonPressed, nullptr);
  else if (source == cancel_)
    notifyCallbacks(CancelButtonPressed, nullptr);
  else if (source == help_)
    notifyCallbacks(HelpButtonPressed, nullptr);
  else
    QOR_ASSERT(0);
  return 0;
}

void FormDialog::relayout(int width, int height) {
  if (!form_) return;
  if (cancel_) {
    // Cancel's ties are offsets from the left edge, so they must be recomputed for each width,
    // before the form's resize places the children by them. At width 404 with buttons 60 wide, c
    // is 170 and Cancel spans 170 to 230 of a form 400 wide.
    const int c = (width - 4) / 2 - buttonWidth_ / 2;
    cancel_->setX(c);
    form_->attachHoriz(form_, cancel_, c);
    form_->attachRightOpposite(cancel_, c + buttonWidth_);
  }
  form_->resize(width - 4, height - 4);
  InvalidateRect(dialogWindow_, nullptr, TRUE);
  UpdateWindow(dialogWindow_);
}

void FormDialog::manage() {
  // A dialog already managed keeps the size and place it has, so opening it again does not centre
  // it anew.
  if (isManaged()) return;
  form_->manage();
  // The 2-pixel margin on every side is the reason for the 4s in the size sums here and in
  // relayout.
  form_->moveTo(2, 2);
  const int fw = form_->width(), fh = form_->height();
  const CppWidget* buttons[] = {ok_, cancel_, help_};
  // The buttons hang from the form's lower edge; counting them as content would reserve room for
  // the row twice.
  const int lowest = lowestEdge(form_, buttons, 3);
  int width = fw + 4, height = fh + 4;
  if (cancel_) {
    height = std::max(fh + 4, lowest + buttonHeight_ + 22);
    width = std::max(fw + 4, 3 * buttonWidth_ + 32);
  }
  SetWindowPos(dialogWindow_, nullptr, 0, 0, width, height, SWP_NOMOVE | kPlaceFlags);
  RECT window{}, client{};
  GetWindowRect(dialogWindow_, &window);
  GetClientRect(dialogWindow_, &client);
  // The client rectangle starts at 0, so window width minus client.right is the width of the
  // frame. A form 300 wide gives 304 first; with a frame of 16 the window becomes 324, its client
  // area 308 and the form, after relayout, 304.
  width += (window.right - window.left) - client.right + 4;
  height += (window.bottom - window.top) - client.bottom + 4;

  // Centred over the parent; without one, over the screen.
  POINT at{GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2, GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2};
  if (CppWidget* parent = getParent()) {
    int px, py, pw, ph;
    parent->widgetRect(px, py, pw, ph);
    // Worked out relative to the parent's origin, then converted to the screen. A parent 800 wide
    // and a dialog 324 wide give 238; a dialog wider than its parent gives a negative value, which
    // onScreen limits afterwards.
    at = POINT{pw / 2 - width / 2, ph / 2 - height / 2};
    ClientToScreen(parent->getHWnd(), &at);
  }
  at = clearOfMenuBar(GetWindow(dialogWindow_, GW_OWNER), onScreen(at, width, height), width, height);
  SetWindowPos(dialogWindow_, nullptr, at.x, at.y, width, height, kPlaceFlags);
  setManaged(1);
  // The form fills the client area from the first show on, as after a resize: fields tied to the
  // right edge reach it, and the button row spreads over the whole width.
  GetClientRect(dialogWindow_, &client);
  relayout(client.right, client.bottom);
}

// Null when there is no parent or its top level is not a composite; callers then have nothing to
// disable.
CppComposite* FormDialog::parentTopLevel() {
  CppWidget* parent = getParent();
  CppWidget* top = parent ? parent->topLevelOf() : nullptr;
  return top && top->isKindOf(class_CppComposite) ? static_cast<CppComposite*>(top) : nullptr;
}

// popdownDialog has to get the same kind of grab: closing with 2 after opening with another value
// would leave the parent's top level disabled.
void FormDialog::popupDialog(int grabKind) {
  manage();
  if (grabKind != 2) {
    if (CppComposite* top = parentTopLevel()) top->setSensitive(0);
  }
  ShowWindow(dialogWindow_, SW_SHOW);
}

void FormDialog::popdownDialog(int grabKind) {
  if (grabKind != 2) {
    if (CppComposite* top = parentTopLevel()) top->setSensitive(1);
  }
  ShowWindow(dialogWindow_, SW_HIDE);
  CppShell* shell = shellOf();
  HWND raised = nullptr;
  // For a form dialog getHWnd is the inner form's window, so the outer window must be asked for by
  // name to be raised.
  if (shell && shell->isKindOf(class_FormDialog))
    raised = static_cast<FormDialog*>(shell)->dialogWindow();
  else if (shell && shell->isKindOf(class_CppTopLevel))
    raised = shell->getHWnd();
  // kPlaceFlags would not do here, since its SWP_NOZORDER makes HWND_TOP ineffective.
  if (raised) SetWindowPos(raised, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

void FormDialog::popupDialogAt(int x, int y, int grabKind) {
  // Managing first makes the size final for the clamping below. The manage call inside popupDialog
  // then returns at once and does not centre the dialog over the chosen place.
  manage();
  POINT at{x, y};
  if (CppWidget* parent = getParent()) ClientToScreen(parent->getHWnd(), &at);
  RECT r{};
  GetWindowRect(dialogWindow_, &r);
  // Held wholly on the screen, as manage places it: a corner clamped only to the screen's size
  // could put the whole dialog out of sight.
  const int width = r.right - r.left, height = r.bottom - r.top;
  at = clearOfMenuBar(GetWindow(dialogWindow_, GW_OWNER), onScreen(at, width, height), width, height);
  SetWindowPos(dialogWindow_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | kPlaceFlags);
  popupDialog(grabKind);
}

void FormDialog::redrawForm() {
  InvalidateRect(form_->getHWnd(), nullptr, TRUE);
  UpdateWindow(form_->getHWnd());
}

// Blocks in mainLoop until modalAnswer ends the loop with 1 or 0.
int FormDialog::runModal() {
  manage();
  ShowWindow(dialogWindow_, SW_SHOW);
  CppComposite* top = parentTopLevel();
  if (top) top->setSensitive(0);
  // The application's own callbacks for these names were registered earlier and so run first.
  addCallbackOn(this, OkButtonPressed, &FormDialog::modalAnswer, nil);
  addCallbackOn(this, CancelButtonPressed, &FormDialog::modalAnswer, nil);
  const int result = mainLoop();
  // The parent is enabled before the dialog hides, so that the activation goes back to it and not
  // for a moment to another window.
  if (top) top->setSensitive(1);
  ShowWindow(dialogWindow_, SW_HIDE);
  if (top && top->isKindOf(class_CppTopLevel)) static_cast<CppTopLevel*>(top)->show();
  return result;
}

// Takes off both registrations whichever button answered, so that a later runModal does not add a
// second pair.
int FormDialog::modalAnswer(Cback& cb) {
  exitMainLoop(cb.reason() == OkButtonPressed ? 1 : 0);
  removeCallbackOn(this, OkButtonPressed, &FormDialog::modalAnswer, nil);
  removeCallbackOn(this, CancelButtonPressed, &FormDialog::modalAnswer, nil);
  return 0;
}

int FormDialog::pressByKey(CppCommand* button, const Symbol& reason, int isKeyUp) {
  if (!button) return 0;
  if (!isKeyUp) {
    button->setPushed(1);
    return 1;
  }
  // A release without a press seen here is not handled. This covers an Enter pressed elsewhere
  // whose key-up arrives after the dialog opened.
  if (!button->isPushed()) return 0;
  button->setPushed(0);
  // A callback may delete the dialog: nothing of it is used afterwards.
  notifyCallbacks(reason, nullptr);
  return 1;
}

int FormDialog::processChildKey(CppWidget* c, int virtualKey, int isKeyUp) {
  if (!form_) return 0;
  // Keys from a widget go to the form's traversal first; Escape and Enter are dealt with here once
  // the form itself is the sender.
  if (c != form_) return form_->processChildKey(c, virtualKey, isKeyUp);
  if (virtualKey == VK_ESCAPE) return pressByKey(cancel_, CancelButtonPressed, isKeyUp);
  if (virtualKey == VK_RETURN) return pressByKey(ok_, OkButtonPressed, isKeyUp);
  return 0;
}

void FormDialog::childGotFocus(CppWidget*, CppWidget* focused) {
  // Without a button row there is no default to move. A null focused widget falls through to the
  // last branch and makes Ok the default.
  if (!ok_) return;
  if (focused == cancel_ || focused == help_) {
    static_cast<CppCommand*>(focused)->setDefault(1);
    ok_->setDefault(0);
  } else if (focused != ok_ && focused && focused->isMemberOf(class_CppCommand)) {
    static_cast<CppCommand*>(focused)->setDefault(1);
  } else {
    ok_->setDefault(1);
  }
}
