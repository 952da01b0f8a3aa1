// Selecting and deselecting one node of a shown diagram of 2,000 or 20,000 nodes with a link to
// each right neighbour, which repaints the node's part of the view alone, against full repaints of
// the same view: the one the window asks for when uncovered, a scroll by a line step down and back
// with its repaints, each of them then a selection change, a click on the empty canvas, and a
// redraw asked for by the program, alone and after a node was moved without a repaint of its own.
// All should cost the same whatever the diagram's size. Both views show the same rows at the same
// scale; showing the whole of the larger diagram would squeeze ten times as many objects into the
// node's pixels, which is more drawing, not a cost of the diagram's size. Last, a band over more
// and more rows of the smaller diagram, which should cost in proportion to what it selects.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/toplevel.h"
#include "zun/cback.h"
#include "zun/integer.h"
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

  // rowsShown: of the rows of nodes, those the view shows; spacing: the cells from one node to
  // the next, across and down.
  explicit ShownDiagram(int nodes, int rowsShown = kRowsShown, int spacing = kSpacing) {
    IconNode* previous = nullptr;
    for (int i = 0; i < nodes; ++i) {
      IconNode* n = new IconNode;
      n->setPosition(FloatPoint(i % kNodesPerRow * spacing, i / kNodesPerRow * spacing));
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
    editor->window()->graphic()->setVerticalScroll(0, std::min(1.0, static_cast<double>(rowsShown) / rows), 0);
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

// Whether a press at the middle of cell (x, y) meets nothing: the cell and its neighbours, where
// a press picks links too, are empty.
bool emptyAround(const ChessBoard& board, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (x + dx >= 0 && y + dy >= 0 && board.objectAt(x + dx, y + dy) != nullptr) return false;
  return true;
}

// The ordinary deselect: a press and release on the empty canvas among the rows shown, which
// draws the band, takes it back and selects what it touched: nothing. The rows lie further apart,
// so that some place between them is no link's neighbour.
void clickEmptyCanvas(benchmark::State& state) {
  constexpr int kApart = 5;
  ShownDiagram diagram(static_cast<int>(state.range(0)), kRowsShown, kApart);
  CppGraphic* panel = diagram.editor->window()->graphic();
  GraphicEventData click;
  click.x = -1;
  click.button = 1;
  const ChessBoard& board = *diagram.editor->board();
  for (int y = 0; y < kRowsShown * kApart && click.x < 0; ++y)
    for (int x = 0; x < board.width() && click.x < 0; ++x)
      if (emptyAround(board, x, y)) {
        click.x = static_cast<float>(x + 0.5);
        click.y = static_cast<float>(y + 0.5);
      }
  if (click.x < 0) state.SkipWithError("no empty place among the rows shown");
  for (auto _ : state) {
    panel->notifyCallbacks(DownGraphic, &click);
    panel->notifyCallbacks(UpGraphic, &click);
  }
  state.counters["icons"] = static_cast<double>(diagram.editor->iconCltn()->size());
}
BENCHMARK(clickEmptyCanvas)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A band dragged over whole rows from the empty place right of the top row, down to the middle
// of the last row it takes in, released and repainted: 99 icons a row, a node and a link to its
// right neighbour for all but the last node. Each run is the first band of its process, as a user
// meets it; run_each.sh gives each size a process of its own.
void bandOverRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  ShownDiagram diagram(2000);
  CppGraphic* panel = diagram.editor->window()->graphic();
  GraphicEventData pointer;
  pointer.button = 1;
  auto fire = [&](const Symbol& reason, double x, double y) {
    pointer.x = static_cast<float>(x);
    pointer.y = static_cast<float>(y);
    panel->notifyCallbacks(reason, &pointer);
  };
  const double right = kNodesPerRow * kSpacing + 0.5;
  const double bottom = (rows - 1) * kSpacing + 0.5;
  for (auto _ : state) {
    fire(DownGraphic, right, 0.5);
    fire(MoveDownGraphic, 0, bottom);
    fire(UpGraphic, 0, bottom);
    processPendingEvents();
  }
  state.counters["selected"] = static_cast<double>(diagram.editor->selection().size());
}
BENCHMARK(bandOverRows)->Arg(1)->Arg(4)->Arg(16)->Arg(39)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// What a program pays after an edit: a node in view moved a little way and back without a
// repaint of its own, each time followed by a redraw.
void moveOneNodeThenRedraw(benchmark::State& state) {
  ShownDiagram diagram(static_cast<int>(state.range(0)));
  CppGraphic* panel = diagram.editor->window()->graphic();
  CompositeIcon* node = diagram.middle->compositeIcon();
  for (auto _ : state) {
    for (double step : {0.5, -0.5}) {
      node->moveBy(step, 0);
      panel->redraw(0, nullptr);
    }
  }
  state.counters["icons"] = static_cast<double>(diagram.editor->iconCltn()->size());
}
BENCHMARK(moveOneNodeThenRedraw)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void exposeWholeView(benchmark::State& state) {
  ShownDiagram diagram(static_cast<int>(state.range(0)));
  DrawArea* view = diagram.editor->window()->graphic()->view();
  for (auto _ : state) {
    InvalidateRect(view->getHWnd(), nullptr, FALSE);
    processPendingEvents();
  }
  state.counters["icons"] = static_cast<double>(diagram.editor->iconCltn()->size());
}
BENCHMARK(exposeWholeView)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A line step down and one back up, as the bar's arrows give them, each repainted.
void scrollLineDownAndUp(ShownDiagram& diagram) {
  CppScrollbar* bar = diagram.editor->window()->graphic()->verticalBar();
  for (int step : {1, -1}) {
    Integer data(step);
    bar->notifyCallbacks(JumpThumb, &data);
    processPendingEvents();
  }
}

// The view shows a few rows less, so that the smaller diagram scrolls too.
constexpr int kRowsShownScrolled = kRowsShown - 4;

void scrollByLines(benchmark::State& state) {
  ShownDiagram diagram(static_cast<int>(state.range(0)), kRowsShownScrolled);
  for (auto _ : state) scrollLineDownAndUp(diagram);
  state.counters["icons"] = static_cast<double>(diagram.editor->iconCltn()->size());
}
BENCHMARK(scrollByLines)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// What a click after a scroll costs on top of the scroll.
void scrollThenSelect(benchmark::State& state) {
  ShownDiagram diagram(static_cast<int>(state.range(0)), kRowsShownScrolled);
  for (auto _ : state) {
    scrollLineDownAndUp(diagram);
    diagram.editor->selectIcon(diagram.middle, 1);
    diagram.editor->selectIcon(diagram.middle, 0);
  }
  state.counters["icons"] = static_cast<double>(diagram.editor->iconCltn()->size());
}
BENCHMARK(scrollThenSelect)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
