// ToggleButton: the check flipped on the composite's command report, then the callbacks.
#include "kelvarin/togglebt.h"

#include "kelvarin/composit.h"
#include "zun/library.h"
#include "zun/symbol.h"

QOR_DEFINE_CLASS(ToggleButton, CppLabel, 1, QOR_READERS(ToggleButton), nullptr)

const Symbol ToggleButtonChanged("ToggleButtonChanged");
const Symbol ToggleButtonSet("ToggleButtonSet");
const Symbol ToggleButtonReset("ToggleButtonReset");

namespace {

int focusGuard = 0;  // 1 only while a toggle's setFocus runs

}  // namespace

ToggleButton::ToggleButton(CppWidget* parent, const char* name, int flag)
    : CppLabel(parent, name, flag, "button", static_cast<int>(WS_CHILD | WS_VISIBLE | BS_CHECKBOX)) {
  addCallbackOn(this, WinWmCommand, &ToggleButton::clicked, nil);
  setLabel(String(name));
}

ToggleButton::ToggleButton() : CppLabel(Unrealized{}, "ToggleButton") { illegalMethod("creator"); }

ToggleButton::~ToggleButton() { removeCallbackOn(this, WinWmCommand, &ToggleButton::clicked, nil); }

int ToggleButton::setFocus() {
  focusGuard = 1;
  const int result = CppWidget::setFocus();
  focusGuard = 0;
  return result;
}

void ToggleButton::textMargins(int& extraWidth, int& extraHeight, int& extraColumns, int& extraLines) {
  extraWidth = 15;
  extraHeight = 10;
  extraColumns = 4;
  extraLines = 0;
}

int ToggleButton::isSet() { return SendMessageA(getHWnd(), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }

void ToggleButton::setState(int set) { SendMessageA(getHWnd(), BM_SETCHECK, set ? 1 : 0, 0); }

void ToggleButton::setRadioStyle() { SendMessageA(getHWnd(), BM_SETSTYLE, BS_RADIOBUTTON, 1); }

int ToggleButton::clicked(Cback&) {
  if (focusGuard) return 0;
  // Decided before the first callback, so a handler that changes the state does not change which
  // of Set and Reset follows.
  const int s = isSet() ? 0 : 1;
  setState(s);
  notifyCallbacks(ToggleButtonChanged, nullptr);
  // A "ToggleButtonChanged" handler may have deleted the button.
  if (!validObject(this)) return 0;
  notifyCallbacks(s ? ToggleButtonSet : ToggleButtonReset, nullptr);
  return 0;
}
