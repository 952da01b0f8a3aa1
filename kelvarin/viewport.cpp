// CppViewport: forwarding geometry to the one child, and the warning when there is none.
#include "kelvarin/viewport.h"

#include <iostream>

#include "zun/error.h"

// Stands between a parent and one child without a window of its own: the handle is the parent's,
// so the child's coordinates are already those of the parent's window and need no conversion.
// addChild and removeChild keep theChild_ in step with the children list, and the geometry methods
// pass straight to it.
QOR_DEFINE_CLASS(CppViewport, CppComposite, 1, QOR_READERS(CppViewport), nullptr)

CppViewport::CppViewport(CppWidget* parent, const char* name, int flag) : CppComposite(parent, name, flag) {
  setHWnd(parent ? parent->getHWnd() : nullptr);
}

CppViewport::CppViewport() { illegalMethod("creator"); }

CppViewport::~CppViewport() {
  deleteChildren();
  // ~CppWidget destroys the window of a non-null handle, so the borrowed one is cleared first;
  // otherwise the parent's window would go too.
  setHWnd(nullptr);
}

void CppViewport::manage() {
  QOR_ASSERT_TEXT(theChild_ != 0, "the_child != 0");
  theChild_->manage();
  setManaged(1);
}

void CppViewport::widgetRect(int& x, int& y, int& width, int& height) {
  if (theChild_) {
    theChild_->widgetRect(x, y, width, height);
    return;
  }
  warnWithoutChild("widgetRect");
  x = 0;
  y = 0;
  width = 1;
  height = 1;
}

void CppViewport::moveTo(int x, int y) {
  if (theChild_)
    theChild_->moveTo(x, y);
  else
    warnWithoutChild("moveTo");
}

void CppViewport::resize(int width, int height) {
  if (!isManaged()) return;
  if (theChild_)
    theChild_->resize(width, height);
  else
    warnWithoutChild("resize");
}

void CppViewport::addChild(CppWidget* c) {
  QOR_ASSERT_TEXT(theChild_ == 0, "the_child == 0");
  // The child's CppWidget constructor calls this, so its subclass parts are not built yet.
  theChild_ = c;
  CppComposite::addChild(c);
}

void CppViewport::removeChild(CppWidget* c) {
  QOR_ASSERT_TEXT(theChild_ == c, "the_child == widget");
  theChild_ = nullptr;
  CppComposite::removeChild(c);
}

void CppViewport::warnWithoutChild(const char* operation) const {
  std::cerr << "Warning, " << className() << "::" << operation << " called without any child created" << std::endl;
}
