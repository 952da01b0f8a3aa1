// ButtonBox: adding buttons, labels and separators, and forwarding their presses.
#include "kelvarin/buttonbo.h"

#include "kelvarin/command.h"
#include "kelvarin/framebox.h"
#include "kelvarin/togglebt.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/symbol.h"

// Builds a box's children and funnels the presses of its buttons into one ButtonBoxPressed.
// Buttons and toggles go into buttons_ as well as into the box; labels, gaps and lines are
// children only, so they take no index. Each listened-to button calls pressed, which passes on the
// button as call data, and a listener can turn that into a position with indexOf.
QOR_DEFINE_CLASS(ButtonBox, CppBox, 1, QOR_READERS(ButtonBox), nullptr)

const Symbol ButtonBoxPressed("ButtonBoxPressed");

namespace {

// Only a null name falls back to the label. The answer may point into label's own characters, so
// it is good only while label lives.
const char* nameOr(const char* name, const String& label) { return name ? name : label.chars(); }

}  // namespace

ButtonBox::ButtonBox(CppWidget* parent, const char* name, int flag) : CppBox(parent, name, flag), buttons_(16) {}

ButtonBox::ButtonBox() : buttons_(16) {}

ButtonBox::~ButtonBox() {
  for (unsigned i = 0; i < buttons_.size(); ++i) {
    Object* b = buttons_.atIndex(static_cast<int>(i));
    // The event to stop listening to follows from the class: CommandPress for push buttons,
    // ToggleButtonChanged for the rest. The list must hold live objects here, which is why
    // removeChild drops a button from it.
    if (b->isMemberOf(class_CppCommand))
      removeCallbackOn(b, CommandPress, &ButtonBox::pressed, nil);
    else
      removeCallbackOn(b, ToggleButtonChanged, &ButtonBox::pressed, nil);
  }
  buttons_.empty();
}

void ButtonBox::removeChild(CppWidget* c) {
  const int i = indexOf(c);
  // Later buttons move down by one, so an index kept from before a removal may now mean another
  // button.
  if (i >= 0) buttons_.removeAtIndex(i);
  CppBox::removeChild(c);
}

CppCommand* ButtonBox::addButton(const String& label, const char* name) {
  CppCommand* b = new CppCommand(this, nameOr(name, label), 0);
  // The constructor has already used the name as the label, so a button named "ok" and labelled
  // "Apply" would otherwise read "ok".
  b->setLabel(label);
  buttons_.add(b);
  addCallbackOn(b, CommandPress, &ButtonBox::pressed, nil);
  return b;
}

ToggleButton* ButtonBox::makeToggle(const String& label, const char* name) {
  ToggleButton* t = new ToggleButton(this, nameOr(name, label), 0);
  buttons_.add(t);
  return t;
}

ToggleButton* ButtonBox::addToggle(const String& label, const char* name) {
  ToggleButton* t = makeToggle(label, name);
  // makeToggle leaves both the label and the callback to its caller.
  t->setLabel(label);
  addCallbackOn(t, ToggleButtonChanged, &ButtonBox::pressed, nil);
  return t;
}

CppLabel* ButtonBox::addLabel(const String& label, const char* name) {
  CppLabel* l = new CppLabel(this, nameOr(name, label), 0);
  l->setLabel(label);
  return l;
}

CppLabel* ButtonBox::addLabelAndSpace(const String& label, const char* name) {
  CppLabel* l = addLabel(label, name);
  CppBox* gap = new CppBox(this, "Separator", 0);
  gap->setHeight(6);
  gap->setTraversalOn(0);
  return l;
}

void ButtonBox::addSeparator() {
  FrameBox* line = new FrameBox(this, "Separator", 0);
  line->setHeight(2);
  line->setTraversalOn(0);
}

int ButtonBox::indexOf(CppWidget* w) const {
  for (unsigned i = 0; i < buttons_.size(); ++i)
    if (buttons_.atIndex(static_cast<int>(i)) == w) return static_cast<int>(i);
  return -1;
}

String ButtonBox::buttonLabel(int index) {
  return String(QOR_CAST(CppLabel, button(index))->getLabel());
}

CppWidget* ButtonBox::button(int index) {
  // The -1 that indexOf gives for a stranger fails this check, so test it before calling button or
  // buttonLabel.
  QOR_ASSERT_TEXT(index >= 0 && index < static_cast<int>(buttons_.size()), "index >= 0 && index < buttons.size()");
  return QOR_CAST(CppWidget, buttons_.atIndex(index));
}

int ButtonBox::pressed(Cback& cb) {
  notifyCallbacks(ButtonBoxPressed, cb.owner());
  return 0;
}
