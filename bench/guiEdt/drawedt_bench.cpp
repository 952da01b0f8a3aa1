// A headless drawing editor holding 1,000 or 10,000 rectangles: selecting all of them with the
// rubber band, one whole move of them all by the pointer (press, drag delay on the virtual clock,
// drag and release, with the view's repaints), undoing and redoing the selection and the deletion
// of them all, and one whole resize of them grouped, which keeps the group before and after, with
// its Undo and Redo.
#include <benchmark/benchmark.h>

#include "bench/guiEdt/pointerevent.h"
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"

namespace {

constexpr int kColumns = 100;
// The world is large and a twentieth of its width in view, so that the threshold (and with it the
// handles) is small beside the 40 x 30 rectangles: a press in a rectangle's middle takes its body.
constexpr double kWorldWidth = 8000, kWorldHeight = 6000, kVisible = 0.05;
constexpr double kCellWidth = 78, kCellHeight = 58, kMargin = 50;

struct LargeDrawing {
  CppTopLevel* top = new CppTopLevel("large");
  DrawEditor* editor = new DrawEditor(top, String(""), 0);

  explicit LargeDrawing(int objects) {
    graphic()->world(0, 0, kWorldWidth, kWorldHeight);
    graphic()->setHorizontalScroll(0, kVisible, 0);
    graphic()->setVerticalScroll(0, kVisible, 0);
    for (int i = 0; i < objects; ++i)
      editor->addDrawingIcon(new DrawRect(kMargin + i % kColumns * kCellWidth, kMargin + i / kColumns * kCellHeight, 40,
                                          30, String("black")));
  }
  ~LargeDrawing() {
    delete editor;
    delete top;
  }
  LargeDrawing(const LargeDrawing&) = delete;
  LargeDrawing& operator=(const LargeDrawing&) = delete;

  CppGraphic* graphic() const { return editor->gui()->graphic(); }
  void fire(const Symbol& reason, double x, double y) { fireLeftButtonEvent(graphic(), reason, x, y); }
  // A rubber band from the world's corner to the far one.
  void selectAll() {
    fire(DownGraphic, 1, 1);
    fire(MoveDownGraphic, kWorldWidth - 1, kWorldHeight - 1);
    fire(UpGraphic, kWorldWidth - 1, kWorldHeight - 1);
  }
  // Pressed at (x, y), held past the drag delay, dragged by (d, d).
  void drag(double x, double y, double d) {
    fire(DownGraphic, x, y);
    wintest::advanceClock(DrawEditor::kDragDelayMs);
    fire(MoveDownGraphic, x + d, y + d);
    fire(UpGraphic, x + d, y + d);
  }
  // Pressed in the middle of the first rectangle.
  void moveAll(double d) {
    const FloatPoint middle = static_cast<class DrawIcon*>(editor->drawingIcons().atIndex(0))->center();
    drag(middle.x(), middle.y(), d);
  }
  // The only frame's far corner.
  void resizeFrame(double d) {
    const FloatRect r = static_cast<IconSelector*>(editor->selectedIcons().atIndex(0))->frameRect();
    drag(r.rawOrigin().x() + r.width(), r.rawOrigin().y() + r.height(), d);
  }
};

void BM_SelectAll(benchmark::State& state) {
  LargeDrawing drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    drawing.selectAll();
    state.PauseTiming();
    if (drawing.editor->selectedIcons().size() != drawing.editor->drawingIcons().size())
      state.SkipWithError("the rubber band did not select everything");
    drawing.editor->deselectAll(0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Whole drags by d and back, each checked to change what measure reads.
template <typename Drag, typename Measure>
void timeDragsToAndFro(benchmark::State& state, double d, Drag drag, Measure measure, const char* failure) {
  for (auto _ : state) {
    const double before = measure();
    drag(d);
    state.PauseTiming();
    if (measure() == before) state.SkipWithError(failure);
    d = -d;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MoveAllSelected(benchmark::State& state) {
  LargeDrawing drawing(static_cast<int>(state.range(0)));
  drawing.selectAll();
  const class DrawIcon* first = static_cast<class DrawIcon*>(drawing.editor->drawingIcons().atIndex(0));
  timeDragsToAndFro(
      state, 10, [&drawing](double d) { drawing.moveAll(d); }, [first] { return first->x(); },
      "the press did not move the selection");
}
BENCHMARK(BM_MoveAllSelected)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// undo: 1 times the undo of the last action, 0 times its redo; the other step is not timed.
void undoRedoLast(benchmark::State& state, LargeDrawing& drawing, int timeUndo) {
  for (auto _ : state) {
    if (!timeUndo) state.PauseTiming();
    drawing.editor->undoLast();
    if (!timeUndo) state.ResumeTiming();
    if (timeUndo) state.PauseTiming();
    drawing.editor->redoNext();
    if (timeUndo) state.ResumeTiming();
  }
}
void undoRedoDeleteAll(benchmark::State& state, int timeUndo) {
  LargeDrawing drawing(10000);
  drawing.selectAll();
  drawing.editor->deleteIcons(1);
  undoRedoLast(state, drawing, timeUndo);
}
void BM_UndoDeleteAll(benchmark::State& state) { undoRedoDeleteAll(state, 1); }
void BM_RedoDeleteAll(benchmark::State& state) { undoRedoDeleteAll(state, 0); }
BENCHMARK(BM_UndoDeleteAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoDeleteAll)->Unit(benchmark::kMillisecond);

void undoRedoSelectAll(benchmark::State& state, int timeUndo) {
  LargeDrawing drawing(static_cast<int>(state.range(0)));
  drawing.selectAll();
  undoRedoLast(state, drawing, timeUndo);
  if (drawing.editor->selectedIcons().size() != drawing.editor->drawingIcons().size())
    state.SkipWithError("the redone rubber band did not select everything");
}
void BM_UndoSelectAll(benchmark::State& state) { undoRedoSelectAll(state, 1); }
void BM_RedoSelectAll(benchmark::State& state) { undoRedoSelectAll(state, 0); }
BENCHMARK(BM_UndoSelectAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoSelectAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ResizeGroup(benchmark::State& state) {
  LargeDrawing drawing(static_cast<int>(state.range(0)));
  drawing.selectAll();
  drawing.editor->groupIcons(-1);
  const class DrawIcon* group = static_cast<class DrawIcon*>(drawing.editor->drawingIcons().atIndex(0));
  timeDragsToAndFro(
      state, -100, [&drawing](double d) { drawing.resizeFrame(d); }, [group] { return group->width(); },
      "the press did not resize the group");
}
BENCHMARK(BM_ResizeGroup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void undoRedoResizeGroup(benchmark::State& state, int timeUndo) {
  LargeDrawing drawing(static_cast<int>(state.range(0)));
  drawing.selectAll();
  drawing.editor->groupIcons(-1);
  drawing.resizeFrame(-100);
  undoRedoLast(state, drawing, timeUndo);
}
void BM_UndoResizeGroup(benchmark::State& state) { undoRedoResizeGroup(state, 1); }
void BM_RedoResizeGroup(benchmark::State& state) { undoRedoResizeGroup(state, 0); }
BENCHMARK(BM_UndoResizeGroup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoResizeGroup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
