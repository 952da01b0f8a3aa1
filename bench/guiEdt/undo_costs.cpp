// What exact Undo costs in the panel drawing editor, one case per process: a group of 10,000
// rectangles, or an imported DXF drawing, resized by its frame's corner (the whole drag), Modified
// (the dialog's Ok with the width changed), Activated and then Deactivated, each with its Undo and
// Redo; or a polyline or polygon of 10,000 vertices, one vertex in its middle dragged by its handle,
// with the drag's Undo and Redo. Only the step named is done inside measuredStep, which
// bench/guiEdt/undo_costs.sh counts under callgrind; "resizes" does N resizes of the drawing and
// prints the peak resident size after the drawing was made and at the end.
// Usage: guiEdt_undo_costs group|import|polyline|polygon STEP [DXF_FILE] [N]
//   STEP: resize, undo-resize, redo-resize, modify, undo-modify, deactivate, undo-deactivate, resizes;
//   of a polyline or polygon: vertex, undo-vertex, redo-vertex
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "bench/guiEdt/pointerevent.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "guiEdt/qordrawedt.h"
#include "kelvarin/dialog.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/polyline.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "zun/library.h"

// The toolkit's program entry calls the application's main; here the benchmark replaces it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in the undo cost benchmark\n");
  std::abort();
}

namespace {

const char* drawingKind = nullptr;
const char* step = nullptr;
const char* dxfFile = nullptr;
int resizeCount = 100;
constexpr int kVertices = 10000;
// The vertex dragged: one in the middle, so that finding it walks half the line.
constexpr int kDraggedVertex = kVertices / 2;

// What callgrind counts: the step alone.
__attribute__((noinline)) void measuredStep(const std::function<void()>& run) { run(); }

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class Bench {
 public:
  Bench() {
    graphic()->world(0, 0, 8000, 6000);
    graphic()->setHorizontalScroll(0, 0.05, 0);
    graphic()->setVerticalScroll(0, 0.05, 0);
    // The import's notes box is answered at once.
    platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
  }
  ~Bench() {
    delete editor_;
    delete top_;
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // 10,000 rectangles of 40 x 30 in rows of 100, grouped; the file imported; or a polyline or
  // polygon of 10,000 vertices in rows of 100 running back and forth, its vertices' handles shown.
  // Each is then the only object, selected.
  bool makeDrawing() {
    if (std::strcmp(drawingKind, "polyline") == 0 || std::strcmp(drawingKind, "polygon") == 0) {
      OrderedCltn points(kVertices);
      for (int i = 0; i < kVertices; ++i) {
        const int row = i / 100, column = row % 2 == 0 ? i % 100 : 99 - i % 100;
        points.add(new FloatPoint(50 + column * 78, 50 + row * 58));
      }
      PolyLine* line = std::strcmp(drawingKind, "polyline") == 0 ? new PolyLine(points) : new class Polygon(points);
      points.deleteContents();
      editor_->addDrawingIcon(line);
      editor_->selectIcon(line, 0, 0);
      frame()->addControlPoints(String("black"));
    } else if (std::strcmp(drawingKind, "group") == 0) {
      for (int i = 0; i < 10000; ++i)
        editor_->addDrawingIcon(new DrawRect(50 + i % 100 * 78, 50 + i / 100 * 58, 40, 30, String("black")));
      for (unsigned i = 0; i < editor_->drawingIcons().size(); ++i)
        editor_->selectIcon(static_cast<class DrawIcon*>(editor_->drawingIcons().atIndex(static_cast<int>(i))), 1, 0);
      editor_->groupIcons(-1);
    } else {
      std::ostringstream quiet;
      std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
      editor_->importDxfFile(String(dxfFile));
      std::cout.rdbuf(out);
      editor_->deselectAll(0);
      if (editor_->drawingIcons().size() != 1) return false;
      editor_->selectIcon(static_cast<class DrawIcon*>(editor_->drawingIcons().atIndex(0)), 0, 0);
    }
    return editor_->selectedIcons().size() == 1;
  }

  // The frame's far corner pressed, held past the drag delay and dragged by a tenth of the
  // frame's width, inwards or outwards.
  void resize(bool inwards) {
    const FloatRect r = frame()->frameRect();
    const double x = r.rawOrigin().x() + r.width(), y = r.rawOrigin().y() + r.height();
    const double d = (inwards ? -0.1 : 0.1) * r.width();
    fire(DownGraphic, x, y);
    wintest::advanceClock(DrawEditor::kDragDelayMs);
    fire(MoveDownGraphic, x + d, y + d);
    fire(UpGraphic, x + d, y + d);
  }

  // The handle of the middle vertex pressed, held past the drag delay and dragged by 20 units.
  void dragVertex() {
    double x, y;
    static_cast<PolyLine*>(frame()->target())->vertexPosition(kDraggedVertex, x, y);
    fire(DownGraphic, x, y);
    wintest::advanceClock(DrawEditor::kDragDelayMs);
    fire(MoveDownGraphic, x + 20, y + 20);
    fire(UpGraphic, x + 20, y + 20);
  }

  // The Modify dialog's Ok with the width made nine tenths.
  ParamDialog* openModify() {
    editor_->openModifyDialog(frame());
    ParamDialog* dialog = editor_->gui()->editDialog(frame()->target());
    const double width = std::strtod(dialog->getValue(0).chars(), nullptr);
    dialog->setValue(0, String(std::to_string(width * 0.9).c_str()));
    return dialog;
  }

  int run() {
    if (!makeDrawing()) return std::fprintf(stderr, "no drawing to measure\n"), 1;
    const long madeKilobytes = peakKilobytes();
    const std::string what = step;
    if (what == "resize") {
      measuredStep([&] { resize(true); });
    } else if (what == "undo-resize") {
      resize(true);
      measuredStep([&] { editor_->undoLast(); });
    } else if (what == "redo-resize") {
      resize(true);
      editor_->undoLast();
      measuredStep([&] { editor_->redoNext(); });
    } else if (what == "vertex") {
      measuredStep([&] { dragVertex(); });
    } else if (what == "undo-vertex") {
      dragVertex();
      measuredStep([&] { editor_->undoLast(); });
    } else if (what == "redo-vertex") {
      dragVertex();
      editor_->undoLast();
      measuredStep([&] { editor_->redoNext(); });
    } else if (what == "modify") {
      ParamDialog* dialog = openModify();
      measuredStep([&] { dialog->notifyCallbacks(OkButtonPressed, nil); });
    } else if (what == "undo-modify") {
      openModify()->notifyCallbacks(OkButtonPressed, nil);
      measuredStep([&] { editor_->undoLast(); });
    } else if (what == "deactivate") {
      editor_->activateIcon(1);
      measuredStep([&] { editor_->deactivateIcon(1); });
    } else if (what == "undo-deactivate") {
      editor_->activateIcon(1);
      editor_->deactivateIcon(1);
      measuredStep([&] { editor_->undoLast(); });
    } else if (what == "resizes") {
      for (int i = 0; i < resizeCount; ++i) resize(i % 2 == 0);
      std::printf("%s: peak %.1f MB once made, %.1f MB after %d resizes\n", drawingKind, madeKilobytes / 1024.0,
                  peakKilobytes() / 1024.0, resizeCount);
    } else {
      return std::fprintf(stderr, "unknown step %s\n", step), 2;
    }
    std::printf("%s %s: %u objects, %u selected, frame width %.6g, %d steps to undo\n", drawingKind, step,
                editor_->drawingIcons().size(), editor_->selectedIcons().size(),
                editor_->selectedIcons().size() > 0 ? frame()->frameRect().width() : 0.0, editor_->redoIndex());
    return 0;
  }

 private:
  CppGraphic* graphic() const { return editor_->gui()->graphic(); }
  IconSelector* frame() const { return static_cast<IconSelector*>(editor_->selectedIcons().atIndex(0)); }
  void fire(const Symbol& reason, double x, double y) { fireLeftButtonEvent(graphic(), reason, x, y); }

  CppTopLevel* top_ = new CppTopLevel("undo costs");
  QorDrawEditor* editor_ = new QorDrawEditor(top_, String(""), 0);
};

int runOnce(int, char**) {
  int status;
  {
    Bench bench;
    status = bench.run();
  }
  exitMainLoop(0);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const bool known = argc >= 3 && (std::strcmp(argv[1], "group") == 0 || std::strcmp(argv[1], "import") == 0 ||
                     std::strcmp(argv[1], "polyline") == 0 || std::strcmp(argv[1], "polygon") == 0);
  if (!known || (std::strcmp(argv[1], "import") == 0 && argc < 4)) {
    std::fprintf(stderr, "usage: %s group|import|polyline|polygon STEP [DXF_FILE] [N]\n", argv[0]);
    return 2;
  }
  drawingKind = argv[1];
  step = argv[2];
  const int next = std::strcmp(drawingKind, "import") == 0 ? 4 : 3;
  if (next == 4) dxfFile = argv[3];
  if (argc > next) resizeCount = std::atoi(argv[next]);
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = runOnce;
  char* programOnly[] = {argv[0], nullptr};
  return runWinMain(1, programOnly, WinMain);
}
