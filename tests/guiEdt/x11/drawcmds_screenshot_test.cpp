// The drawing editor's commands as the user sees them on the X display: a group, a state
// indicator, a coloured and a turned object, and a text's Modify dialog before and after its Ok;
// the screen shows the windows' own pixels and the screenshots are written for a reviewer.
#include <gtest/gtest.h>

#include <string>

#include "gui/solidactive.h"
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/dialog.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/guiEdt/x11/screen_shot.h"
#include "tests/platform/x11_xvfb.h"

namespace {


class DrawCommandsOnTheScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_ = XOpenDisplay(x11test::sharedXvfb().name().c_str());
    ASSERT_NE(peer_, nullptr);
    drawscreen::showWhole(top_, 760, 600);
  }
  void TearDown() override {
    delete editor_;
    delete top_;
    if (peer_ != nullptr) XCloseDisplay(peer_);
  }
  void add(class DrawIcon* icon) { editor_->addDrawingIcon(icon); }
  void fire(const Symbol& reason, double x, double y, int modifiers) {
    GraphicEventData& e = editor_->gui()->graphic()->eventData();
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.button = 1;
    e.modifiers = modifiers;
    editor_->gui()->graphic()->notifyCallbacks(reason, &e);
  }
  void click(double x, double y, int modifiers = 0) {
    fire(DownGraphic, x, y, modifiers);
    fire(UpGraphic, x, y, modifiers);
  }
  void tool(const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(CommandEvent, &text);
  }
  void expectShownAsDrawn(HWND window, const char* name) { drawscreen::expectShownAsDrawn(peer_, window, name); }

  Display* peer_ = nullptr;
  CppTopLevel* top_ = new CppTopLevel("drawing commands");
  DrawEditor* editor_ = new DrawEditor(top_, String(), 0);
};

TEST_F(DrawCommandsOnTheScreen, AGroupAnIndicatorAndATextsModifyDialog) {
  add(new DrawRect(60, 60, 140, 90, String("drawEditorColor1")));
  add(new FillArc(120, 100, 120, 80, String("drawEditorColor3"), 0, 360));
  add(new DrawRect(300, 80, 120, 70, String("black")));
  add(new DrawLine(460, 80, 160, 60, String("black")));
  DrawString* text = new DrawString(String("Pump"), 300, 260, 40, 18, String("black"));
  add(text);
  // The rectangle and the disc become one group, selected.
  click(70, 70);
  click(180, 170, 4);
  editor_->groupIcons(-1);
  // The second rectangle becomes a state indicator and takes a palette colour.
  click(310, 90);
  editor_->activateIcon(1);
  editor_->gui()->setCurrentColor(String("drawEditorColor8"));
  editor_->gui()->notifyCallbacks(ChangeColor, nil);
  // The line turns a quarter.
  click(540, 110);
  tool("Rotate");
  // The text's dialog: a character width of 16 makes its four characters 64 wide and 28.8 high.
  click(310, 265);
  fire(DoubleClickGraphic, 310, 265, 0);
  ParamDialog* dialog = editor_->gui()->editDialog(text);
  ASSERT_NE(dialog, nullptr);
  dialog->setValue(1, String("16"));
  expectShownAsDrawn(dialog->dialogWindow(), "x11_draw_modify_dialog.png");
  dialog->notifyCallbacks(OkButtonPressed, nil);
  double x, y, w, h;
  text->getBoundingBox(x, y, w, h);
  EXPECT_EQ(w, 64);
  EXPECT_FLOAT_EQ(static_cast<float>(h), static_cast<float>(16 * 1.8));
  expectShownAsDrawn(top_->getHWnd(), "x11_draw_commands.png");
}

}  // namespace
