// ezdxf drawings (every entity kind, turned block inserts) imported into the panel drawing editor
// through its Command menu on the X display, then written as screenshots for a reviewer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/qordrawedt.h"
#include "kelvarin/command.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/zoommenu.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "tests/guiEdt/x11/screen_shot.h"
#include "tests/platform/x11_xvfb.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"

namespace {


// A panel drawing editor shown whole on the screen, its view on the whole world, after "Inport
// DXF" of the file; the import's console lines are kept off the test's output.
QorDrawEditor* importedOnTheScreen(CppTopLevel* top, const std::string& path) {
  platform::setFileDialogResponder([path](const OPENFILENAMEA&) -> std::optional<std::string> { return path; });
  QorDrawEditor* editor = new QorDrawEditor(top, String(""), 0);
  drawscreen::showWhole(top, 860, 640);
  CppGraphic* graphic = editor->gui()->graphic();
  graphic->setHorizontalScroll(0, 1, 0);
  graphic->setVerticalScroll(0, 1, 1);
  PulldownMenu* menu = editor->gui()->commandMenu();
  String entry("Inport DXF");
  std::ostringstream diagnostics;
  std::streambuf* saved = std::cout.rdbuf(diagnostics.rdbuf());
  menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&entry) + 1)));
  wintest::runUntilIdle();
  std::cout.rdbuf(saved);
  platform::setFileDialogResponder(nullptr);
  return editor;
}

TEST(PanelEditorOnTheScreen, TheEzdxfDrawingIsImportedUpright) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("panel drawing editor");
  QorDrawEditor* editor = importedOnTheScreen(top, std::string(QOR_DXF_FILES) + "/every_kind.dxf");
  ASSERT_EQ(editor->drawingIcons().size(), 1u);
  editor->deselectAll(0);
  editor->gui()->graphic()->redraw();
  drawscreen::expectShownAsDrawn(peer, top->getHWnd(), "panel_editor_dxf_import.png");
  delete editor;
  delete top;
  XCloseDisplay(peer);
}

// ezdxf's door block inserted upright, turned a quarter, turned an eighth and enlarged, mirrored
// and turned half, and turned with unequal scales: each door is drawn turned, its texts upright,
// which the message after the import says. Mirrored and turned half, the door is flipped upside
// down exactly: its text lies below its top line, inside the door, its letters upright where the
// file has them upside down, so it is counted too.
TEST(PanelEditorOnTheScreen, TurnedBlocksAreImportedTurned) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  std::vector<std::string> said;
  platform::setMessageBoxResponder([&said](const std::string& text, const std::string&, UINT) {
    said.push_back(text);
    return IDOK;
  });
  CppTopLevel* top = new CppTopLevel("panel drawing editor");
  QorDrawEditor* editor = importedOnTheScreen(top, std::string(QOR_DXF_FILES) + "/turned.dxf");
  ASSERT_EQ(editor->drawingIcons().size(), 1u);
  EXPECT_EQ(said, (std::vector<std::string>{
                      "4 turned texts are drawn upright: a drawing's text cannot be turned.\n"
                      "2 circles or arcs of blocks inserted with unequal scales are drawn approximately, as upright "
                      "ellipses.\n"}));
  editor->deselectAll(0);
  editor->gui()->graphic()->redraw();
  drawscreen::expectShownAsDrawn(peer, top->getHWnd(), "panel_editor_dxf_turned_blocks.png");
  platform::setMessageBoxResponder(nullptr);
  delete editor;
  delete top;
  XCloseDisplay(peer);
}

void chooseFrom(PulldownMenu* menu, const char* item) {
  String entry(item);
  menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&entry) + 1)));
  wintest::runUntilIdle();
}

// A drawing imported at the editor's first zoom fills more of the world than the window shows: its
// PostScript page came out empty without a word. File, Print says so in a warning box, which the
// screenshot shows; at Zoom 10:10, scrolled to the middle, the whole drawing is on the page and
// nothing is said.
TEST(PanelEditorOnTheScreen, APrintOfAnImportLargerThanTheWindowSaysItsPageIsEmpty) {
  TempDir here;
  setenv("QOR_HEADER_PS", QOR_PROLOGUE_DIR, 1);
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("panel drawing editor");
  QorDrawEditor* editor = new QorDrawEditor(top, String(""), 0);
  drawscreen::showWhole(top, 860, 640);
  const std::string path = std::string(QOR_DXF_FILES) + "/every_kind.dxf";
  platform::setFileDialogResponder([path](const OPENFILENAMEA&) -> std::optional<std::string> { return path; });
  std::ostringstream diagnostics;
  std::streambuf* saved = std::cout.rdbuf(diagnostics.rdbuf());
  chooseFrom(editor->gui()->commandMenu(), "Inport DXF");
  std::cout.rdbuf(saved);
  platform::setFileDialogResponder(nullptr);
  ASSERT_EQ(editor->drawingIcons().size(), 1u);
  editor->deselectAll(0);

  // The print dialog is accepted as it comes; a box after it is shot, then closed. The box's
  // title, or "" when none came.
  FileMenu* files = editor->gui()->fileMenu();
  const auto print = [&](const char* shot) {
    std::string title;
    wintest::whenIdle({[files] { wintest::click(files->printDialog()->okButton()->getHWnd(), 3, 3); },
                       [&] {
                         const HWND box = GetActiveWindow();
                         if (box == top->getHWnd()) return;
                         char text[256] = "";
                         GetWindowTextA(box, text, sizeof text);
                         title = text;
                         if (shot != nullptr) drawscreen::expectShownAsDrawn(peer, box, shot);
                         wintest::pressKey(VK_RETURN);
                       }});
    chooseFrom(files->menu(), "Print");
    return title;
  };
  EXPECT_EQ(print("panel_editor_print_leaves_the_import_out.png"), "Warning");
  const std::string empty = TempDir::read("noname.ps");

  // Zoom 10:10 keeps one scale and shows most of the world, the drawing's edges outside. Scrolled
  // to the middle, it is all in.
  editor->gui()->zoomMenu()->setZoom(1);
  CppGraphic* graphic = editor->gui()->graphic();
  double position, fraction;
  graphic->horizontalScroll(position, fraction);
  graphic->setHorizontalScroll((1 - fraction) / 2, fraction, 0);
  graphic->verticalScroll(position, fraction);
  graphic->setVerticalScroll((1 - fraction) / 2, fraction, 1);
  EXPECT_EQ(print(nullptr), "") << "nothing to say";
  EXPECT_GT(TempDir::read("noname.ps").size(), empty.size() + 1000) << "the drawing on the page";
  delete editor;
  delete top;
  XCloseDisplay(peer);
  unsetenv("QOR_HEADER_PS");
}

// A square of four DXF lines, imported upright, activated and its corner handle dragged half way
// to the middle: the square shrinks in place, where its frame turned over and carried it below the
// world; two Undos give back the square as imported.
TEST(PanelEditorOnTheScreen, AnActivatedImportedSquareShrinksByItsCornerHandle) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  const std::string path = testing::TempDir() + "square.dxf";
  std::ofstream(path) << "0\nSECTION\n2\nENTITIES\n"
                         "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
                         "0\nLINE\n8\n0\n10\n100\n20\n0\n11\n100\n21\n100\n"
                         "0\nLINE\n8\n0\n10\n100\n20\n100\n11\n0\n21\n100\n"
                         "0\nLINE\n8\n0\n10\n0\n20\n100\n11\n0\n21\n0\n"
                         "0\nENDSEC\n0\nEOF\n";
  CppTopLevel* top = new CppTopLevel("panel drawing editor");
  QorDrawEditor* editor = importedOnTheScreen(top, path);
  std::remove(path.c_str());
  ASSERT_EQ(editor->selectedIcons().size(), 1u);
  editor->activateIcon(1);
  CppGraphic* graphic = editor->gui()->graphic();
  auto fire = [graphic](const Symbol& reason, double x, double y) {
    GraphicEventData& e = graphic->eventData();
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.button = 1;
    e.modifiers = 0;
    graphic->notifyCallbacks(reason, &e);
  };
  auto box = [editor] {
    double x, y, w, h;
    static_cast<class DrawIcon*>(editor->drawingIcons().atIndex(0))->normalizedBoundingBox(x, y, w, h);
    return FloatRect(x, y, w, h);
  };
  const FloatRect before = box();
  const FloatPoint corner(before.origin().x() + before.width(), before.origin().y() + before.height());
  const FloatPoint halfWay = (corner + before.center()) * 0.5;
  fire(DownGraphic, corner.x(), corner.y());
  wintest::advanceClock(DrawEditor::kDragDelayMs);
  fire(MoveDownGraphic, halfWay.x(), halfWay.y());
  fire(UpGraphic, halfWay.x(), halfWay.y());
  const FloatRect after = box();
  EXPECT_NEAR(after.origin().x(), before.origin().x(), 0.002);
  EXPECT_NEAR(after.origin().y(), before.origin().y(), 0.002);
  // The dragged corner snaps to the grid.
  EXPECT_NEAR(after.width(), before.width() * 0.75, 2);
  EXPECT_NEAR(after.height(), before.height() * 0.75, 2);
  graphic->redraw();
  drawscreen::expectShownAsDrawn(peer, top->getHWnd(), "panel_editor_activated_square_shrunk.png");
  editor->undoLast();
  editor->undoLast();
  EXPECT_NEAR(box().origin().y(), before.origin().y(), 0.002);
  EXPECT_NEAR(box().height(), before.height(), 0.002);
  delete editor;
  delete top;
  XCloseDisplay(peer);
}

}  // namespace
