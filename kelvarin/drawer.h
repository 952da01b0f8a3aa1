// Drawer: the output driver every drawing object draws through, so one drawing serves the screen
// and the file outputs alike; WindowDrawer, the screen's, hands every operation to a drawing area.
#pragma once

#include <iosfwd>

#include "zun/floatpoint.h"

class CppGC;
class DrawArea;
class DrawIcon;
class OrderedCltn;
class String;

extern Class class_Drawer;
extern Class class_WindowDrawer;

// Every operation takes world coordinates and gc, the address of the calling object's context
// pointer: a driver may replace that context, and the replacement stays with the object. Widths
// and heights may be negative (a box drawn from its opposite corner). Angles are in 1/64 degree,
// counter-clockwise from three o'clock. Drivers are never stored or read.
class Drawer : public Object {
  QOR_CLASS_MEMBERS(Drawer)
 public:
  Drawer() = default;
  Drawer(const Drawer& other) = default;
  // Both refuse with ILLEGALMETHOD.
  Drawer(std::istream& in, Drawer& where);
  Drawer(int* fd, Drawer& where);

  // The straight line from (x, y) to (x + dx, y + dy).
  virtual void drawLine(CppGC** gc, double x, double y, double dx, double dy);
  // Part of the ellipse inscribed in the box; fill 1 gives the pie between the arc and the
  // ellipse's centre.
  virtual void drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
                       int fill);
  virtual void drawRect(CppGC** gc, double x, double y, double width, double height, int fill);
  // An arc of the box's ellipse whose line is thickness world units wide.
  virtual void drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height,
                            int start, int extent);
  // A point list starting at (x, y); each offset is a FloatPoint from the previous vertex. Mode 0
  // draws the open polyline, 1 the closed outline, 2 the filled polygon.
  virtual void drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode);
  // The text in its box. An empty font names the default face; image 1 paints an opaque
  // background. Alignment: high four bits horizontal (0 left, 1 centre, 2 right), low four bits
  // vertical (0 baseline, 1 centre, 2 top, 3 bottom).
  virtual void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                          double height, int image, int alignment);
  // The size in world units the text takes on this output; a driver that cannot measure answers
  // the box it was given.
  virtual FloatPoint textExtent(CppGC** gc, const String& text, const String& font, double width, double height);
  // Removes the object from the output. (The class is named with its keyword: the platform has a
  // function of that name, which would hide it wherever both are seen.)
  virtual void erase(CppGC** gc, class DrawIcon* icon);
  // Whether this output shows a running panel, whose drawings may change as they are drawn (a
  // state indicator blinks). Elsewhere (an editor's view, a page, a picture) drawing a drawing
  // leaves it as it is, so that what an editor shows and saves is what its user made.
  virtual bool animates() const { return false; }

  // Both refuse with ILLEGALMETHOD in the name of the object's class.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // The base part of a subclass's reader constructor, which refuses in its own class's name.
  struct SubclassReader {};
  Drawer(std::istream& in, Drawer& where, SubclassReader);
  Drawer(int* fd, Drawer& where, SubclassReader);
};

// The screen driver: each operation goes unchanged to the drawing area's primitive of the same
// meaning, which maps world coordinates to its window; erasing is what the area makes of it.
class WindowDrawer : public Drawer {
  QOR_CLASS_MEMBERS(WindowDrawer)
 public:
  // The class creator's driver has no area and must not be drawn on.
  WindowDrawer() : WindowDrawer(nullptr) {}
  explicit WindowDrawer(DrawArea* area) : area_(area) {}
  WindowDrawer(const WindowDrawer& other) = default;
  // Both refuse with ILLEGALMETHOD.
  WindowDrawer(std::istream& in, WindowDrawer& where);
  WindowDrawer(int* fd, WindowDrawer& where);

  DrawArea* drawArea() const { return area_; }

  void drawLine(CppGC** gc, double x, double y, double dx, double dy) override;
  void drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
               int fill) override;
  void drawRect(CppGC** gc, double x, double y, double width, double height, int fill) override;
  void drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height, int start,
                    int extent) override;
  void drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode) override;
  void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                  double height, int image, int alignment) override;
  FloatPoint textExtent(CppGC** gc, const String& text, const String& font, double width, double height) override;
  void erase(CppGC** gc, class DrawIcon* icon) override;
  bool animates() const override { return animates_; }
  // A panel's run time sets it for its view; it is off for every other view.
  void setAnimates(bool on) { animates_ = on; }

 private:
  DrawArea& area() const;

  DrawArea* area_;  // not owned
  bool animates_ = false;
};
