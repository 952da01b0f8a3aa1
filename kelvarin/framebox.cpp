// FrameBox: layout around its one child and the painting of its edge.
#include "kelvarin/framebox.h"

#include "kelvarin/edges.h"

#include "zun/error.h"

// Draws a border around a single child widget and keeps the two sizes in step. Managing the frame
// sizes it from the child, while a later resize sizes the child from the frame. The child pointer
// follows adding and removing, and while it is null there is nothing to lay out and no focus to
// take.
QOR_DEFINE_CLASS(FrameBox, CppComposite, 1, QOR_READERS(FrameBox), nullptr)

namespace {

constexpr int kEdge = 2;

void paintFrame(HWND hWnd, int style) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hWnd, &ps);
  RECT r{};
  GetClientRect(hWnd, &r);
  // GetClientRect gives right and bottom one past the last pixel: a client area 100 wide has its
  // last column at 99.
  const int right = r.right - 1, bottom = r.bottom - 1;
  const bool threeD = GetSysColor(COLOR_BTNFACE) == GetSysColor(COLOR_WINDOW);
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(threeD ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(threeD ? COLOR_BTNHIGHLIGHT : COLOR_WINDOWTEXT));
  // Outer top-left, outer bottom-right, inner top-left, inner bottom-right, per style.
  const bool darkFirst[4][4] = {
      {true, false, false, true}, {false, true, true, false}, {true, false, true, false}, {false, true, false, true}};
  const bool* pens = darkFirst[style & 3];
  HGDIOBJ oldPen = SelectObject(dc, dark);
  drawEdgeRect(dc, 0, 0, right, bottom, pens[0] ? dark : light, pens[1] ? dark : light);
  if (threeD) drawEdgeRect(dc, 1, 1, right - 1, bottom - 1, pens[2] ? dark : light, pens[3] ? dark : light);
  SelectObject(dc, oldPen);
  DeleteObject(dark);
  DeleteObject(light);
  EndPaint(hWnd, &ps);
}

}  // namespace

FrameBox::FrameBox(CppWidget* parent, const char* name, int flag) : CppComposite(parent, name, flag) {
  createWindow("QorWindow", name, static_cast<int>(WS_CHILD | WS_VISIBLE), 0, 0, CW_USEDEFAULT, CW_USEDEFAULT);
}

FrameBox::FrameBox() : CppComposite(nullptr, "FrameBox", 1) { illegalMethod("creator"); }

FrameBox::~FrameBox() { deleteChildren(); }

void FrameBox::manage() {
  if (theChild_) {
    theChild_->moveTo(kEdge, kEdge);
    manageChild(theChild_);
    int x, y, w, h;
    theChild_->widgetRect(x, y, w, h);
    // The base resize is called because this class's own would push the size back to the child of
    // a frame already managed. A 96 by 46 child gives a 100 by 50 frame.
    CppWidget::resize(w + 2 * kEdge, h + 2 * kEdge);
  }
  setManaged(1);
}

void FrameBox::resize(int width, int height) {
  // Before the frame is managed only its own size changes, since manage() will then take the
  // child's.
  if (isManaged() && theChild_) theChild_->resize(width - 2 * kEdge, height - 2 * kEdge);
  CppWidget::resize(width, height);
}

int FrameBox::setFocus() { return theChild_ ? theChild_->setFocus() : 0; }

void FrameBox::addChild(CppWidget* c) {
  QOR_ASSERT_TEXT(theChild_ == 0, "the_child == 0");
  theChild_ = c;
  CppComposite::addChild(c);
}

void FrameBox::removeChild(CppWidget* c) {
  QOR_ASSERT_TEXT(theChild_ == c, "the_child == widget");
  theChild_ = nullptr;
  CppComposite::removeChild(c);
}

int FrameBox::processChildKey(CppWidget*, int virtualKey, int isKeyUp) {
  return forwardKeyToParent(virtualKey, isKeyUp);
}

LRESULT FrameBox::handleMessage(const WidgetMessage& m) {
  if (m.message != WM_PAINT) return CppComposite::handleMessage(m);
  // BeginPaint and EndPaint validate the window, so the message ends here and does not go on to
  // the base class.
  paintFrame(m.hWnd, style_);
  return 0;
}
