// InputIcon: construction, the stored forms and copies, focus and the selection look, the shown
// window of the text with the caret line, and the pointer.
#include "gui/inputicon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "gui/panelcolors.h"
#include "gui/utf8text.h"
#include "kelvarin/drawer.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/graphtables.h"
#include "zun/lookupkey.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(InputIcon, LabelIcon, 1, QOR_READERS(InputIcon), nullptr)

const Symbol InputIconEnter("InputIconEnter");
const Symbol InputButtonPress("InputButtonPress");
const Symbol InputIconValidate("InputIconValidate");
const Symbol InputIconChanged("InputIconChanged");

namespace {

// The room the frame and the caret take from the field's width when the window is laid out.
constexpr double kMargin = 8.4;
constexpr int kLabelSlot = 2;

double caretTop(double height) { return (height - 4) * 0.1 + 2; }
double caretHeight(double height) { return (height - 4) * 0.8; }

// The largest count in [low, high] for which fits(count) holds, given that it holds for low and,
// once it fails, fails for every larger count (a text only grows wider).
template <typename Fits>
int largestFitting(int low, int high, Fits fits) {
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

}  // namespace

InputIcon::InputIcon(double x, double y, double width, double height, double charWidth)
    : LabelIcon(x, y, width, height, charWidth) {
  setActive(1);
  computeMaxLength();
  makeCaretLine(height);
}

InputIcon::InputIcon(std::istream& in, InputIcon& where) : LabelIcon(in, where) {
  readText(in, text_);
  const size_t entry = nextReadEntry();
  Object* stored = nil;
  {
    AdoptedReferences allowed;  // the members are the icon's, so its own caret may be named
    stored = readText(in, "");
  }
  takeReadCaretLine(stored, entry);
  finishRead();
}

// The binary form names no caret line: a line after the label's member place is the caret that
// was showing.
InputIcon::InputIcon(int* fd, InputIcon& where) : LabelIcon(fd, where) {
  readBinary(fd, text_);
  const int last = static_cast<int>(size()) - 1;
  if (last > kLabelSlot && atIndex(last)->isMemberOf(class_DrawLine)) {
    caretLine_ = static_cast<DrawLine*>(atIndex(last));
    remove(caretLine_);
    caretLine_->foreground(panelcolor::select);
  } else {
    makeCaretLine(height());
  }
  finishRead();
}

// The caret is the field's own or one of its members; a field read has no focus, so a member
// caret leaves the members. Any other drawing would be owned twice or moved as a caret.
void InputIcon::takeReadCaretLine(Object* stored, size_t entry) {
  if (stored == nil || !stored->isMemberOf(class_DrawLine))
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a text field whose caret is not a line");
  auto* line = static_cast<DrawLine*>(stored);
  if (indexOf(line) >= 0) {
    caretLine_ = line;
    remove(line);
  } else if (isBuiltFrom(line, entry)) {
    double lx, ly, lw, lh;
    line->getBoundingBox(lx, ly, lw, lh);
    dropReadObject(line, entry);
    caretLine_ = new DrawLine(lx, ly, lw, lh);
  } else {
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a text field whose caret is another object's drawing");
  }
  caretLine_->foreground(panelcolor::select);
}

void InputIcon::finishRead() {
  caret_ = 0;
  first_ = 0;
  state_ = 0;
  setActive(1);
  computeMaxLength();
  if (text_.length() == 0 && label().text().length() > 0) text_ = label().text();
}

InputIcon::~InputIcon() {
  if (caretLine_ != nullptr && indexOf(caretLine_) < 0) delete caretLine_;
}

// A width or a character width that is no usable number still leaves room for one character.
void InputIcon::computeMaxLength() {
  const double most = (width() - 14) / charWidth() + 0.1;
  maxLength_ = most >= 1 ? static_cast<int>(std::min(most, static_cast<double>(INT_MAX / 2))) : 1;
}

void InputIcon::makeCaretLine(double height) {
  caretLine_ = new DrawLine(label().x(), caretTop(height), 0, caretHeight(height), panelcolor::select);
}

int InputIcon::acceptChar(int& character) { return character != 0; }

int InputIcon::characterCount() const { return static_cast<int>(utf8text::characterCount(text_)); }

void InputIcon::setText(const String& text, int caret) {
  text_ = text;
  const int end = characterCount();
  if (caret == -1) state_ |= kSelected;
  caret_ = caret == -1 || caret == -2 || caret > end ? end : std::max(caret, 0);
  first_ = 0;
  state_ |= kRecompute;
}

int InputIcon::visibleLength() const { return static_cast<int>(utf8text::characterCount(label().text())); }

String InputIcon::proposedText(const Object* callData) {
  return *static_cast<const String*>(static_cast<const AssocInt*>(callData)->key());
}

int InputIcon::validationKey(const Object* callData) { return static_cast<const AssocInt*>(callData)->intValue(); }

void InputIcon::rejectChange(Object* callData) { static_cast<AssocInt*>(callData)->intValue(0); }

// ---- focus and selection ----

void InputIcon::setFocus(int on) {
  const bool shown = indexOf(caretLine_) >= 0;
  if (on && !shown) {
    add(caretLine_);
    caretLine_->setBoundingBox(caretLine_->x(), caretTop(height()), 0, caretHeight(height()));
  } else if (!on && shown) {
    remove(caretLine_);
  }
  LabelIcon::setFocus(on);
}

void InputIcon::showSelection(int mode) {
  if (mode == -1) {
    const String textColour = label().foreground();
    label().highLight(background());
    label().background(textColour);
    label().setImage(1);
    caret_ = characterCount();
    state_ = kSelected | kRecompute;
    return;
  }
  label().unhighLight();
  label().background(background());
  label().setImage(0);
  if (mode == -2) caret_ = characterCount();
  state_ = kRecompute;
}

void InputIcon::clearSelection() {
  if (state_ & kSelected) showSelection(0);
}

// ---- the shown window ----

double InputIcon::measured(const String& text, Drawer* drawer) const {
  const double width = utf8text::characterCount(text) * charWidth();
  if (drawer == nullptr || text.length() == 0) return width;
  DrawString probe(text, 0, 0, width);
  probe.setFont(label().font());
  return probe.textWidth(drawer);
}

void InputIcon::showWindow(int count) { setLabel(utf8text::slice(text_, first_, count)); }

void InputIcon::draw(Drawer* drawer) {
  updateWindow(drawer);
  LabelIcon::draw(drawer);
}

void InputIcon::updateWindow(Drawer* drawer) {
  if (state_ & kRecompute) layoutWindow(drawer);
}

// The window keeps the caret in view: it grows to the right of the caret while the text fits, and
// when the caret stands beyond the right edge the window's start moves right until it fits. The
// widths only grow with the characters measured, so the counts are found by halving.
void InputIcon::layoutWindow(Drawer* drawer) {
  const int end = characterCount();
  caret_ = std::min(caret_, end);
  first_ = std::min(first_, caret_);
  const double room = width() - kMargin;
  auto widthFrom = [&](int first, int count) {
    return count > 0 ? measured(utf8text::slice(text_, first, count), drawer) : 0.0;
  };
  double p = widthFrom(first_, caret_ - first_);
  if (width() <= kMargin) {
    if (caret_ - first_ > 2) first_ = caret_ - 2;
    p = widthFrom(first_, caret_ - first_);
    showWindow(maxLength_);
  } else if (p <= room) {
    showWindow(largestFitting(caret_ - first_, end - first_,
                              [&](int count) { return count == caret_ - first_ || widthFrom(first_, count) < room; }));
  } else {
    // The fewest characters dropped from the left: the most kept before the caret.
    const int kept = largestFitting(0, caret_ - first_, [&](int count) { return widthFrom(caret_ - count, count) <= room; });
    first_ = caret_ - kept;
    p = widthFrom(first_, kept);
    showWindow(kept);
  }
  caretLine_->moveTo(label().x() + charWidth() * 0.05 + p, caretLine_->y());
  state_ &= ~kRecompute;
}

// The caret goes before the first shown character whose left two thirds the offset does not
// pass; the widths are those of the label's leading characters.
void InputIcon::placeCaretAt(double offset, Drawer* drawer) {
  const String shown = label().text();
  const int count = static_cast<int>(utf8text::characterCount(shown));
  auto leading = [&](int i) { return measured(utf8text::slice(shown, 0, static_cast<unsigned>(i)), drawer); };
  const double reach = charWidth() / 3 + offset;
  const int passed = largestFitting(0, count, [&](int i) { return i == 0 || reach > leading(i); });
  caret_ = std::min(first_ + passed, characterCount());
  caretLine_->moveTo(label().x() + charWidth() * 0.05 + (passed > 0 ? leading(passed) : 0), caretLine_->y());
}

// ---- pointer ----

namespace {

// The view's drawer, if the view is a graphic still alive: a handler may have closed it.
Drawer* drawerOf(Object* view) {
  return validObject(view) && view != nil && view->isKindOf(class_CppGraphic) ? static_cast<CppGraphic*>(view)->drawer()
                                                                               : nullptr;
}

}  // namespace

// A handler of what the field fires may close the panel, the field with it: the field is looked
// at again only while it is alive.
int InputIcon::handleMouse(Cback* cb, int* wantsFocus) {
  const Symbol& reason = cb->reason();
  if (reason != DownGraphic && reason != DoubleClickGraphic && reason != UpGraphic) return 0;
  QOR_ASSERT(validObject(cb->callData()));
  const auto& event = *static_cast<const GraphicEventData*>(cb->callData());
  const double offset = std::clamp(event.x - x() - label().x(), std::min(0.0, width()), std::max(0.0, width()));
  if (reason == DownGraphic) {
    showSelection(0);
    placeCaretAt(offset, drawerOf(cb->owner()));
    *wantsFocus = 1;
    return 1;
  }
  notifyCallbacks(reason == DoubleClickGraphic ? InputIconEnter : InputButtonPress, nil);
  if (!validObject(this)) return 1;
  placeCaretAt(offset, drawerOf(cb->owner()));
  if (reason == DoubleClickGraphic) showSelection(-1);
  return 1;
}

// ---- settings and stored forms ----

String& InputIcon::typeName(String& out) const {
  out = "Text Input";
  return out;
}

// Every value is taken before any is applied, so that a short list changes nothing.
void InputIcon::setParameters(OrderedCltn& values) {
  const double charWidth = paramDouble(values, 3);
  const String text = paramString(values, 4, 0);
  const String colour = paramString(values, 5, 1);
  FrameValue::setParameters(values);
  setCharWidth(charWidth);
  setText(text, 0);
  background(colour);
}

void InputIcon::resetCopy() {
  const int caretSlot = indexOf(caretLine_);
  LabelIcon::resetCopy();
  const String text(text_);
  new (&text_) String(text);
  caretLine_ = caretSlot >= 0 ? static_cast<DrawLine*>(atIndex(caretSlot))
                              : static_cast<DrawLine*>(caretLine_->copyShallow());
}

void InputIcon::storer(std::ostream& out) const {
  LabelIcon::storer(out);
  text_.storeText(out);
  // The reader keeps a copy of a caret line of its own and drops its record: what that record
  // holds (the caret's context, shared with the next field's caret) is written again in full.
  DroppedRecordStore dropped;
  caretLine_->storeText(out);
}

void InputIcon::storer(int* fd) const {
  LabelIcon::storer(fd);
  text_.storeBinary(fd);
}
