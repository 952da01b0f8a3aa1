// The dialogs and a top level with a menu bar as the user sees them on the X display: the screen
// shows each window's own pixels, and the screenshots are written for a reviewer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kelvarin/form.h"
#include "kelvarin/label.h"
#include "kelvarin/listdial.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "platform/gdi/png.h"
#include "platform/present/presenter.h"
#include "tests/platform/x11_screenshot.h"
#include "tests/platform/x11_xvfb.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

class OnTheScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_ = XOpenDisplay(x11test::sharedXvfb().name().c_str());
    ASSERT_NE(peer_, nullptr);
  }
  void TearDown() override {
    delete editor_;
    if (peer_) XCloseDisplay(peer_);
  }

  static platform::X11Presenter& x11() { return static_cast<platform::X11Presenter&>(platform::presenter()); }

  // The server has shown what the program drew, and the program has handled what that caused.
  static void settle() {
    for (int round = 0; round < 3; ++round) {
      x11().roundTrip();
      processPendingEvents();
    }
    x11().roundTrip();
  }

  // The window on the screen equals its surface; the screenshot goes where a reviewer finds it.
  void expectShownAsDrawn(HWND window, const char* name) {
    settle();
    EXPECT_EQ(x11test::differences(peer_, x11(), window), "") << name;
    const std::string path = x11test::screenshotPath(name);
    ASSERT_TRUE(writeSurfacePng(x11test::screenshot(peer_, x11(), window), path.c_str()));
    std::printf("X11 screenshot: %s\n", path.c_str());
  }

  Display* peer_ = nullptr;
  CppTopLevel* editor_ = new CppTopLevel("editor");
};

// A list of new Strings, deleted with the list.
struct Strings : OrderedCltn {
  Strings(std::initializer_list<const char*> texts) {
    for (const char* t : texts) add(new String(t));
  }
  ~Strings() override { deleteContents(); }
};

TEST_F(OnTheScreen, AParameterDialog) {
  ParamDialog* dialog = new ParamDialog(editor_, "Timer parameters");
  Strings labels{"Name", "Period (ms)", "Target process"}, values{"door_con", "250", "controller"};
  dialog->addFields(labels, values);
  dialog->createButtons(1);
  dialog->popupDialog(2);
  expectShownAsDrawn(dialog->dialogWindow(), "x11_param_dialog.png");
  delete dialog;
}

TEST_F(OnTheScreen, AListDialog) {
  ListDialog* dialog = new ListDialog(editor_, "Choose a process");
  Strings items{"controller", "door_con", "motor", "sensor_left", "sensor_right"};
  dialog->setItems(items);
  dialog->setVisibleItems(5);
  dialog->popupDialog(2);
  expectShownAsDrawn(dialog->dialogWindow(), "x11_list_dialog.png");
  delete dialog;
}

TEST_F(OnTheScreen, ATopLevelWhoseMenuBarCameFirst) {
  MenuBar* bar = new MenuBar(editor_, "MenuBar", 0);
  PulldownMenu* file = new PulldownMenu(bar, "FileMenu", String());
  bar->addPulldown(file, String("&File"));
  file->addButton(String("&Open... | F2"));
  CppForm* form = new CppForm(editor_, "form", 0);
  CppLabel* label = new CppLabel(form, "label", 1);
  label->setLabel(String("Process name"));
  LineText* field = new LineText(form, "field", 1);
  field->setText(String("door_con"), 1, 0);
  CppText* notes = new CppText(form, "notes", 1);
  notes->resize(360, 160);
  form->attachTopLeft(label, 4, 8);
  form->attachHoriz(label, field, 8);
  form->attachHoriz(field, form, 4);
  form->attachVert(form, field, 4);
  form->attachHoriz(form, notes, 4);
  form->attachHoriz(notes, form, 4);
  form->attachVert(field, notes, 4);
  form->attachVert(notes, form, 4);
  editor_->show();
  expectShownAsDrawn(editor_->getHWnd(), "x11_top_level_with_menu_bar.png");
  RECT client{};
  GetClientRect(editor_->getHWnd(), &client);
  EXPECT_GT(client.bottom, 160);
  EXPECT_EQ(field->x() + field->width(), form->width() - 4);
}

}  // namespace
