// A headless drawing editor holding 10,000 rectangles: one pointer move of a dragged selection of
// 1,000 with the repaint of the view, and undoing and redoing the deletion of all 10,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "zun/library.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kColumns = 100;

struct LargeDrawing {
  CppTopLevel* top = new CppTopLevel("large");
  DrawEditor* editor = new DrawEditor(top, String(""), 0);

  LargeDrawing() {
    for (int i = 0; i < kObjects; ++i)
      editor->addDrawingIcon(new DrawRect(100 + i % kColumns * 6, 100 + i / kColumns * 4, 4, 2, String("black")));
  }
  ~LargeDrawing() {
    delete editor;
    delete top;
  }
  CppGraphic* graphic() const { return editor->gui()->graphic(); }
  void fire(const Symbol& reason, double x, double y) {
    GraphicEventData& e = graphic()->eventData();
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.button = 1;
    e.modifiers = 0;
    graphic()->notifyCallbacks(reason, &e);
  }
};

void BM_DragThousandSelected(benchmark::State& state) {
  LargeDrawing drawing;
  for (int i = 0; i < 1000; ++i)
    drawing.editor->selectIcon(static_cast<class DrawIcon*>(drawing.editor->drawingIcons().atIndex(i)), 1, 0);
  drawing.fire(DownGraphic, 102, 101);
  // The drag starts only after the press delay, once; the moves are what is measured.
  std::this_thread::sleep_for(std::chrono::milliseconds(DrawEditor::kDragDelayMs + 10));
  drawing.fire(MoveDownGraphic, 110, 109);
  bool out = false;
  for (auto _ : state) {
    drawing.fire(MoveDownGraphic, out ? 110 : 130, out ? 109 : 129);
    drawing.graphic()->redraw(0, nullptr);
    out = !out;
  }
  drawing.fire(UpGraphic, 110, 109);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DragThousandSelected)->Unit(benchmark::kMillisecond);

// undo: 1 times the undo of the deletion, 0 times its redo; the other step is not timed.
void undoRedoDeleteAll(benchmark::State& state, int timeUndo) {
  LargeDrawing drawing;
  for (int i = 0; i < kObjects; ++i)
    drawing.editor->selectIcon(static_cast<class DrawIcon*>(drawing.editor->drawingIcons().atIndex(i)), 1, 0);
  drawing.editor->deleteIcons(1);
  for (auto _ : state) {
    if (!timeUndo) state.PauseTiming();
    drawing.editor->undoLast();
    if (!timeUndo) state.ResumeTiming();
    if (timeUndo) state.PauseTiming();
    drawing.editor->redoNext();
    if (timeUndo) state.ResumeTiming();
  }
}
void BM_UndoDeleteAll(benchmark::State& state) { undoRedoDeleteAll(state, 1); }
void BM_RedoDeleteAll(benchmark::State& state) { undoRedoDeleteAll(state, 0); }
BENCHMARK(BM_UndoDeleteAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoDeleteAll)->Unit(benchmark::kMillisecond);

}  // namespace
