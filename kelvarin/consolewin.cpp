// The console window's controls and their placement.
#include "kelvarin/consolewin.h"

#include <string>

#include "zun/str.h"

namespace {

// In pixels: the margin at the form's edges and between the button row and the text. kButtonGap
// separates Pause from Resume.
constexpr int kGap = 2;
constexpr int kButtonGap = 10;

}  // namespace

ConsoleButton::ConsoleButton(CppWidget* parent, const char* label) : CppPrimitive(parent, label, 0) {
  createWindow("button", label, static_cast<int>(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON), 0, 0, 60, 24);
  setDefaultFont(0);
  // The 60 by 24 given to createWindow is a starting size that this replaces.
  fitToLabel();
}

// Reads the window's own text, so it follows setLabel; a label longer than 63 characters comes
// back cut.
String ConsoleButton::label() {
  char text[64] = "";
  GetWindowTextA(getHWnd(), text, sizeof text);
  return String(text);
}

void ConsoleButton::setLabel(const char* label) { SetWindowTextA(getHWnd(), label); }

void ConsoleButton::fitToLabel() {
  int w = 0, h = 0;
  textExtent(label(), w, h, 1, 4);
  resize(w, h);
}

ConsoleText::ConsoleText(CppWidget* parent) : CppPrimitive(parent, "Text", 0) {
  createWindow("edit", "",
               static_cast<int>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL),
               0, 0, 500, 300);
  setDefaultFont(1);
  // The console trims itself by lines; the edit's own limit must never refuse output.
  SendMessageA(getHWnd(), EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
}

ConsoleForm::ConsoleForm(CppWidget* parent, int width, int height) : CppComposite(parent, "WinOstreamForm", 0) {
  createWindow("QorWindow", "WinOstreamForm", static_cast<int>(WS_CHILD | WS_VISIBLE), 0, 0, width, height);
}

void ConsoleForm::manage() {
  CppComposite::manage();
  RECT r{};
  GetClientRect(getHWnd(), &r);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  layOut(r.right, r.bottom);
}

void ConsoleForm::resize(int width, int height) {
  CppComposite::resize(width, height);
  layOut(width, height);
}

// Children in creation order: Pause, Resume, Exit, text.
void ConsoleForm::layOut(int width, int height) {
  // With fewer than four children, child(3) would fail its index assertion.
  if (size() < 4) return;
  // These indices hold while no child has been raised: raiseChild moves a child to the end of the
  // list.
  CppWidget* pause = child(0);
  CppWidget* resume = child(1);
  CppWidget* exit = child(2);
  CppWidget* text = child(3);
  pause->moveTo(kGap, kGap);
  resume->moveTo(kGap + pause->width() + kButtonGap, kGap);
  exit->moveTo(width - exit->width() - kGap, kGap);
  const int top = kGap + pause->height() + kGap;
  // In a 500 by 300 form with buttons 24 high, top is 2 + 24 + 2 = 28 and the text gets 496 by 270
  // at (2, 28).
  text->setGeometry(kGap, top, width - 2 * kGap, height - top - kGap);
}
