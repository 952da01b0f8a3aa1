// LevelIcon: the value scale, the level rectangle, dragging and stepping by keys, the settings
// list and the stored forms.
#include "gui/levelicon.h"

#include <algorithm>
#include <cmath>

#include "gui/iconparts.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/storedcoord.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

// Draws a value as a rectangle rising or falling from a base inside a box, and lets the user
// change it by dragging or by keys. Each change passes through setValue, which clamps it to the
// range and has placeParts reshape the level. Dragging is tracked by one pressed icon for the
// whole class, and key stepping by one shared step, both set on the press and cleared on the
// release. Listeners hear MoveDownGraphic during a drag and UpGraphic at the end of a drag or key
// step.
QOR_DEFINE_CLASS(LevelIcon, BoxIcon, 1, QOR_READERS(LevelIcon), nullptr)

LevelIcon* LevelIcon::pressed_ = nullptr;
// Not 0 from the press of a stepping key until a release is handled. Like pressed_, it is shared
// by all level icons.
int LevelIcon::keyStep_ = 0;

namespace {

// The places that the two add calls of the constructor give the parts. The binary constructor
// finds them by these numbers, so the order of those calls must not change.
constexpr int kStripSlot = 2;
constexpr int kLevelSlot = 3;

// Steps in per cent of the range, by key code.
int stepOfKey(int key) {
  switch (key) {
    case 550:  // Up
      return 1;
    case 552:  // Down
      return -1;
    case 545:  // Page Up
      return 10;
    case 546:  // Page Down
      return -10;
    default:
      return 0;
  }
}

}  // namespace

LevelIcon::LevelIcon(double x, double y, double width, double height) : BoxIcon(x, y, width, height) {
  setActive(1);
  bottomStrip_ = new class FillRect(0, 0, 0, 0, background());
  level_ = new class FillRect(0, 0, 0, 0);
  add(bottomStrip_);
  add(level_);
  placeParts();
}

LevelIcon::LevelIcon(std::istream& in, LevelIcon& where) : BoxIcon(in, where) {
  bottomStrip_ = static_cast<class FillRect*>(panelparts::read(in, *this, class_FillRect));
  level_ = static_cast<class FillRect*>(panelparts::read(in, *this, class_FillRect));
  // The same order as in both storers: minimum, maximum, base, value.
  for (float* field : {&minValue_, &maxValue_, &baseValue_, &value_}) *field = readStoredCoordinate(in);
  checkReadState();
}

// The binary form names no parts: they are found at their member places.
LevelIcon::LevelIcon(int* fd, LevelIcon& where) : BoxIcon(fd, where) {
  bottomStrip_ = static_cast<class FillRect*>(panelparts::at(*this, kStripSlot, class_FillRect));
  level_ = static_cast<class FillRect*>(panelparts::at(*this, kLevelSlot, class_FillRect));
  for (float* field : {&minValue_, &maxValue_, &baseValue_, &value_}) *field = readStoredCoordinate(fd);
  checkReadState();
}

// The parts are reshaped one by one. A level an older build left out of the box, for a range
// whose scale lost precision, is laid out again.
void LevelIcon::checkReadState() {
  panelparts::checkDistinct({innerBox(), bottomStrip_, level_});
  setActive(1);
  // The value is clamped before any new layout, because placeParts draws from it. Parts that
  // already lie within the box keep their stored shape.
  value_ = static_cast<float>(clamped(value_));
  if (!panelparts::liesWithin({bottomStrip_, level_}, width(), height())) placeParts();
}

// The class-wide pointer must not outlive an icon deleted in the middle of a drag.
LevelIcon::~LevelIcon() {
  if (pressed_ == this) pressed_ = nullptr;
}

double LevelIcon::clamped(double value) const { return clampToRange(value, minValue_, maxValue_); }

void LevelIcon::placeParts() {
  const double w = width();
  const double h = height();
  const double ix = inset(w);
  const double iy = inset(h);
  bottomStrip_->setBoundingBox(ix, h - iy, w - 2 * ix, 0);
  // A base outside the range is drawn at the range's end, as a value is kept there: the level
  // stays within the box.
  const double base = level(baseValue_);
  // The height is the difference of two offsets, so values on opposite sides of the base give
  // heights of opposite sign, and a value equal to the base gives height 0.
  level_->setBoundingBox(ix, h - iy + base, w - 2 * ix, level(value_) - base);
}

// A refused range changes nothing. An accepted one moves the value to its middle, 50 for 0 to 100;
// the limits are stored first because setValue clamps against them.
void LevelIcon::setRange(double min, double max, double base) {
  if (refusesRange(min, max)) return;
  minValue_ = static_cast<float>(min);
  maxValue_ = static_cast<float>(max);
  baseValue_ = static_cast<float>(base);
  setValue((min + max) / 2);
}

void LevelIcon::getRange(double& min, double& max, double& base) const {
  min = minValue_;
  max = maxValue_;
  base = baseValue_;
}

// A value that is no number leaves the level as it is.
void LevelIcon::setValue(double value) {
  if (std::isnan(value)) return;
  value_ = static_cast<float>(clamped(value));
  placeParts();
}

String& LevelIcon::typeName(String& out) const {
  out = "Level";
  return out;
}

void LevelIcon::getParameters(OrderedCltn& list) {
  BoxIcon::getParameters(list);
  list.add(new String(formatToString("MinValue:%g", static_cast<double>(minValue_))));
  list.add(new String(formatToString("MaxValue:%g", static_cast<double>(maxValue_))));
  list.add(new String(formatToString("BaseValue:%g", static_cast<double>(baseValue_))));
  list.add(new String(formatToString("InitValue:%g", static_cast<double>(value_))));
  list.add(new String(String("BackGround:") + background()));
}

// Every value is taken before any is applied, so that a short list changes nothing.
void LevelIcon::setParameters(OrderedCltn& values) {
  const double min = paramDouble(values, 3);
  const double max = paramDouble(values, 4);
  const double base = paramDouble(values, 5);
  const double value = paramDouble(values, 6);
  const String colour = paramString(values, 7, 1);
  BoxIcon::setParameters(values);
  // The range goes first: it resets the value to the middle, and the value set next is clamped to
  // the new limits. If setRange refuses the range, the value is clamped to the old one.
  setRange(min, max, base);
  setValue(value);
  background(colour);
}

String LevelIcon::settingsRefusal(OrderedCltn& values) const {
  return rangeRefusal(paramDouble(values, 3), paramDouble(values, 4));
}

// The top of the inside stands for the maximum and the bottom for the minimum. With height 104, an
// inset of 2 and a range of 0 to 100, py 27 lies 25 below the top of the inside and gives 75.
// Points beyond the inside give values out of range, which handleMouse clamps. A box without
// inside height answers the current value.
double LevelIcon::pointedValue(double py) const {
  const double inside = height() - 2 * inset(height());
  if (inside == 0) return value_;
  const double d = py - inset(height());
  // The difference is taken in double, so that a very wide range does not overflow float.
  return minValue_ + (inside - d) / inside * (static_cast<double>(maxValue_) - minValue_);
}

// A press claims the drag and the focus but notifies nobody. Later events count only for the icon
// that took the press, so a drag begun elsewhere does not move this level when it passes over.
int LevelIcon::handleMouse(Cback* cb, int* wantsFocus) {
  QOR_ASSERT(validObject(cb->callData()));
  const auto& event = *static_cast<const GraphicEventData*>(cb->callData());
  const Symbol& reason = cb->reason();
  const double pointed = clamped(pointedValue(event.y - y()));
  if (reason == DownGraphic) {
    pressed_ = this;
    *wantsFocus = 1;
    setValue(pointed);
    return 1;
  }
  if (pressed_ != this) return 0;
  if (reason == MoveDownGraphic) {
    if (pointed == value_) return 0;
    setValue(pointed);
    notifyCallbacks(MoveDownGraphic, nil);
    return 1;
  }
  if (reason == UpGraphic) {
    // The drag is over before the listeners run, and no member is touched after them.
    pressed_ = nullptr;
    setValue(pointed);
    notifyCallbacks(UpGraphic, nil);
    return 1;
  }
  return 0;
}

int LevelIcon::handleKey(Cback* cb) {
  const Symbol& reason = cb->reason();
  if (reason == KeyPressGraphic) {
    QOR_ASSERT(validObject(cb->callData()));
    const int step = stepOfKey(static_cast<const GraphicEventData*>(cb->callData())->button);
    if (step == 0) return 0;
    // Remembered even when the value is already at its limit, so that the release is still handled
    // and announced.
    keyStep_ = step;
    // Page Up at 50 in a range of 0 to 200 gives 50 + 0.1 * 200 = 70. Rounding to float, as value_
    // is stored, makes the comparison below exact, so a step that changes nothing is reported as
    // not handled.
    const double stepped =
        static_cast<float>(clamped(value_ + step / 100.0 * (static_cast<double>(maxValue_) - minValue_)));
    if (stepped == value_) return 0;
    setValue(stepped);
    return 1;
  }
  if (reason == KeyReleaseGraphic && keyStep_ != 0) {
    keyStep_ = 0;
    // The presses changed the value silently; listeners get the result here, with the same reason
    // as at the end of a drag.
    notifyCallbacks(UpGraphic, nil);
    return 1;
  }
  return 0;
}

void LevelIcon::foreground(const String& colourName) { level_->foreground(colourName); }
String LevelIcon::foreground() const { return level_->foreground(); }
void LevelIcon::highLight(const String& colourName) { level_->highLight(colourName); }
void LevelIcon::unhighLight() { level_->unhighLight(); }

// The parts are laid out anew from the range and value after the box has its new size.
void LevelIcon::setBoundingBox(double x, double y, double width, double height) {
  BoxIcon::setBoundingBox(x, y, width, height);
  placeParts();
}

// Both slots are looked up before the base class resets the members; afterwards the pointers are
// fetched again, so that they name this icon's own parts.
void LevelIcon::resetCopy() {
  const int stripSlot = panelparts::slotOf(*this, bottomStrip_);
  const int levelSlot = panelparts::slotOf(*this, level_);
  BoxIcon::resetCopy();
  bottomStrip_ = panelparts::atSlot<class FillRect>(*this, stripSlot);
  level_ = panelparts::atSlot<class FillRect>(*this, levelSlot);
}

void LevelIcon::storer(std::ostream& out) const {
  BoxIcon::storer(out);
  bottomStrip_->storeText(out);
  level_->storeText(out);
  for (float v : {minValue_, maxValue_, baseValue_, value_}) storeFloat(out, v);
}

// Only the numbers follow the base part. The strip and the level are not written here, since the
// binary constructor finds them at their slots.
void LevelIcon::storer(int* fd) const {
  BoxIcon::storer(fd);
  for (float v : {minValue_, maxValue_, baseValue_, value_}) writeBin(fd, v);
}
