// Drawer: the operations a driver must provide, refused in the base, and the refused stored forms;
// WindowDrawer's forwarding to its drawing area.
#include "kelvarin/drawer.h"

#include "kelvarin/drawarea.h"

// Drawing objects issue their output through the Drawer interface, and WindowDrawer turns those
// calls into calls on a DrawArea. In the base, the drawing operations and erase report that a
// subclass must supply them, while textExtent has a usable fallback. WindowDrawer keeps no drawing
// state: each operation goes through area(), which checks the pointer, and passes its arguments on
// in the same order. The context travels as the address of the caller's pointer, so a replacement
// made by the area reaches the drawing object.
QOR_DEFINE_CLASS(Drawer, Object, 1, QOR_READERS(Drawer), nullptr)
QOR_DEFINE_CLASS(WindowDrawer, Drawer, 1, QOR_READERS(WindowDrawer), nullptr)

Drawer::Drawer(std::istream& in, Drawer& where) : Object(in, where) { illegalStreamConstructor(); }

Drawer::Drawer(int* fd, Drawer& where) : Object(fd, where) { illegalBinaryConstructor(); }

// Does not refuse by itself, so that the subclass constructor running next can do so under its own
// class.
Drawer::Drawer(std::istream& in, Drawer& where, SubclassReader) : Object(in, where) {}

Drawer::Drawer(int* fd, Drawer& where, SubclassReader) : Object(fd, where) {}

void Drawer::drawLine(CppGC**, double, double, double, double) { derivedClassResponsibility("drawLine"); }

void Drawer::drawArc(CppGC**, double, double, double, double, int, int, int) {
  derivedClassResponsibility("drawArc");
}

void Drawer::drawRect(CppGC**, double, double, double, double, int) { derivedClassResponsibility("drawRect"); }

void Drawer::drawThickArc(CppGC**, double, double, double, double, double, int, int) {
  derivedClassResponsibility("drawThickArc");
}

void Drawer::drawLine(CppGC**, double, double, OrderedCltn&, int) { derivedClassResponsibility("drawLine"); }

void Drawer::drawString(CppGC**, const String&, const String&, double, double, double, double, int, int) {
  derivedClassResponsibility("drawString");
}

// Measures nothing: a box of 40 by 12 answers (40, 12) whatever the text or font, and a negative
// width comes back negative.
FloatPoint Drawer::textExtent(CppGC**, const String&, const String&, double width, double height) {
  return FloatPoint(width, height);
}

void Drawer::erase(CppGC**, class DrawIcon*) { derivedClassResponsibility("erase"); }

void Drawer::storer(std::ostream&) const { illegalStreamStorer(); }

void Drawer::storer(int*) const { illegalBinaryStorer(); }

// ---- WindowDrawer ----

WindowDrawer::WindowDrawer(std::istream& in, WindowDrawer& where)
    : Drawer(in, where, SubclassReader()), area_(nullptr) {
  // The tagged base constructor is needed here: the untagged one would refuse first, as Drawer.
  illegalStreamConstructor();
}

WindowDrawer::WindowDrawer(int* fd, WindowDrawer& where) : Drawer(fd, where, SubclassReader()), area_(nullptr) {
  illegalBinaryConstructor();
}

DrawArea& WindowDrawer::area() const {
  QOR_ASSERT(area_ != nullptr);
  return *area_;
}

void WindowDrawer::drawLine(CppGC** gc, double x, double y, double dx, double dy) {
  area().drawLine(gc, x, y, dx, dy);
}

void WindowDrawer::drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
                           int fill) {
  area().drawArc(gc, x, y, width, height, start, extent, fill);
}

void WindowDrawer::drawRect(CppGC** gc, double x, double y, double width, double height, int fill) {
  area().drawRect(gc, x, y, width, height, fill);
}

// Thickness comes before the position; with five doubles in a row, a swapped pair would still
// compile.
void WindowDrawer::drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height,
                                int start, int extent) {
  area().drawThickArc(gc, thickness, x, y, width, height, start, extent);
}

void WindowDrawer::drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode) {
  area().drawLine(gc, x, y, offsets, mode);
}

void WindowDrawer::drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                              double height, int image, int alignment) {
  area().drawString(gc, text, font, x, y, width, height, image, alignment);
}

FloatPoint WindowDrawer::textExtent(CppGC** gc, const String& text, const String& font, double width,
                                    double height) {
  return area().textExtent(gc, text, font, width, height);
}

// Passes itself along because the area may erase by drawing: DrawArea1Buffer switches the context
// to its background colour and calls the icon's draw with this driver, which leads back into the
// methods above. That erase opens no pass of its own, unlike eraseIcon.
void WindowDrawer::erase(CppGC** gc, class DrawIcon* icon) { area().erase(gc, icon, this); }
