// CppLabel: the label text, sizing to it and the key forwarding that buttons share.
#include "kelvarin/label.h"

#include <cstring>
#include <string>

#include "kelvarin/text.h"

// Wraps a native control and gives it the size of its text. The constructors with a parent create
// the window, set the font and only then fit, because there is nothing to measure before that.
// Later texts go through setLabel, which changes the stored copy and the window together and
// refits only while the label is not yet managed.
QOR_DEFINE_CLASS(CppLabel, CppPrimitive, 1, QOR_READERS(CppLabel), nullptr)

CppLabel::CppLabel(CppWidget* parent, const char* name, int flag)
    : CppPrimitive(parent, name, flag), label_(name) {
  createWindow("static", name, static_cast<int>(WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX), 0, 0, 5, 10);
  setDefaultFont(0);
  fitToText();
  setTraversalOn(0);
}

CppLabel::CppLabel(CppWidget* parent, const char* name, int flag, const char* windowClass, int style)
    : CppPrimitive(parent, name, flag), label_(name) {
  createWindow(windowClass, name, style, 0, 0, 5, 5);
  setDefaultFont(0);
  // A virtual call made from this constructor stops at CppLabel, so a derived class's own
  // textMargins counts only from a later fit.
  fitToText();
  setTraversalOn(1);
  forwardsKeys_ = true;
}

CppLabel::CppLabel(Unrealized, const char* name) : CppPrimitive(nullptr, name, 1), label_(name) {}

CppLabel::CppLabel() : CppLabel(Unrealized{}, "CppLabel") { illegalMethod("creator"); }

CppLabel::~CppLabel() { deleteFont(); }

LRESULT CppLabel::handleMessage(const WidgetMessage& m) {
  if (forwardsKeys_ && (m.message == WM_KEYDOWN || m.message == WM_KEYUP) && m.wParam != VK_SPACE) {
    if (forwardKeyToParent(static_cast<int>(m.wParam), m.message == WM_KEYUP)) return 0;
  }
  const LRESULT result = CppPrimitive::handleMessage(m);
  // A text that its owner fits to the label's width is fitted again.
  if (m.message == WM_SIZE) notifyCallbacks(WidgetResize, nullptr);
  return result;
}

void CppLabel::setLabel(const String& text) {
  label_ = text;
  SetWindowTextA(getHWnd(), label_.chars());
  if (!isManaged()) fitToText();
}

// For "Save" and 'v' the text becomes "Sa&ve", and getLabel then returns it with the mark. The
// search respects case, and 0 is refused because strchr would find the terminator.
void CppLabel::setMnemonic(char c) {
  const char* text = label_.chars();
  const char* at = c ? std::strchr(text, c) : nullptr;
  if (!at) return;
  std::string marked(text);
  marked.insert(static_cast<size_t>(at - text), "&");
  // With SS_NOPREFIX still set, a static control would draw the ampersand instead of underlining.
  SetWindowLongA(getHWnd(), GWL_STYLE, GetWindowLongA(getHWnd(), GWL_STYLE) & ~SS_NOPREFIX);
  setLabel(String(marked.c_str()));
}

void CppLabel::setAlignment(LONG alignment) {
  const LONG style = GetWindowLongA(getHWnd(), GWL_STYLE);
  // SS_LEFT is 0, so alignLeft works only through the clearing of the other two bits.
  SetWindowLongA(getHWnd(), GWL_STYLE, (style & ~(SS_CENTER | SS_RIGHT)) | alignment);
}

void CppLabel::alignLeft() { setAlignment(SS_LEFT); }
void CppLabel::alignRight() { setAlignment(SS_RIGHT); }

void CppLabel::textMargins(int& extraWidth, int& extraHeight, int& extraColumns, int& extraLines) {
  extraWidth = 0;
  extraHeight = 6;
  extraColumns = 6;
  extraLines = 0;
}

void CppLabel::fitToText() {
  int extraWidth, extraHeight, extraColumns, extraLines;
  textMargins(extraWidth, extraHeight, extraColumns, extraLines);
  int w = 0, h = 0;
  textExtent(label_, w, h, extraLines, extraColumns);
  resize(w + extraWidth, h + extraHeight);
}
