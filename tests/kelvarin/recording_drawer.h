// A driver that writes down every call it gets, for tests of drawing objects.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "kelvarin/drawer.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace kt {

// Each call becomes one line: the operation and its arguments in order, numbers in the general
// form; the context pointer handed over is kept in `contexts`. With `replacement` set, every call
// hands the caller that context instead of its own.
class RecordingDrawer : public Drawer {
 public:
  std::vector<std::string> calls;
  std::vector<CppGC*> contexts;
  std::vector<const void*> erased;
  CppGC* replacement = nullptr;
  FloatPoint extent{0, 0};

  void drawLine(CppGC** gc, double x, double y, double dx, double dy) override {
    note(gc, "drawLine", {x, y, dx, dy});
  }
  void drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
               int fill) override {
    note(gc, "drawArc", {x, y, width, height, double(start), double(extent), double(fill)});
  }
  void drawRect(CppGC** gc, double x, double y, double width, double height, int fill) override {
    note(gc, "drawRect", {x, y, width, height, double(fill)});
  }
  void drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height, int start,
                    int extent) override {
    note(gc, "drawThickArc", {thickness, x, y, width, height, double(start), double(extent)});
  }
  void drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode) override {
    std::vector<double> numbers{x, y};
    Iterator it(offsets);
    while (Object* ob = it.next()) {
      const FloatPoint& p = *static_cast<FloatPoint*>(ob);
      numbers.push_back(p.x());
      numbers.push_back(p.y());
    }
    numbers.push_back(mode);
    note(gc, "drawPoints", numbers);
  }
  void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                  double height, int image, int alignment) override {
    note(gc, std::string("drawString '") + text.chars() + "' '" + font.chars() + "'",
         {x, y, width, height, double(image), double(alignment)});
  }
  FloatPoint textExtent(CppGC** gc, const String& text, const String&, double width, double height) override {
    note(gc, std::string("textExtent '") + text.chars() + "'", {width, height});
    return extent;
  }
  void erase(CppGC** gc, class DrawIcon* icon) override {
    erased.push_back(icon);
    note(gc, "erase", {});
  }

 private:
  void note(CppGC** gc, const std::string& operation, const std::vector<double>& numbers) {
    std::ostringstream line;
    line << operation;
    for (double n : numbers) line << " " << n;
    calls.push_back(line.str());
    contexts.push_back(*gc);
    if (replacement) *gc = replacement;
  }
};

}  // namespace kt
