// A drawing made on the X display by the pointer alone, one object of every kind the tool bar
// inserts, each in a colour of its own; saved, cleared and opened again through the File menu,
// then written as a screenshot for a reviewer.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "kelvarin/dialog.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/testing.h"
#include "tests/guiEdt/x11/screen_shot.h"
#include "tests/platform/x11_xvfb.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"
#include "zun/storetext.h"

namespace {


// Pointer input at world points of the editor's view, through the display's input path. Clicks are
// kept apart in time so that none becomes a double click.
class Pointer {
 public:
  explicit Pointer(DrawEditor& editor) : editor_(editor) {}
  void hover(double x, double y) {
    const POINT p = device(x, y);
    wintest::moveMouse(view(), p.x, p.y);
    settle();
  }
  void click(double x, double y, wintest::Button button = wintest::Button::Left) {
    hover(x, y);
    const POINT p = device(x, y);
    wintest::mouseDown(view(), p.x, p.y, button);
    settle();
    wintest::mouseUp(view(), p.x, p.y, button);
    settle();
    wintest::advanceClock(1000);
  }
  void tool(const char* name, const char* colour) {
    editor_.gui()->setCurrentColor(String(colour));
    String label(name);
    editor_.gui()->notifyCallbacks(InsertIcon, &label);
  }

 private:
  HWND view() const { return editor_.gui()->graphic()->view()->getHWnd(); }
  POINT device(double x, double y) const {
    int dx = 0, dy = 0;
    editor_.gui()->graphic()->worldToDevice(FloatPoint(x, y), dx, dy);
    return POINT{dx, dy};
  }
  static void settle() {
    wintest::runUntilIdle();
    processPendingEvents();
  }
  DrawEditor& editor_;
};

void choose(DrawEditor& editor, const char* item) {
  PulldownMenu* menu = editor.gui()->fileMenu()->menu();
  String text(item);
  menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&text) + 1)));
}

std::string storedDrawing(const DrawEditor& editor) {
  std::ostringstream out;
  storeObject(out, editor.drawingIcons());
  return out.str();
}

using Points = std::vector<std::pair<double, double>>;

// A click per vertex; the right button at `end` ends the list there.
void pointList(Pointer& p, const char* tool, const char* colour, const Points& vertices, std::pair<double, double> end) {
  p.tool(tool, colour);
  for (const auto& v : vertices) p.click(v.first, v.second);
  p.click(end.first, end.second, wintest::Button::Right);
}

// Every kind by its tool: a click places it, the next sizes it; an arc takes two more clicks for
// its angles, a point list a click per vertex and the right button at the end.
void drawEveryKind(Pointer& p) {
  struct Box {
    const char* tool;
    const char* colour;
    double x0, y0, x1, y1;
  };
  const Box boxes[] = {
      {"Line", "drawEditorColor1", 40, 40, 140, 120},
      {"Rectangle", "drawEditorColor2", 180, 40, 300, 120},
      {"Ellipse", "drawEditorColor3", 340, 40, 460, 120},
      {"Filled Rectangle", "drawEditorColor4", 40, 200, 160, 280},
      {"Filled Ellipse", "drawEditorColor5", 200, 200, 320, 280},
  };
  for (const Box& b : boxes) {
    p.tool(b.tool, b.colour);
    p.click(b.x0, b.y0);
    p.click(b.x1, b.y1);
  }
  const Box arcs[] = {{"Arc", "drawEditorColor6", 500, 40, 0, 0}, {"Filled Arc", "drawEditorColor7", 360, 200, 0, 0}};
  for (const Box& arc : arcs) {
    const double x = arc.x0, y = arc.y0;
    p.tool(arc.tool, arc.colour);
    p.click(x, y);
    p.click(x + 120, y + 80);
    p.click(x + 60, y + 1);    // the start straight above the centre
    p.click(x + 120, y + 40);  // the end on its right
  }
  pointList(p, "Polyline", "drawEditorColor8", {{40, 360}, {100, 440}, {160, 360}, {220, 440}}, {260, 380});
  pointList(p, "Polygon", "drawEditorColor9", {{300, 360}, {420, 360}, {440, 420}, {360, 460}}, {300, 440});
  pointList(p, "Filled Polygon", "drawEditorColor10", {{520, 360}, {640, 380}, {600, 460}}, {500, 440});
}

void typeText(DrawEditor& editor, Pointer& p) {
  p.tool("Text", "drawEditorColor13");
  OrderedCltn* open = editor.gui()->iconsWithEditDialog();
  ParamDialog* dialog = editor.gui()->editDialog(static_cast<class DrawIcon*>(open->atIndex(0)));
  delete open;
  dialog->setValue(0, String("Every kind"));
  dialog->setValue(1, String("16"));
  dialog->notifyCallbacks(OkButtonPressed, nil);
  p.click(520, 500);
}

TEST(DrawingOnTheScreen, EveryKindDrawnByThePointerIsSavedOpenedAgainAndShown) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  TempDir dir;
  platform::setFileDialogResponder([&dir](const OPENFILENAMEA&) -> std::optional<std::string> { return dir.path() + "/every.tvx"; });
  CppTopLevel* top = new CppTopLevel("drawing editor");
  DrawEditor* editor = new DrawEditor(top, String(""), 0);
  drawscreen::showWhole(top, 860, 640);
  CppGraphic* graphic = editor->gui()->graphic();
  graphic->setHorizontalScroll(0, 1, 0);
  graphic->setVerticalScroll(0, 1, 1);
  Pointer pointer(*editor);
  drawEveryKind(pointer);
  typeText(*editor, pointer);
  ASSERT_EQ(editor->drawingIcons().size(), 11u);
  const std::string drawn = storedDrawing(*editor);

  choose(*editor, "Save As...");
  choose(*editor, "New");
  EXPECT_EQ(editor->drawingIcons().size(), 0u);
  choose(*editor, "Open...");
  EXPECT_EQ(storedDrawing(*editor), drawn);
  drawscreen::expectShownAsDrawn(peer, top->getHWnd(), "draw_editor_every_kind.png");
  platform::setFileDialogResponder(nullptr);
  delete editor;
  delete top;
  XCloseDisplay(peer);
}

}  // namespace
