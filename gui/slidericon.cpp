// SliderIcon: the groove and knob geometry, the value from the pointer's height, the settings
// list and the stored forms.
#include "gui/slidericon.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <vector>

#include "gui/iconparts.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

// Draws a vertical slider from ten filled rectangles and turns pointer heights into values and
// back. The constructors create or read the rectangles, then keep pointers to them; placeKnob
// moves the knob and mark parts to the height valueToY gives for the current value. Pointer events
// go through yToValue to setValue, which clamps and redraws, before the callbacks fire. The order
// of the parts among the members ties addParts, takePartsFromMembers and the binary form together.
QOR_DEFINE_CLASS(SliderIcon, ValueIcon, 1, QOR_READERS(SliderIcon), nullptr)

const Symbol SliderMoving("SliderMoving");
const Symbol SliderEndMove("SliderEndMove");

namespace {

// Member places of the parts, which are also their drawing order.
enum Slot { kGroove, kGrooveEdge, kGrooveBottom, kKnobBody, kKnobTop, kMarkUpper, kMarkLower, kKnobLeft, kKnobBottom,
            kKnobRight, kParts };
// The knob list's order.
constexpr int kKnobSlots[] = {kKnobBody, kKnobTop, kKnobLeft, kKnobBottom, kKnobRight};
// Must equal the number of entries in kKnobSlots; checkReadState and resetCopy count the knob list
// by it.
constexpr unsigned kKnobParts = 5;

void moveToY(class DrawIcon* part, double y) { part->moveTo(part->x(), y); }

}  // namespace

SliderIcon::SliderIcon(double x, double y, double width, double height, double min, double max)
    : ValueIcon(x, y, width, height), minimum_(min), maximum_(max), value_((min + max) / 2) {
  // The parts must exist before placeKnob, which moves them through the stored pointers.
  setActive(1);
  addParts();
  placeKnob();
}

// The knob's y places are set by placeKnob; the rows here give sizes and colours.
void SliderIcon::addParts() {
  const double w = width();
  const double h = height();
  // Edge thickness, 1/200 of the height: a slider 200 high gets edges 1 thick.
  const double t = 4 * h / 800;
  const struct {
    double x, y, width, height;
    const char* colour;
  } parts[kParts] = {
      {w / 2 - w / 10, 0, w / 5, h, "black"},
      {w / 2 + w / 10 - t, 0, t, h, "topShadowColor"},
      {w / 2 - w / 10, h, w / 5, -t, "topShadowColor"},
      {0, 0, w, h / 10, "background"},
      {0, 0, w, t, "topShadowColor"},
      {0, 0, w, t, "topShadowColor"},
      {0, 0, w, t, "bottomShadowColor"},
      {0, 0, t, h / 10, "topShadowColor"},
      {0, 0, w, t, "bottomShadowColor"},
      {w - t, 0, t, h / 10, "bottomShadowColor"},
  };
  // Rows follow the order of Slot, because takePartsFromMembers looks each part up by its place.
  for (const auto& p : parts) add(new class FillRect(p.x, p.y, p.width, p.height, p.colour));
  takePartsFromMembers();
}

void SliderIcon::takePartsFromMembers() {
  groove_ = static_cast<class FillRect*>(panelparts::at(*this, kGroove, class_FillRect));
  grooveEdge_ = static_cast<class FillRect*>(panelparts::at(*this, kGrooveEdge, class_FillRect));
  grooveBottom_ = static_cast<class FillRect*>(panelparts::at(*this, kGrooveBottom, class_FillRect));
  markUpper_ = static_cast<class FillRect*>(panelparts::at(*this, kMarkUpper, class_FillRect));
  markLower_ = static_cast<class FillRect*>(panelparts::at(*this, kMarkLower, class_FillRect));
  // Appends without clearing, so it relies on knob_ being empty, as it is during construction.
  for (int slot : kKnobSlots) knob_.add(panelparts::at(*this, slot, class_FillRect));
}

SliderIcon::SliderIcon(std::istream& in, SliderIcon& where) : ValueIcon(in, where) {
  // The reading order here and below mirrors the text storer: three numbers, the knob list, the
  // marks, then the groove parts.
  for (Float* number : {&minimum_, &maximum_, &value_}) readText(in, *number);
  panelparts::readList(in, *this, class_FillRect, knob_);
  for (class FillRect** part : {&markUpper_, &markLower_, &groove_, &grooveEdge_, &grooveBottom_})
    *part = static_cast<class FillRect*>(panelparts::read(in, *this, class_FillRect));
  checkReadState();
}

// The binary form names no parts: they are found at their member places.
SliderIcon::SliderIcon(int* fd, SliderIcon& where) : ValueIcon(fd, where) {
  for (Float* number : {&minimum_, &maximum_, &value_}) {
    double v = 0;
    readBin(fd, v);
    number->value(v);
  }
  takePartsFromMembers();
  checkReadState();
}

// Parts are moved one by one, so each must be a drawing of its own; the geometry divides by the
// range only where it has an extent, but a number that is not finite has no place at all.
void SliderIcon::checkReadState() {
  if (knob_.size() != kKnobParts) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a slider whose knob is not five parts");
  std::vector<const class DrawIcon*> parts = {groove_, grooveEdge_, grooveBottom_, markUpper_, markLower_};
  for (unsigned i = 0; i < kKnobParts; ++i) parts.push_back(static_cast<const class DrawIcon*>(knob_[static_cast<int>(i)]));
  panelparts::checkDistinct(parts);
  for (const Float* number : {&minimum_, &maximum_, &value_})
    if (!std::isfinite(number->value())) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a slider number that is not finite");
  setActive(1);
  // Clamped last, once both ends and the value are known to be finite.
  value_.value(clampToRange(value_.value(), minimum(), maximum()));
}

double SliderIcon::valueToY(double value) const {
  const double h = height();
  const double range = maximum() - minimum();
  // Equal ends would divide by zero; fraction 0 puts the value at the bottom of the travel.
  const double fraction = range == 0 ? 0 : (value - minimum()) / range;
  // With height 200 and range 0 to 100, value 0 gives y 190, 50 gives 100 and 100 gives 10.
  return (1 - fraction) * 0.9 * h + 0.05 * h;
}

double SliderIcon::yToValue(double y) const {
  const double h = height();
  // Without a height there is no travel to divide by, so the current value stands.
  if (h == 0) return getValue();
  const double top = 0.05 * h;
  const double bottom = 0.95 * h;
  // The ends are ordered by min and max because std::clamp needs its lower bound first, and a
  // negative height swaps them.
  const double travel = std::clamp(y, std::min(top, bottom), std::max(top, bottom));
  // Inverse of valueToY: at height 200 and range 0 to 100, y 55 gives 1 - 45/180, so 75.
  return minimum() + (1 - (travel - top) / (0.9 * h)) * (maximum() - minimum());
}

// A value that is no number leaves the knob where it is.
void SliderIcon::setValue(double value) {
  if (std::isnan(value)) return;
  value_.value(clampToRange(value, minimum(), maximum()));
  placeKnob();
}

void SliderIcon::placeKnob() {
  const double h = height();
  const double vy = valueToY(getValue());
  // The knob is h/10 high and centred on the value's y: at height 200 and y 100 it spans 90 to
  // 110.
  const double kt = vy - h / 20;
  auto knob = [this](int i) { return static_cast<class FillRect*>(knob_[i]); };
  // Indices follow kKnobSlots: body, top, left and right edges share the knob's top, while index
  // 3, the bottom edge, sits its own height above the knob's lower end.
  for (int i : {0, 1, 2, 4}) moveToY(knob(i), kt);
  moveToY(knob(3), kt + h / 10 - knob(3)->height());
  // The two halves of the mark meet exactly at the value's y, one above it and one below.
  moveToY(markUpper_, vy - markUpper_->height());
  moveToY(markLower_, vy);
}

String& SliderIcon::typeName(String& out) const {
  out = "Slider";
  return out;
}

void SliderIcon::getParameters(OrderedCltn& list) {
  ValueIcon::getParameters(list);
  list.add(new String(formatToString("InitValue:%g", getValue())));
}

// The value is taken before anything is applied, so that a short list changes nothing.
void SliderIcon::setParameters(OrderedCltn& values) {
  // Index 3 is the entry getParameters appends after the base ones, so the two must stay in step.
  const double value = paramDouble(values, 3);
  ValueIcon::setParameters(values);
  setValue(value);
}

int SliderIcon::handleMouse(Cback* cb, int* wantsFocus) {
  const Symbol& reason = cb->reason();
  const bool moving = reason == DownGraphic || reason == MoveDownGraphic;
  if (!moving && reason != UpGraphic) return 0;
  QOR_ASSERT(validObject(cb->callData()));
  const auto& event = *static_cast<const GraphicEventData*>(cb->callData());
  if (reason == DownGraphic) *wantsFocus = 1;
  // Event heights are made relative to the slider's top, as yToValue expects. The value is set
  // before the callbacks run, so listeners see the new one.
  setValue(yToValue(event.y - y()));
  notifyCallbacks(moving ? SliderMoving : SliderEndMove, &value_);
  return 1;
}

int SliderIcon::handleKey(Cback* cb) {
  return cb->reason() == KeyPressGraphic || cb->reason() == KeyReleaseGraphic ? 1 : 0;
}

void SliderIcon::resetCopy() {
  std::vector<int> slots;
  // Places are noted before the base class resets the copy, while the pointers can still be
  // matched to members; afterwards they are turned back into pointers. Slots 0 to 4 are these five
  // parts in this order, 5 to 9 the knob.
  for (const class DrawIcon* part : {groove_, grooveEdge_, grooveBottom_, markUpper_, markLower_})
    slots.push_back(panelparts::slotOf(*this, part));
  for (unsigned i = 0; i < kKnobParts; ++i)
    slots.push_back(panelparts::slotOf(*this, static_cast<const class DrawIcon*>(knob_[static_cast<int>(i)])));
  ValueIcon::resetCopy();
  // Built anew over the copied bytes, without destroying what was there; the argument is read
  // before the new object is constructed.
  for (Float* number : {&minimum_, &maximum_, &value_}) new (number) Float(number->value());
  class FillRect** parts[] = {&groove_, &grooveEdge_, &grooveBottom_, &markUpper_, &markLower_};
  for (size_t i = 0; i < std::size(parts); ++i) *parts[i] = panelparts::atSlot<class FillRect>(*this, slots[i]);
  // A fresh list replaces the copied one, so that filling it does not go through the copied list's
  // state.
  new (&knob_) OrderedCltn(8);
  for (unsigned i = 0; i < kKnobParts; ++i) knob_.add(panelparts::atSlot<class FillRect>(*this, slots[5 + i]));
}

void SliderIcon::storer(std::ostream& out) const {
  ValueIcon::storer(out);
  for (const Float* number : {&minimum_, &maximum_, &value_}) number->storeText(out);
  knob_.storeText(out);
  for (const class DrawIcon* part : {markUpper_, markLower_, groove_, grooveEdge_, grooveBottom_}) part->storeText(out);
}

void SliderIcon::storer(int* fd) const {
  ValueIcon::storer(fd);
  // Only the numbers are written, since the reader finds the parts by their places; changing the
  // order in Slot would make stored sliders pick the wrong rectangles.
  for (const Float* number : {&minimum_, &maximum_, &value_}) writeBin(fd, number->value());
}
