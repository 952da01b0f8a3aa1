// Drawer: the operations a driver must provide, refused in the base, and the refused stored forms.
#include "kelvarin/drawer.h"

QOR_DEFINE_CLASS(Drawer, Object, 1, QOR_READERS(Drawer), nullptr)

Drawer::Drawer(std::istream& in, Drawer& where) : Object(in, where) { illegalStreamConstructor(); }

Drawer::Drawer(int* fd, Drawer& where) : Object(fd, where) { illegalBinaryConstructor(); }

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

FloatPoint Drawer::textExtent(CppGC**, const String&, const String&, double width, double height) {
  return FloatPoint(width, height);
}

void Drawer::erase(CppGC**, class DrawIcon*) { derivedClassResponsibility("erase"); }

void Drawer::storer(std::ostream&) const { illegalStreamStorer(); }

void Drawer::storer(int*) const { illegalBinaryStorer(); }
