// Diagram files of a large diagram: 10,000 nodes and 10,000 links saved through the window (the
// safe save, with its temporary file, backup and sync) and opened in a new editor (the read, the
// checks of the whole diagram, and the rebuilding of every icon's drawing, footprint and grid
// cells).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/toplevel.h"
#include "zun/integer.h"
#include "zun/orderedc.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kNodesPerRow = 100;
constexpr int kSpacing = 3;

// A headless editor of a diagram file in a directory of its own, removed afterwards.
struct LargeDiagram {
  std::string directory;
  std::string file;
  CppTopLevel* top = nullptr;
  GraphEditor* editor = nullptr;

  LargeDiagram() {
    char pattern[] = "/tmp/qor-bench-XXXXXX";
    directory = mkdtemp(pattern);
    file = directory + "/large.edt";
    top = new CppTopLevel("large");
    editor = new GraphEditor(top, &class_Semantic, String(file.c_str()), 1, 0, 1, 1, String());
    IconNode* nodes[kNodes];
    for (int i = 0; i < kNodes; ++i) {
      IconNode* n = new IconNode;
      n->setName(String(("n" + std::to_string(i)).c_str()));
      n->setPosition(FloatPoint(i % kNodesPerRow * kSpacing, i / kNodesPerRow * kSpacing));
      n->comment() = "a node of the benchmark";
      n->buildIcon();
      editor->addIcon(n);
      nodes[i] = n;
    }
    // Each node leads to its right neighbour, the last of a row down to the next row's first.
    for (int i = 0; i < kNodes; ++i) {
      IconNode* from = nodes[i];
      IconNode* to = nodes[(i + 1) % kNodes];
      IconArc* link = new IconArc;
      link->setName(String(("l" + std::to_string(i)).c_str()));
      link->setFromIcon(from);
      link->setToIcon(to);
      from->addToLink(link);
      to->addFromLink(link);
      OrderedCltn points;
      points.add(new FloatPoint(from->x() + 0.5, from->y() + 0.5));
      points.add(new FloatPoint(from->x() + 0.5, to->y() + 0.5));
      points.add(new FloatPoint(to->x() + 0.5, to->y() + 0.5));
      link->setPoints(points);
      link->buildIcon();
      editor->addIcon(link);
    }
  }
  ~LargeDiagram() {
    delete editor;
    delete top;
    for (const char* name : {"large.edt", "large.bak"}) std::remove((directory + "/" + name).c_str());
    rmdir(directory.c_str());
  }
  int save() {
    Integer saved(0);
    editor->window()->notifyCallbacks(GraphEdtGuiSave, &saved);
    return saved.value();
  }
};

void saveLargeDiagram(benchmark::State& state) {
  LargeDiagram diagram;
  for (auto _ : state)
    if (diagram.save() != 1) state.SkipWithError("the save failed");
  state.counters["icons"] = static_cast<double>(diagram.editor->iconCltn()->size());
}
BENCHMARK(saveLargeDiagram)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the file: a new editor reads it, checks it and builds the diagram. Closing the editor
// is not timed.
void openLargeDiagram(benchmark::State& state) {
  LargeDiagram diagram;
  if (diagram.save() != 1) state.SkipWithError("the save failed");
  for (auto _ : state) {
    auto* top = new CppTopLevel("opened");
    auto* opened = new GraphEditor(top, &class_Semantic, String(diagram.file.c_str()), 1, 0, 1, 1, String());
    state.PauseTiming();
    if (opened->iconCltn()->size() != 2 * kNodes) state.SkipWithError("the load failed");
    delete opened;
    delete top;
    state.ResumeTiming();
  }
}
BENCHMARK(openLargeDiagram)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
