// Full repaints of a 1000 x 800 double-buffered drawing area holding 10,000 drawing objects
// (lines, outlined and filled rectangles, arcs and texts in a few shared contexts), drawn through
// the screen driver, as the graphic view redraws an animated panel: the primitives called as the
// objects call them, and the drawing objects themselves.
#include <benchmark/benchmark.h>

#include <vector>

#include "kelvarin/cppgc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawer.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/toplevel.h"
#include "zun/str.h"

namespace {

constexpr int kAreaWidth = 1000;
constexpr int kAreaHeight = 800;
constexpr int kObjects = 10000;

// One drawing object as the shapes hand themselves to a driver: a kind, a box and a context.
struct Shape {
  enum Kind { Line, Outline, Filled, Arc, Text } kind;
  double x, y, width, height;
  int start, extent;
  CppGC* context;
};

// The pen widths of the contexts: the usual mix of 0, 1 and 2, or one width for all (wide pens).
constexpr int kMixedWidths = -1;

std::vector<Shape> mixedShapes(int penWidth = kMixedWidths) {
  const char* const colours[] = {"black", "red", "blue", "darkGreen", "orange", "midnightBlue"};
  std::vector<CppGC*> contexts;
  for (const char* colour : colours)
    for (int width : {0, 1, 2})
      contexts.push_back(CppGC::defaultContext()->setForeground(Symbol(colour))->setLineWidth(penWidth == kMixedWidths ? width : penWidth));
  // A fixed sequence of pseudo-random numbers, so every run draws the same picture.
  unsigned seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
  };
  std::vector<Shape> shapes;
  for (int i = 0; i < kObjects; ++i) {
    Shape s{};
    s.kind = static_cast<Shape::Kind>(i % 5);
    s.x = next(kAreaWidth - 60);
    s.y = next(kAreaHeight - 40);
    s.width = 8 + next(50);
    s.height = 8 + next(30);
    s.start = next(23040) - 11520;
    s.extent = 1000 + next(22040);
    s.context = contexts[static_cast<size_t>(next(static_cast<int>(contexts.size())))];
    shapes.push_back(s);
  }
  return shapes;
}

void draw(Drawer& drawer, Shape& s, const String& label, const String& face) {
  switch (s.kind) {
    case Shape::Line: drawer.drawLine(&s.context, s.x, s.y, s.width, s.height); break;
    case Shape::Outline: drawer.drawRect(&s.context, s.x, s.y, s.width, s.height, 0); break;
    case Shape::Filled: drawer.drawRect(&s.context, s.x, s.y, s.width, s.height, 1); break;
    case Shape::Arc: drawer.drawArc(&s.context, s.x, s.y, s.width, s.height, s.start, s.extent, 0); break;
    case Shape::Text: drawer.drawString(&s.context, label, face, s.x, s.y, 36, 12, 0, 0x02); break;
  }
}

// The whole mix (kAllKinds), or only the objects of one kind, to see what each costs.
constexpr int kAllKinds = -1;
const char* const kKindNames[] = {"lines", "outlined rectangles", "filled rectangles", "arcs", "texts"};

// A top level holding the area, big enough to show all of it.
DrawArea* areaIn(CppTopLevel& top) {
  SetWindowPos(top.getHWnd(), nullptr, 0, 0, kAreaWidth + 40, kAreaHeight + 60, SWP_NOMOVE | SWP_NOZORDER);
  DrawArea* area = new DrawArea(&top, "area", 1);
  area->resize(kAreaWidth, kAreaHeight);
  return area;
}

void repaintDoubleBufferedArea(benchmark::State& state) {
  const int only = static_cast<int>(state.range(0));
  CppTopLevel top("repaint");
  DrawArea* area = areaIn(top);
  WindowDrawer drawer(area);
  std::vector<Shape> shapes = mixedShapes();
  const String label("S123"), face;
  for (auto _ : state) {
    area->beginDraw(nullptr, 1);
    for (Shape& s : shapes)
      if (only == kAllKinds || s.kind == only) draw(drawer, s, label, face);
    area->endDraw(0);
  }
  state.SetLabel(only == kAllKinds ? "all 10,000 objects" : kKindNames[only]);
}
BENCHMARK(repaintDoubleBufferedArea)->Unit(benchmark::kMillisecond)->Arg(kAllKinds)->DenseRange(0, 4);

// The whole mix with every pen of one width (the first argument), as a panel drawn with thick
// lines is, or the objects of one kind (the second). The raw rasteriser's BM_ShortLines10k
// (raster_bench) draws wide segments alone, for comparison.
void repaintWithPenWidth(benchmark::State& state) {
  const int only = static_cast<int>(state.range(1));
  CppTopLevel top("repaint");
  DrawArea* area = areaIn(top);
  WindowDrawer drawer(area);
  std::vector<Shape> shapes = mixedShapes(static_cast<int>(state.range(0)));
  const String label("S123"), face;
  for (auto _ : state) {
    area->beginDraw(nullptr, 1);
    for (Shape& s : shapes)
      if (only == kAllKinds || s.kind == only) draw(drawer, s, label, face);
    area->endDraw(0);
  }
  state.SetLabel(only == kAllKinds ? "all 10,000 objects" : kKindNames[only]);
}
BENCHMARK(repaintWithPenWidth)
    ->Unit(benchmark::kMillisecond)
    ->ArgsProduct({{1, 2, 4, 8}, {kAllKinds}})
    ->ArgsProduct({{1, 8}, benchmark::CreateDenseRange(0, 3, 1)});

// The same mix as drawing objects, each drawing itself through the screen driver. Not inlined, so
// that bench/kelvarin/making_objects.sh counts the making alone.
__attribute__((noinline)) std::vector<SimpleIcon*> drawingObjects() {
  const char* const colours[] = {"black", "red", "blue", "darkGreen", "orange", "midnightBlue"};
  std::vector<SimpleIcon*> objects;
  int i = 0;
  for (const Shape& s : mixedShapes()) {
    const String colour(colours[i % 6]);
    SimpleIcon* object = nullptr;
    switch (s.kind) {
      case Shape::Line: object = new DrawLine(s.x, s.y, s.width, s.height, colour); break;
      case Shape::Outline: object = new DrawRect(s.x, s.y, s.width, s.height, colour); break;
      case Shape::Filled: object = new class FillRect(s.x, s.y, s.width, s.height, colour); break;
      case Shape::Arc: object = new DrawArc(s.x, s.y, s.width, s.height, colour, s.start / 64.0, s.extent / 64.0); break;
      case Shape::Text: object = new DrawString(String("S123"), s.x, s.y, 36, 12, colour); break;
    }
    object->setLineWidth(i / 6 % 3);
    objects.push_back(object);
    ++i;
  }
  return objects;
}

void repaintDrawingObjects(benchmark::State& state) {
  CppTopLevel top("repaint");
  DrawArea* area = areaIn(top);
  WindowDrawer drawer(area);
  std::vector<SimpleIcon*> objects = drawingObjects();
  for (auto _ : state) {
    area->beginDraw(nullptr, 1);
    for (SimpleIcon* object : objects) object->draw(&drawer);
    area->endDraw(0);
  }
  for (SimpleIcon* object : objects) delete object;
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.SetLabel("all 10,000 objects");
}
BENCHMARK(repaintDrawingObjects)->Unit(benchmark::kMillisecond);

}  // namespace
