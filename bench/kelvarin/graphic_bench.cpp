// The graphic view: scrolling a view of 10,000 drawing objects by one line step. Each step moves
// the visible part, so the whole list is drawn again on the repaint that follows; the time is
// that of one step with its repaint (ms per redraw).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/polyline.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/toplevel.h"
#include "zun/integer.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

constexpr int kObjects = 10000;
constexpr double kWorldSide = 2000;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

// A deterministic spread of positions over the world.
class Positions {
 public:
  double next(double range) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % 100000 / 100000.0 * range;
  }

 private:
  unsigned state_ = 1;
};

const char* const kColours[] = {"black", "red", "blue", "darkGreen", "orange", "magenta"};

// The drawing objects of a diagram: boxes, lines, arcs, point lists and labels, in equal shares.
std::vector<std::unique_ptr<class DrawIcon>> makeObjects() {
  std::vector<std::unique_ptr<class DrawIcon>> objects;
  Positions at;
  for (int i = 0; i < kObjects; ++i) {
    const double x = at.next(kWorldSide), y = at.next(kWorldSide);
    const String colour(kColours[i % 6]);
    class DrawIcon* icon = nullptr;
    switch (i % 8) {
      case 0: icon = new DrawLine(x, y, 30, 12, colour); break;
      case 1: icon = new DrawRect(x, y, 40, 20, colour); break;
      case 2: icon = new class FillRect(x, y, 20, 10, colour); break;
      case 3: icon = new DrawArc(x, y, 30, 30, colour, 0, 270); break;
      case 4: icon = new FillArc(x, y, 16, 16, colour, 0, 360); break;
      case 5: {
        auto* list = new PolyLine(x, y, colour);
        list->addPoint(x + 10, y + 15);
        list->addPoint(x + 20, y);
        list->addPoint(x + 30, y + 15);
        icon = list;
        break;
      }
      case 6: {
        auto* list = new FillPoly(x, y, colour);
        list->addPoint(x + 20, y);
        list->addPoint(x + 10, y + 15);
        icon = list;
        break;
      }
      default: icon = new DrawString(String("State"), x, y, 40, 12, colour); break;
    }
    objects.emplace_back(icon);
  }
  return objects;
}

int repaints = 0;
int countRepaint(Cback&) { return ++repaints, 0; }

// range(0): 1 the double-buffered view, 0 the one that draws straight into its window.
void scrollByLineStep(benchmark::State& state) {
  auto* top = new CppTopLevel("scrolling");
  top->show();
  auto* graphic = new CppGraphic(top, "view", 1, 1, static_cast<int>(state.range(0)));
  graphic->resize(kViewWidth, kViewHeight);
  graphic->manage();
  graphic->resize(kViewWidth, kViewHeight);
  const auto objects = makeObjects();
  for (const auto& icon : objects) graphic->icons()->add(icon.get());
  graphic->world(0, 0, kWorldSide, kWorldSide);
  // A quarter of the world in view, as in a zoomed diagram.
  graphic->setHorizontalScroll(0, 0.5, 0);
  graphic->setVerticalScroll(0, 0.5, 0);
  graphic->view()->addCallback(DrawExpose, countRepaint, nil);
  processPendingEvents();
  CppScrollbar* bar = graphic->horizontalBar();
  Integer step(1);
  repaints = 0;
  for (auto _ : state) {
    // Back and forth over the bar's range, so that every step moves the view.
    if (bar->position() > 0.45) step.value(-1);
    if (bar->position() < 0.05) step.value(1);
    bar->notifyCallbacks(JumpThumb, &step);
    processPendingEvents();
  }
  state.counters["repaints"] = repaints;
  state.SetLabel(state.range(0) ? "double-buffered" : "direct");
  graphic->removeAllIcons();
  delete top;
}
BENCHMARK(scrollByLineStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
