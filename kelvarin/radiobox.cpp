// RadioBox: keeping exactly the last chosen toggle set.
#include "kelvarin/radiobox.h"

#include "kelvarin/togglebt.h"
#include "zun/cback.h"
#include "zun/str.h"
#include "zun/symbol.h"

// Remembers the set toggle in selected_ and resets it when another is chosen. A choice arrives
// either through select() or through the callback that addToggle registers on each toggle, and
// only the callback path notifies RadioBoxToggleSet.
QOR_DEFINE_CLASS(RadioBox, ButtonBox, 1, QOR_READERS(RadioBox), nullptr)

const Symbol RadioBoxToggleSet("RadioBoxToggleSet");

RadioBox::RadioBox(CppWidget* parent, const char* name, int flag) : ButtonBox(parent, name, flag) {}

RadioBox::RadioBox() = default;

RadioBox::~RadioBox() {
  for (unsigned i = 0; i < buttons().size(); ++i)
    removeCallbackOn(buttons().atIndex(static_cast<int>(i)), ToggleButtonChanged, &RadioBox::toggled, nil);
  // The base must not look for its own callbacks on these toggles.
  buttons().empty();
}

void RadioBox::removeChild(CppWidget* c) {
  // Cleared before the base takes the child out, so that no later reset() goes through a pointer
  // to a removed toggle.
  if (c == selected_) selected_ = nullptr;
  ButtonBox::removeChild(c);
}

ToggleButton* RadioBox::addToggle(const String& label, const char* name) {
  ToggleButton* t = makeToggle(label, name);
  t->setRadioStyle();
  t->setLabel(label);
  addCallbackOn(t, ToggleButtonChanged, &RadioBox::toggled, nil);
  return t;
}

// The index must be that of a toggle, since the result is used unchecked.
void RadioBox::select(int index) {
  ToggleButton* t = QOR_CAST(ToggleButton, button(index));
  if (selected_ && selected_ != t) selected_->reset();
  selected_ = t;
  t->setState(1);
}

int RadioBox::selectedIndex() const {
  return selected_ ? indexOf(selected_) : 0;
}

String RadioBox::selectedLabel() { return selected_ ? String(selected_->getLabel()) : String(""); }

void RadioBox::clearSelection() {
  if (selected_) selected_->reset();
  selected_ = nullptr;
}

int RadioBox::toggled(Cback& cb) {
  ToggleButton* t = QOR_CAST(ToggleButton, cb.owner());
  if (selected_ && selected_ != t) selected_->reset();
  selected_ = t;
  // Choosing the set toggle again skips the reset above, and this keeps it set.
  t->setState(1);
  // Notified last, so that handlers asking for selectedIndex() get the new choice.
  notifyCallbacks(RadioBoxToggleSet, t);
  return 0;
}
