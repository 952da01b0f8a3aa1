// SolidActive, FixedBox and StringIcon: states and their colours, applying a state by the kind of
// drawing, following the shared blink phase, the settings lists and the stored forms.
#include "gui/solidactive.h"

#include <climits>
#include <initializer_list>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gui/boxicon.h"
#include "gui/iconparts.h"
#include "gui/labelicon.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawer.h"
#include "zun/clock.h"
#include "zun/error.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(SolidActive, ValueIcon, 1, QOR_READERS(SolidActive), nullptr)
QOR_DEFINE_CLASS(FixedBox, SolidActive, 1, QOR_READERS(FixedBox), nullptr)
QOR_DEFINE_CLASS(StringIcon, SolidActive, 1, QOR_READERS(StringIcon), nullptr)

namespace {

constexpr int kStatesListed = 8;
constexpr int kFallbackBlinkMs = 700;
const String kRestore("restore");

// Odd: foreground colours; even: blink colours. Shared by every indicator.
int phase = 0;

Clock& blinkStopwatch() {
  static Clock* stopwatch = new Clock;
  return *stopwatch;
}

String nameAt(const OrderedCltn& list, int index) {
  if (index < 0 || static_cast<unsigned>(index) >= list.size()) return String();
  return *static_cast<String*>(list[index]);
}

// Puts text at index, the list growing with empty names.
void putAt(OrderedCltn& list, int index, const String& text) {
  QOR_ASSERT_TEXT(index >= 0, "index >= 0");
  while (list.size() <= static_cast<unsigned>(index)) list.add(new String);
  *static_cast<String*>(list[index]) = text;
}

// A copy of a list of Strings with Strings of its own, in place of the byte copy.
void copyOwnedStrings(OrderedCltn& list) {
  std::vector<String> texts;
  for (unsigned i = 0; i < list.size(); ++i) texts.push_back(*static_cast<String*>(list[static_cast<int>(i)]));
  new (&list) OrderedCltn(16);
  for (const String& text : texts) list.add(new String(text));
}

void storeBinaryStrings(int* fd, const OrderedCltn& list) {
  writeBin(fd, static_cast<unsigned>(list.size()));
  for (unsigned i = 0; i < list.size(); ++i) static_cast<String*>(list[static_cast<int>(i)])->storeBinary(fd);
}

// All or nothing: a read that fails part way leaves the list as it was and no String behind.
void readBinaryStrings(int* fd, OrderedCltn& list) {
  unsigned count = 0;
  readBin(fd, count);
  std::vector<String> texts;
  for (unsigned i = 0; i < count; ++i) {
    texts.emplace_back();
    readBinary(fd, texts.back());
  }
  for (const String& text : texts) list.add(new String(text));
}

String colourRefusal(const String& field, const String& name) {
  return field + ": \"" + name + "\" is not a colour name";
}

// A state's colours may be empty (no colour) or "restore" (the drawing's own).
String stateColoursRefusal(const String& field, std::initializer_list<String> names) {
  for (const String& name : names)
    if (name.length() > 0 && !name.isEqual(kRestore) && !CppGC::isColorName(name)) return colourRefusal(field, name);
  return String();
}

// The text before the first comma and the rest, each stripped of surrounding blanks.
std::pair<String, String> splitAtComma(const String& value) {
  const std::string text(value.chars());
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return {value.strip(), String()};
  return {String(text.substr(0, comma).c_str()).strip(), String(text.substr(comma + 1).c_str()).strip()};
}

bool isBackground(const class DrawIcon& icon) { return icon.foreground().isEqual(String("background")); }

}  // namespace

// The icon is moved, not given the box (0, 0, width, height): setting a group's box scales its
// members, which leaves a nested group's box a rounding error off the origin; and it moves by the
// indicator's own position, which releaseIcon adds back, so that it comes back where it was.
SolidActive::SolidActive(DrawIcon* icon) : ValueIcon(0, 0, 1, 1) {
  double x, y, width, height;
  icon->getBoundingBox(x, y, width, height);
  DrawIcon::moveTo(x, y);
  icon->moveBy(-this->x(), -this->y());
  take(icon, width, height);
}

SolidActive::SolidActive(double x, double y, DrawIcon* icon) : ValueIcon(x, y, 1, 1) {
  if (icon != nullptr) wrap(icon);
}

SolidActive::SolidActive(std::istream& in, SolidActive& where) : ValueIcon(in, where) {
  panelparts::readOwnedStrings(in, {&blinkColours_, &foreColours_});
  icon_ = size() > 0 ? atIndex(0) : nullptr;
}

SolidActive::SolidActive(int* fd, SolidActive& where) : ValueIcon(fd, where) {
  readBinaryStrings(fd, blinkColours_);
  try {
    readBinaryStrings(fd, foreColours_);
  } catch (...) {
    // The destructor does not run for an object whose constructor fails.
    blinkColours_.deleteContents();
    throw;
  }
  icon_ = size() > 0 ? atIndex(0) : nullptr;
}

SolidActive::~SolidActive() {
  blinkColours_.deleteContents();
  foreColours_.deleteContents();
}

void SolidActive::wrap(DrawIcon* icon) {
  double x, y, width, height;
  icon->getBoundingBox(x, y, width, height);
  QOR_ASSERT_TEXT(x == 0, "x == 0");
  QOR_ASSERT_TEXT(y == 0, "y == 0");
  take(icon, width, height);
}

void SolidActive::take(DrawIcon* icon, double width, double height) {
  setOwnSize(width, height);
  add(icon);
  icon_ = icon;
}

void SolidActive::setIcon(DrawIcon* icon) {
  QOR_ASSERT_TEXT(icon_ == nullptr, "icon == 0");
  wrap(icon);
}

// Moved by the indicator's position, not given its box: the members were scaled with the
// indicator already, and a drawing given its box again is scaled once more by its own rules,
// which put a flat arc of an imported drawing 65 units off.
class DrawIcon* SolidActive::releaseIcon() {
  DrawIcon* icon = icon_;
  if (icon == nullptr) return nullptr;
  icon->moveBy(x(), y());
  remove(icon);
  icon_ = nullptr;
  return icon;
}

void SolidActive::setForeColor(int index, const String& colour) {
  putAt(foreColours_, index, colour);
  state_ = -1;
}

void SolidActive::setBlinkColor(int index, const String& colour) { putAt(blinkColours_, index, colour); }

void SolidActive::setColours(int index, const String& fore, const String& blink) {
  setForeColor(index, fore);
  setBlinkColor(index, blink);
}

void SolidActive::addColours(const String& fore, const String& blink) {
  foreColours_.add(new String(fore));
  blinkColours_.add(new String(blink));
}

String SolidActive::foreColour(int index) const { return nameAt(foreColours_, index); }
String SolidActive::blinkColour(int index) const { return nameAt(blinkColours_, index); }

void SolidActive::advanceBlinkPhase(int switchValue) {
  blinkStopwatch().reset();
  ++phase;
  if (switchValue == 0 && phase % 2 != 0) ++phase;
}

int SolidActive::indicatorPhase() { return phase; }

void SolidActive::setValue(double value) {
  if (icon_ == nullptr || std::isnan(value)) return;
  const double truncated = std::trunc(value);
  const int index = truncated >= INT_MAX ? INT_MAX : truncated <= INT_MIN ? INT_MIN : static_cast<int>(truncated);
  if (index == state_) return;
  state_ = index;
  applyState(icon_, foreColour(index), value);
}

// Indicators in "background" go to the front of their group, to be drawn behind the others; the
// members are walked on a snapshot, as the list changes on the way.
void SolidActive::applyState(DrawIcon* object, const String& colour, double value) {
  if (object->isMemberOf(class_DynamicIcon)) {
    auto& group = *static_cast<DynamicIcon*>(object);
    std::vector<DrawIcon*> members;
    for (unsigned i = 0; i < group.size(); ++i) members.push_back(group.atIndex(static_cast<int>(i)));
    for (DrawIcon* member : members) {
      applyState(member, colour, value);
      if (member->isMemberOf(class_SolidActive) && static_cast<SolidActive*>(member)->icon_ != nullptr &&
          isBackground(*member)) {
        group.remove(member);
        group.addFirst(member);
      }
    }
  } else if (object->isMemberOf(class_BoxIcon) || object->isMemberOf(class_LabelIcon)) {
    if (colour.length() > 0) object->foreground(colour);
  } else if (object->isKindOf(class_ValueIcon)) {
    static_cast<ValueIcon*>(object)->setValue(value);
  } else if (colour.isEqual(kRestore)) {
    object->unhighLight();
  } else if (colour.length() > 0) {
    object->highLight(colour);
  }
}

void SolidActive::applyColour(DrawIcon* object, const String& colour) {
  if (object->isMemberOf(class_DynamicIcon)) {
    auto& group = *static_cast<DynamicIcon*>(object);
    for (unsigned i = 0; i < group.size(); ++i) applyColour(group.atIndex(static_cast<int>(i)), colour);
  } else if (object->isMemberOf(class_BoxIcon) || object->isMemberOf(class_LabelIcon)) {
    object->foreground(colour);
  } else if (object->isKindOf(class_ValueIcon)) {
    return;
  } else if (colour.isEqual(kRestore)) {
    object->unhighLight();
  } else {
    object->highLight(colour);
  }
}

// In a panel view without blink ticks the indicators keep blinking whenever drawn 700 ms apart.
void SolidActive::followBlinkPhase() {
  if (blinkColours_.size() == 0) return;
  if (state_ < 0) state_ = 0;
  const String blink = blinkColour(state_);
  if (blink.length() == 0) return;
  if (lastPhase_ != phase) {
    lastPhase_ = phase;
    applyColour(icon_, phase % 2 != 0 ? foreColour(state_) : blink);
  } else if (blinkStopwatch().elapsed() > kFallbackBlinkMs) {
    blinkStopwatch().reset();
    phase = phase == 0 ? 1 : 0;
  }
}

void SolidActive::draw(Drawer* drawer) {
  if (icon_ == nullptr) return;
  if (drawer->animates()) followBlinkPhase();
  ValueIcon::draw(drawer);
}

String& SolidActive::typeName(String& out) const {
  out = "Activated Icon";
  return out;
}

void SolidActive::getParameters(OrderedCltn& list) {
  ValueIcon::getParameters(list);
  list.add(new String(state_ >= 0 ? formatToString("InitValue:%d", state_) : String("InitValue:")));
  for (int i = 0; i < kStatesListed; ++i)
    list.add(new String(formatToString("Fore,Blink %d:%s,%s", i, foreColour(i).chars(), blinkColour(i).chars())));
}

// A pair for a state beyond the lists is appended at their end, whatever its index: the lists
// hold no gaps that the editor did not show.
void SolidActive::setParameters(OrderedCltn& values) {
  const String initial = paramString(values, 3, 1);
  std::vector<std::pair<String, String>> pairs;
  for (int i = 0; i < kStatesListed; ++i) pairs.push_back(splitAtComma(paramString(values, 4 + i, 0)));
  ValueIcon::setParameters(values);
  for (int i = 0; i < kStatesListed; ++i) {
    const auto& [fore, blink] = pairs[i];
    if (fore.length() == 0 && blink.length() == 0) continue;
    if (static_cast<unsigned>(i) < foreColours_.size())
      setColours(i, fore, blink);
    else
      addColours(fore, blink);
  }
  state_ = -1;
  if (initial.length() > 0) setValue(initial.toDouble());
}

String SolidActive::settingsRefusal(OrderedCltn& values) const {
  for (int i = 0; i < kStatesListed; ++i) {
    const auto [fore, blink] = splitAtComma(paramString(values, 4 + i, 0));
    const String refusal = stateColoursRefusal(formatToString("Fore,Blink %d", i), {fore, blink});
    if (refusal.length() > 0) return refusal;
  }
  return String();
}

void SolidActive::foreground(const String& colourName) {
  QOR_ASSERT_TEXT(icon_ != nullptr, "icon");
  icon_->foreground(colourName);
}

String SolidActive::foreground() const {
  QOR_ASSERT_TEXT(icon_ != nullptr, "icon");
  return icon_->foreground();
}

void SolidActive::background(const String& colourName) {
  QOR_ASSERT_TEXT(icon_ != nullptr, "icon");
  icon_->background(colourName);
}

String SolidActive::background() const {
  QOR_ASSERT_TEXT(icon_ != nullptr, "icon");
  return icon_->background();
}

void SolidActive::resetCopy() {
  const int iconSlot = panelparts::slotOf(*this, icon_);
  ValueIcon::resetCopy();
  icon_ = panelparts::atSlot<DrawIcon>(*this, iconSlot);
  copyOwnedStrings(blinkColours_);
  copyOwnedStrings(foreColours_);
}

void SolidActive::storer(std::ostream& out) const {
  ValueIcon::storer(out);
  blinkColours_.storeText(out);
  foreColours_.storeText(out);
}

void SolidActive::storer(int* fd) const {
  ValueIcon::storer(fd);
  storeBinaryStrings(fd, blinkColours_);
  storeBinaryStrings(fd, foreColours_);
}

FixedBox::FixedBox(double x, double y, double width, double height) : SolidActive(new BoxIcon(x, y, width, height)) {}

String& FixedBox::typeName(String& out) const {
  out = "Box";
  return out;
}

StringIcon::StringIcon(double x, double y, double width, double height, double charWidth)
    : SolidActive(new LabelIcon(x, y, width, height, charWidth)) {}

StringIcon::StringIcon(std::istream& in, StringIcon& where) : SolidActive(in, where) {
  if (icon() != nullptr) panelparts::ofClass(icon(), class_LabelIcon);
  panelparts::readOwnedStrings(in, {&texts_});
}

StringIcon::StringIcon(int* fd, StringIcon& where) : SolidActive(fd, where) {
  if (icon() != nullptr) panelparts::ofClass(icon(), class_LabelIcon);
  readBinaryStrings(fd, texts_);
}

StringIcon::~StringIcon() { texts_.deleteContents(); }

LabelIcon* StringIcon::label() const { return static_cast<LabelIcon*>(icon()); }

void StringIcon::setText(int index, const String& text) { putAt(texts_, index, text); }
String StringIcon::textAt(int index) const { return nameAt(texts_, index); }

void StringIcon::setState(int index, const String& text, const String& fore, const String& blink) {
  setText(index, text);
  setColours(index, fore, blink);
}

void StringIcon::addState(const String& text, const String& fore, const String& blink) {
  texts_.add(new String(text));
  addColours(fore, blink);
}

double StringIcon::charWidth() const { return label() != nullptr ? label()->charWidth() : 0; }

void StringIcon::setCharWidth(double charWidth) {
  if (label() != nullptr) label()->setCharWidth(charWidth);
}

String StringIcon::labelText() const { return label() != nullptr ? label()->labelText() : String(); }

void StringIcon::setLabelText(const String& text) {
  if (label() != nullptr) label()->setLabel(text);
}

void StringIcon::setValue(double value) {
  const int old = state();
  SolidActive::setValue(value);
  if (state() != old) setLabelText(textAt(state()));
}

String& StringIcon::typeName(String& out) const {
  out = "String";
  return out;
}

void StringIcon::getParameters(OrderedCltn& list) {
  ActiveIcon::getParameters(list);
  list.add(new String(formatToString("CharWidth:%g", charWidth())));
  list.add(new String(formatToString("InitValue:%d", state() >= 0 ? state() : 0)));
  list.add(new String(String("BackGround:") + (label() != nullptr ? label()->background() : String())));
  for (int i = 0; i < 8; ++i)
    list.add(new String(formatToString("String,Fore,Blink %d:%s,%s,%s", i, textAt(i).chars(), foreColour(i).chars(),
                                       blinkColour(i).chars())));
}

// A state beyond the texts is appended at their end, whatever its index.
void StringIcon::setParameters(OrderedCltn& values) {
  const double charWidth = paramDouble(values, 3);
  const double initial = paramDouble(values, 4);
  const String background = paramString(values, 5, 1);
  struct State {
    String text, fore, blink;
  };
  std::vector<State> states;
  for (int i = 0; i < 8; ++i) {
    const auto [text, colours] = splitAtComma(paramString(values, 6 + i, 0));
    const auto [fore, blink] = splitAtComma(colours);
    states.push_back({text, fore, blink});
  }
  ActiveIcon::setParameters(values);
  for (int i = 0; i < 8; ++i) {
    const State& s = states[static_cast<size_t>(i)];
    if (s.text.length() == 0 && s.fore.length() == 0 && s.blink.length() == 0) continue;
    if (static_cast<unsigned>(i) < texts_.size())
      setState(i, s.text, s.fore, s.blink);
    else
      addState(s.text, s.fore, s.blink);
  }
  setCharWidth(charWidth);
  if (label() != nullptr) label()->background(background);
  forgetState();
  setValue(initial);
}

String StringIcon::settingsRefusal(OrderedCltn& values) const {
  // The label draws its background: an empty name would be said as one unknown.
  const String background = paramString(values, 5, 1);
  if (!CppGC::isColorName(background)) return colourRefusal("BackGround", background);
  for (int i = 0; i < kStatesListed; ++i) {
    const auto [text, colours] = splitAtComma(paramString(values, 6 + i, 0));
    const auto [fore, blink] = splitAtComma(colours);
    const String refusal = stateColoursRefusal(formatToString("String,Fore,Blink %d", i), {fore, blink});
    if (refusal.length() > 0) return refusal;
  }
  return String();
}

void StringIcon::resetCopy() {
  SolidActive::resetCopy();
  copyOwnedStrings(texts_);
}

void StringIcon::storer(std::ostream& out) const {
  SolidActive::storer(out);
  texts_.storeText(out);
}

void StringIcon::storer(int* fd) const {
  SolidActive::storer(fd);
  storeBinaryStrings(fd, texts_);
}

bool SolidActive::keepsWholeShape() const { return isA() == &class_SolidActive && membersKeepWholeShape(); }

void SolidActive::wrapAgain(DrawIcon* icon) {
  QOR_ASSERT_TEXT(icon_ == nullptr, "icon == 0");
  add(icon);
  icon_ = icon;
}
