// Selecting and deselecting one node of a shown diagram of 2,000 or 20,000 nodes with a link to
// each right neighbour, which repaints the node's part of the view alone, against one full redraw
// of the same view: the repaint should cost the same whatever the diagram's size. Both views show
// the same rows at the same scale; showing the whole of the larger diagram would squeeze ten times
// as many objects into the node's pixels, which is more drawing, not a cost of the diagram's size.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "zun/orderedc.h"

namespace {

constexpr int kNodesPerRow = 50;
constexpr int kSpacing = 3;
constexpr int kRowsShown = 40;

// A shown editor of a grid of labelled nodes, each linked to its right neighbour.
struct ShownDiagram {
  CppTopLevel* top = new CppTopLevel("diagram");
  GraphEditor* editor = new GraphEditor(top, &class_Semantic, String("diagram"), 1, 0, 1, 0, String());
  IconNode* middle = nullptr;

  explicit ShownDiagram(int nodes) {
    IconNode* previous = nullptr;
    for (int i = 0; i < nodes; ++i) {
      IconNode* n = new IconNode;
      n->setPosition(FloatPoint(i % kNodesPerRow * kSpacing, i / kNodesPerRow * kSpacing));
      n->buildIcon();
      editor->semantic()->makeUniqueName(n, *editor->iconCltn());
      editor->addIcon(n);
      if (previous != nullptr && i % kNodesPerRow != 0) link(previous, n);
      previous = n;
      if (i == 3 * kNodesPerRow + 4) middle = n;
    }
    top->realize();
    top->show();
    // A large window, so that a full redraw has much of the diagram to draw.
    top->resize(1200, 900);
    const int rows = (nodes + kNodesPerRow - 1) / kNodesPerRow;
    editor->window()->graphic()->setVerticalScroll(0, std::min(1.0, static_cast<double>(kRowsShown) / rows), 0);
    processPendingEvents();
  }
  ~ShownDiagram() {
    delete editor;
    delete top;
  }
  void link(IconNode* from, IconNode* to) {
    IconArc* l = new IconArc;
    editor->insertLink(l, from, to, FloatPoint(from->x() + 0.5, from->y() + 0.5),
                       FloatPoint(to->x() + 0.5, to->y() + 0.5));
    editor->addIcon(l);
  }
};

void selectAndDeselectNode(benchmark::State& state) {
  ShownDiagram diagram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    diagram.editor->selectIcon(diagram.middle, 1);
    diagram.editor->selectIcon(diagram.middle, 0);
  }
  state.counters["icons"] = static_cast<double>(diagram.editor->iconCltn()->size());
}
BENCHMARK(selectAndDeselectNode)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void redrawWholeView(benchmark::State& state) {
  ShownDiagram diagram(static_cast<int>(state.range(0)));
  CppGraphic* panel = diagram.editor->window()->graphic();
  for (auto _ : state) panel->redraw(0, nullptr);
  state.counters["icons"] = static_cast<double>(diagram.editor->iconCltn()->size());
  RECT view{};
  GetClientRect(panel->view()->getHWnd(), &view);
  state.counters["width"] = view.right;
  state.counters["height"] = view.bottom;
}
BENCHMARK(redrawWholeView)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
