// CppPixmap: the icon centred in a white static control.
#include "kelvarin/pixmap.h"

#include "kelvarin/iconfile.h"
#include "zun/fileutil.h"

// Shows one icon in a static control. setPixmap loads the icon and makes a managed control repaint
// at once; handleMessage draws it on WM_PAINT and leaves every other message, and painting without
// an icon, to CppPrimitive.
QOR_DEFINE_CLASS(CppPixmap, CppPrimitive, 1, QOR_READERS(CppPixmap), nullptr)

namespace {

constexpr int kIconSide = 32;

}  // namespace

CppPixmap::CppPixmap(CppWidget* parent, const char* name, int flag)
    : CppPrimitive(parent, name, flag), iconFile_(name) {
  createWindow("static", name, static_cast<int>(WS_CHILD | WS_VISIBLE | SS_WHITERECT), 0, 0, kIconSide, kIconSide);
}

CppPixmap::CppPixmap() : CppPrimitive(nullptr, "CppPixmap", 1) { illegalMethod("creator"); }

CppPixmap::~CppPixmap() {
  if (icon_) DestroyIcon(icon_);
}

void CppPixmap::setPixmap(const String& fileName) {
  iconFile_ = fileName;
  if (icon_) DestroyIcon(icon_);
  icon_ = LoadIconA(getInstance(), removeExtension(baseName(fileName)).chars());
  // The full file name is tried when no resource matches; if both fail, icon_ stays null and the
  // base class paints.
  if (!icon_) icon_ = loadIconFile(getInstance(), fileName.chars());
  if (isManaged()) {
    InvalidateRect(getHWnd(), nullptr, FALSE);
    UpdateWindow(getHWnd());
  }
}

LRESULT CppPixmap::handleMessage(const WidgetMessage& m) {
  if (m.message != WM_PAINT || !icon_) return CppPrimitive::handleMessage(m);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m.hWnd, &ps);
  int x, y, w, h;
  widgetRect(x, y, w, h);
  // Half the spare room goes on each side: a width of 100 puts the icon at (100 - 32) / 2 = 34.
  DrawIcon(dc, (w - kIconSide) / 2, (h - kIconSide) / 2, icon_);
  EndPaint(m.hWnd, &ps);
  return 0;
}
