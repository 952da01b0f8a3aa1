// Moving one icon of a diagram of 1,000 state icons and 2,000 transitions in a headless diagram
// editor: the icon's links follow it, each routed again between its ends.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "editor/graphedt.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "statetra/basesem.h"
#include "statetra/stateicon.h"
#include "statetra/translink.h"
#include "zun/library.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kColumnStep = 8;
constexpr int kRowStep = 4;

struct LargeDiagram {
  CppTopLevel* top;
  GraphEditor* editor;
  StateIcon* icons[kColumns * kRows];

  LargeDiagram() {
    top = new CppTopLevel("large");
    editor = new GraphEditor(top, &class_BaseStateTransSem, String(""), 1, 0, 1, 0, String());
    editor->semantic()->setDiagramWidth(kColumns * kColumnStep + 10);
    editor->semantic()->setDiagramHeight(kRows * kRowStep + 10);
    for (int i = 0; i < kColumns * kRows; ++i) {
      StateIcon* icon = new StateIcon;
      icon->setName(String(("s" + std::to_string(i)).c_str()));
      icon->setPosition(FloatPoint(i % kColumns * kColumnStep + 2, i / kColumns * kRowStep + 2));
      icon->buildIcon();
      editor->addIcon(icon);
      icons[i] = icon;
    }
    // Each icon leads to its right neighbour (right side to left side) and to the one below it
    // (bottom to top), wrapping around: 2,000 links.
    for (int i = 0; i < kColumns * kRows; ++i) {
      StateIcon* from = icons[i];
      join(from, icons[(i + 1) % (kColumns * kRows)], FloatPoint(from->x() + 4, from->y() + 0.5f), 1);
      join(from, icons[(i + kColumns) % (kColumns * kRows)], FloatPoint(from->x() + 2, from->y() + 1), 2);
    }
  }
  ~LargeDiagram() {
    delete editor;
    delete top;
  }
  void join(StateIcon* from, StateIcon* to, const FloatPoint& a, int entry) {
    const FloatPoint b = entry == 1 ? FloatPoint(to->x(), to->y() + 0.5f) : FloatPoint(to->x() + 2, to->y());
    auto* link = new TransitionLink;
    editor->insertLink(link, from, to, a, b);
    editor->addIcon(link);
  }
};

void BM_MoveOneIcon(benchmark::State& state) {
  LargeDiagram diagram;
  StateIcon* icon = diagram.icons[kColumns * (kRows / 2) + kColumns / 2];
  const FloatPoint home(icon->x(), icon->y());
  const FloatPoint away(home.x() + 1, home.y() + 1);
  bool out = false;
  for (auto _ : state) {
    const FloatPoint old(icon->x(), icon->y());
    icon->setPosition(out ? home : away);
    diagram.editor->moveLinksOf(icon, old);
    out = !out;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveOneIcon)->Unit(benchmark::kMicrosecond);

}  // namespace
