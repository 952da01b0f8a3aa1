// For a reviewer: a form holding every kind of control widget, laid out by attachments.
#include <cstdlib>
#include <string>

#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/label.h"
#include "kelvarin/list.h"
#include "kelvarin/radiobox.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/text.h"
#include "kelvarin/togglebt.h"
#include "kelvarin/viewport.h"
#include "kelvarin_fixture.h"

namespace kt {
namespace {

TEST(FormScreenshot, EveryControlWidgetLaidOutByAttachments) {
  CppTopLevel* top = new CppTopLevel("Every widget");
  CppForm* form = new CppForm(top, "form", 0);

  CppLabel* label = new CppLabel(form, "Name:", 0);
  LineText* name = new LineText(form, "name", 0);
  CppCommand* apply = new CppCommand(form, "Apply", 0);
  ToggleButton* toggle = new ToggleButton(form, "Grid on", 0);
  RadioBox* radio = new RadioBox(form, "zoom", 0);
  radio->addToggle(String("Small"));
  radio->addToggle(String("Large"));
  CppList* list = new CppList(form, "list", 0, 1);
  for (const char* item : {"process", "state", "transition", "title"}) list->addItem(String(item));
  CppViewport* viewport = new CppViewport(form, "notes", 0);
  CppText* text = new CppText(viewport, "notes", 0);
  text->setText(String("A multi-line text\nin a viewport."), 1, 0);
  CppScrollbar* bar = new CppScrollbar(form, 0, "bar", 0);
  bar->setValues(0.25, 0.4);

  form->attachTopLeft(label, 10, 12);
  form->attachHoriz(label, name, 6);
  form->attachVert(form, name, 10);
  form->attachHoriz(name, apply, 8);
  form->attachVert(form, apply, 8);
  form->attachTopLeft(toggle, 10, 48);
  form->attachHoriz(toggle, radio, 20);
  form->attachVert(form, radio, 44);
  form->attachTopLeft(list, 10, 110);
  form->attachHoriz(list, viewport, 10);
  form->attachVert(form, viewport, 110);
  form->attachHoriz(viewport, form, 10);
  form->attachVert(list, bar, 10);
  form->attachHoriz(form, bar, 10);
  form->attachHoriz(bar, form, 10);
  form->manage();
  top->show();
  // The user widens the window: the sides tied to the form's right edge follow it.
  wintest::resizeWindow(top->getHWnd(), 420, 320);
  wintest::runUntilIdle();

  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/form_screenshot.png";
  EXPECT_TRUE(wintest::writeWindowPng(top->getHWnd(), path.c_str()));
  // The scroll bar spans the form below the list, inside the attachments' margins.
  EXPECT_EQ(rectOf(bar).x, 10);
  EXPECT_EQ(rectOf(bar).x + rectOf(bar).width, form->width() - 10);
  delete top;
}

}  // namespace
}  // namespace kt
