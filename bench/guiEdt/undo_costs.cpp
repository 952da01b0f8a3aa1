// What exact Undo costs in the panel drawing editor, one case per process: a group of 10,000
// rectangles (with a Label: labelled; groups: a group of 100 groups, each of one row of 100
// rectangles), or an imported DXF drawing, resized by its frame's corner (the whole drag),
// Modified (the dialog's Ok with the width changed; modify-active: Activated first), Activated and
// then Deactivated, Deleted, each with its Undo and Redo; 10,000 rectangles (rects) selected by a
// band (band), or all selected and grouped (group); or a polyline or polygon of 10,000 vertices,
// one vertex in its middle dragged by its handle, with the drag's Undo and Redo. Only the step
// named is done inside measuredStep, which bench/guiEdt/undo_costs.sh counts under callgrind. A
// session does N steps of one kind in turn and prints the peak resident size after the drawing was
// made and at the end, with what the history counts and how many steps it kept: resizes, moves,
// modifies (of the drawing, or activated first), colours, flips, group-ungroup,
// activate-deactivate, paste-delete (the drawing copied first), cut-paste, delete-undo-redo-undo.
// Reach moves a small rectangle N times, then selects the drawing, Deletes it and undoes that ten
// times, and prints how far Undo reaches.
// Usage: guiEdt_undo_costs group|labelled|groups|rects|import|polyline|polygon STEP [DXF_FILE] [N]
//   STEP: resize, undo-resize, redo-resize, modify, undo-modify, modify-active, deactivate,
//   undo-deactivate, delete, undo-delete, band, group, reach, or a
//   session: resizes, moves, modifies, modifies-active, colours, flips, group-ungroup,
//   activate-deactivate, paste-delete, cut-paste, delete-undo-redo-undo;
//   of a polyline or polygon: vertex, undo-vertex, redo-vertex
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

// Before the platform's names, one of which a panel icon's part shares.
#include "gui/labelicon.h"

#include "bench/guiEdt/pointerevent.h"
#include "gui/activeicon.h"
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
int stepCount = 100;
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

  // 10,000 rectangles of 40 x 30 in rows of 100, grouped (with a Label beside them: labelled; each
  // row first: groups), or all selected (rects); the file imported; or a polyline or polygon of
  // 10,000 vertices in rows of 100 running back and forth, its vertices' handles shown. A group,
  // the import or the line is then the only object, selected.
  bool makeDrawing() {
    const std::string kind = drawingKind;
    if (kind == "polyline" || kind == "polygon") {
      OrderedCltn points(kVertices);
      for (int i = 0; i < kVertices; ++i) {
        const int row = i / 100, column = row % 2 == 0 ? i % 100 : 99 - i % 100;
        points.add(new FloatPoint(50 + column * 78, 50 + row * 58));
      }
      PolyLine* line = kind == "polyline" ? new PolyLine(points) : new class Polygon(points);
      points.deleteContents();
      editor_->addDrawingIcon(line);
      editor_->selectIcon(line, 0, 0);
      frame()->addControlPoints(String("black"));
    } else if (kind != "import") {
      for (int i = 0; i < 10000; ++i)
        editor_->addDrawingIcon(new DrawRect(50 + i % 100 * 78, 50 + i / 100 * 58, 40, 30, String("black")));
      if (kind == "labelled") editor_->addDrawingIcon(new LabelIcon(50, 5900, 200, 50, 6));
      // A group takes the place after the rectangles left: the next row is always the first 100.
      if (kind == "groups")
        for (int row = 0; row < 100; ++row) {
          editor_->deselectAll(0);
          selectFirst(100);
          editor_->groupIcons(-1);
        }
      editor_->deselectAll(0);
      selectFirst(editor_->drawingIcons().size());
      if (kind == "rects") return editor_->selectedIcons().size() == 10000;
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

  void selectFirst(unsigned count) {
    for (unsigned i = 0; i < count; ++i)
      editor_->selectIcon(static_cast<class DrawIcon*>(editor_->drawingIcons().atIndex(static_cast<int>(i))), 1, 0);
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

  // The Modify dialog with the width made nine tenths, or ten ninths; a panel icon's width follows
  // its name.
  ParamDialog* openModify(bool narrower = true) {
    editor_->openModifyDialog(frame());
    ParamDialog* dialog = editor_->gui()->editDialog(frame()->target());
    const int field = frame()->target()->isKindOf(class_ActiveIcon) ? 1 : 0;
    const double width = std::strtod(dialog->getValue(field).chars(), nullptr);
    dialog->setValue(field, String(std::to_string(narrower ? width * 0.9 : width / 0.9).c_str()));
    return dialog;
  }

  // The frame pressed at its centre, held past the drag delay and dragged by a twentieth of its
  // width, to the right or back.
  void move(bool right) {
    const FloatRect r = frame()->frameRect().normalized();
    const double x = r.center().x(), y = r.center().y(), d = (right ? 0.05 : -0.05) * r.width();
    fire(DownGraphic, x, y);
    wintest::advanceClock(DrawEditor::kDragDelayMs);
    fire(MoveDownGraphic, x + d, y);
    fire(UpGraphic, x + d, y);
  }

  // The paste buffer's objects placed with a click where the pointer is.
  void paste() {
    const FloatPoint at = graphic()->world().center();
    editor_->pasteIcons();
    fire(MoveGraphic, at.x(), at.y());
    fire(DownGraphic, at.x(), at.y());
    fire(UpGraphic, at.x(), at.y());
  }

  void command(const Symbol& reason, const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(reason, &text);
  }

  void recolour(const char* colour) {
    editor_->gui()->setCurrentColor(String(colour));
    editor_->gui()->notifyCallbacks(ChangeColor, nil);
  }

  // Step i of a session; false for an unknown kind.
  bool sessionStep(const std::string& kind, int i) {
    const bool even = i % 2 == 0;
    if (kind == "resizes") resize(even);
    else if (kind == "moves") move(even);
    else if (kind == "modifies" || kind == "modifies-active") openModify(even)->notifyCallbacks(OkButtonPressed, nil);
    else if (kind == "colours") recolour(even ? "red" : "blue");
    else if (kind == "flips") command(CommandEvent, "Flip Horizontal");
    else if (kind == "group-ungroup") even ? void(editor_->ungroupIcons(nullptr)) : void(editor_->groupIcons(-1));
    else if (kind == "activate-deactivate") even ? editor_->activateIcon(1) : editor_->deactivateIcon(1);
    else if (kind == "paste-delete") even ? paste() : editor_->deleteIcons(1);
    else if (kind == "cut-paste") even ? editor_->cutIcons(1) : paste();
    else if (kind == "delete-undo-redo-undo") i % 4 == 0 ? editor_->deleteIcons(1) : void(i % 4 == 2 ? editor_->redoNext() : editor_->undoLast());
    else return false;
    return true;
  }

  int session(const std::string& kind, long madeKilobytes) {
    if (kind == "modifies-active") editor_->activateIcon(1);
    if (kind == "paste-delete") editor_->copyIcons();
    for (int i = 0; i < stepCount; ++i)
      if (!sessionStep(kind, i)) return std::fprintf(stderr, "unknown step %s\n", step), 2;
    std::printf("%s %s: peak %.1f MB once made, %.1f MB after %d steps (+%.1f MB); the history counts %.1f MB in %u steps\n",
                drawingKind, step, madeKilobytes / 1024.0, peakKilobytes() / 1024.0, stepCount,
                (peakKilobytes() - madeKilobytes) / 1024.0, static_cast<double>(editor_->historyBytes()) / (1 << 20),
                editor_->actionsDone().size());
    return 0;
  }

  // A small rectangle beside the drawing moved N times, then the drawing selected by a click,
  // Deleted and the Delete undone ten times: how far Undo reaches, and what the history counts.
  int reach(long madeKilobytes) {
    const FloatRect box = frame()->frameRect().normalized();
    editor_->deselectAll(0);
    editor_->addDrawingIcon(new DrawRect(box.rawOrigin().x(), box.rawOrigin().y(), 40, 30, String("black")));
    double x = box.rawOrigin().x() + 20;
    const double y = box.rawOrigin().y() + 15;
    click(x, y);
    for (int i = 0; i < stepCount; ++i) {
      const double to = x + (i % 2 == 0 ? 40 : -40);
      fire(DownGraphic, x, y);
      wintest::advanceClock(DrawEditor::kDragDelayMs);
      fire(MoveDownGraphic, to, y);
      fire(UpGraphic, to, y);
      x = to;
    }
    for (int i = 0; i < 10; ++i) {
      click(box.center().x(), box.center().y());
      editor_->deleteIcons(1);
      editor_->undoLast();
    }
    std::printf("%s %s: peak %.1f MB once made, %.1f MB after %d moves and 10 Deletes undone; the history counts %.1f MB in %u steps, Undo reaches %d\n",
                drawingKind, step, madeKilobytes / 1024.0, peakKilobytes() / 1024.0, stepCount,
                static_cast<double>(editor_->historyBytes()) / (1 << 20), editor_->actionsDone().size(), editor_->redoIndex());
    return 0;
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
    } else if (what == "modify-active") {
      editor_->activateIcon(1);
      ParamDialog* dialog = openModify();
      measuredStep([&] { dialog->notifyCallbacks(OkButtonPressed, nil); });
    } else if (what == "delete") {
      measuredStep([&] { editor_->deleteIcons(1); });
    } else if (what == "undo-delete") {
      editor_->deleteIcons(1);
      measuredStep([&] { editor_->undoLast(); });
    } else if (what == "reach") {
      if (const int status = reach(madeKilobytes)) return status;
    } else if (what == "band") {
      editor_->deselectAll(0);
      measuredStep([&] {
        fire(DownGraphic, 1, 1);
        fire(MoveDownGraphic, 7990, 5990);
        fire(UpGraphic, 7990, 5990);
      });
    } else if (what == "group") {
      measuredStep([&] { editor_->groupIcons(-1); });
    } else if (what == "deactivate") {
      editor_->activateIcon(1);
      measuredStep([&] { editor_->deactivateIcon(1); });
    } else if (what == "undo-deactivate") {
      editor_->activateIcon(1);
      editor_->deactivateIcon(1);
      measuredStep([&] { editor_->undoLast(); });
    } else if (const int status = session(what, madeKilobytes)) {
      return status;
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
  void click(double x, double y) {
    fire(DownGraphic, x, y);
    fire(UpGraphic, x, y);
  }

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
  const std::string kind = argc > 1 ? argv[1] : "";
  if (argc < 3 ||
      (kind != "group" && kind != "labelled" && kind != "groups" && kind != "rects" && kind != "import" &&
       kind != "polyline" && kind != "polygon") ||
      (kind == "import" && argc < 4)) {
    std::fprintf(stderr, "usage: %s group|labelled|groups|rects|import|polyline|polygon STEP [DXF_FILE] [N]\n",
                 argv[0]);
    return 2;
  }
  drawingKind = argv[1];
  step = argv[2];
  const int next = std::strcmp(drawingKind, "import") == 0 ? 4 : 3;
  if (next == 4) dxfFile = argv[3];
  if (argc > next) stepCount = std::atoi(argv[next]);
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = runOnce;
  char* programOnly[] = {argv[0], nullptr};
  return runWinMain(1, programOnly, WinMain);
}
