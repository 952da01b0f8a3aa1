// The tool bar of the drawing editor window: its buttons, swatches and sample, presses by the
// pointer turned into the window's callbacks, greyed tools that fire nothing, and tool pictures
// taken from the picture directory instead of the built-in sketches.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>

#include "gui/commandicon.h"
#include "gui/dynicon.h"
#include "gui/framevalue.h"
#include "gui/kernel.h"
#include "guiEdt/toolbarlayout.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "tests/guiEdt/drawgui_support.h"
#include "tests/zun/temp_dir.h"
#include "zun/cback.h"
#include "zun/orderedc.h"
#include "zun/storetext.h"

namespace {

using drawguitest::DrawGuiTest;

std::vector<std::string>& fired() {
  static std::vector<std::string> all;
  return all;
}

int record(Cback& cb) {
  std::string entry = cb.reason().chars();
  Object* data = cb.callData();
  if (data != nullptr && data != nil && data->isKindOf(class_String)) entry += std::string(" ") + data->toText();
  fired().push_back(entry);
  return 0;
}

class ToolbarTest : public DrawGuiTest {
 protected:
  void SetUp() override {
    DrawGuiTest::SetUp();
    fired().clear();
    make();
    for (const Symbol* reason : {&InsertIcon, &CommandEvent, &ChangeColor}) window_->addCallback(*reason, record, nil);
    show();
  }
  // The tool bar's drawing at that place of its list.
  class DrawIcon* at(int i) const {
    return static_cast<class DrawIcon*>(window_->toolbarGraphic()->icons()->atIndex(i));
  }
  // A click on the middle of the tool bar's drawing, as the user makes it.
  void click(int i) {
    const FloatPoint middle = at(i)->center();
    CppGraphic* bar = window_->toolbarGraphic();
    const Point p = bar->worldToDevice(middle);
    HWND view = bar->view()->getHWnd();
    wintest::mouseDown(view, p.x(), p.y());
    wintest::mouseUp(view, p.x(), p.y());
    // Past the double-click time, so that the next click is a click of its own.
    wintest::runFor(1000);
  }
};

TEST_F(ToolbarTest, HoldsTheToolsTheSwatchesAndTheSampleOutsideThePanelRegistry) {
  OrderedCltn* icons = window_->toolbarGraphic()->icons();
  ASSERT_EQ(icons->size(), static_cast<unsigned>(kToolButtonCount + kSwatchCount + 1));
  for (int i = 0; i < kToolButtonCount; ++i) {
    SCOPED_TRACE(toolButtonPlaces[i].label);
    ASSERT_TRUE(at(i)->isMemberOf(class_CommandIcon));
    CommandIcon* button = static_cast<CommandIcon*>(at(i));
    EXPECT_EQ(std::string(button->name().chars()), toolButtonPlaces[i].label);
    EXPECT_EQ(button->x(), toolButtonPlaces[i].x);
    EXPECT_EQ(button->y(), toolButtonPlaces[i].y);
    EXPECT_TRUE(button->last()->isMemberOf(class_CompositeIcon)) << "no picture file: the built-in sketch";
    EXPECT_GT(button->last()->size(), 0u);
  }
  CommandIcon* twelfth = static_cast<CommandIcon*>(at(kToolButtonCount + 11));
  EXPECT_EQ(std::string(twelfth->name().chars()), "drawEditorColor17");
  EXPECT_EQ(std::string(twelfth->background().chars()), "drawEditorColor17");
  ASSERT_TRUE(at(kToolButtonCount + kSwatchCount)->isMemberOf(class_FrameValue));
  String colour;
  window_->currentColor(colour);
  EXPECT_EQ(std::string(colour.chars()), "drawEditorColor16");
  EXPECT_FALSE(window_->toolbar()->includesActiveIcon(String("Line")));
  EXPECT_EQ(window_->toolbar()->world(), FloatRect(0, 0, 150, 750));
}

TEST_F(ToolbarTest, PressesBecomeInsertCommandAndColourCallbacks) {
  click(3);                       // Rectangle
  click(11);                      // Active Icons
  click(14);                      // Rotate
  click(18);                      // Undo
  click(kToolButtonCount + 11);   // the twelfth swatch
  String colour;
  window_->currentColor(colour);
  EXPECT_EQ(std::string(colour.chars()), "drawEditorColor17");
  click(kToolButtonCount + 16);   // the last swatch
  window_->currentColor(colour);
  EXPECT_EQ(std::string(colour.chars()), "drawEditorColor12");
  EXPECT_EQ(fired(), (std::vector<std::string>{"InsertIcon Rectangle", "InsertIcon Active Icons", "CommandEvent Rotate",
                                               "CommandEvent Undo", "ChangeColor", "ChangeColor"}));
  window_->setCurrentColor(String("drawEditorColor2"));
  window_->currentColor(colour);
  EXPECT_EQ(std::string(colour.chars()), "drawEditorColor2");
}

TEST_F(ToolbarTest, GreyedToolsShowGreyAndFireNothing) {
  window_->enableSelectionTools(1, 0);
  for (int i = 12; i < 18; ++i) {
    CommandIcon* button = static_cast<CommandIcon*>(at(i));
    const bool bubble = i == 15 || i == 16;
    SCOPED_TRACE(button->name().chars());
    EXPECT_EQ(button->active(), bubble ? 0 : 1);
  }
  click(15);  // Bubble Up, greyed
  click(12);  // Flip Horizontal
  EXPECT_EQ(fired(), std::vector<std::string>{"CommandEvent Flip Horizontal"});
  window_->enableSelectionTools(0, 1);
  EXPECT_EQ(static_cast<CommandIcon*>(at(16))->active(), 0);
  window_->enableTool(String("Undo"), 0);
  fired().clear();
  click(18);
  EXPECT_TRUE(fired().empty());
  window_->enableTool(String("Undo"), 1);
  click(18);
  EXPECT_EQ(fired(), std::vector<std::string>{"CommandEvent Undo"});
}

// A greyed tool stays where it was, raised in its frame: the pixels of its picture turn from the
// picture's black to one grey that is neither the face nor black, and every other pixel of the
// button, its frame included, stays as it was.
TEST_F(ToolbarTest, AGreyedToolKeepsItsFrameAndShowsItsPictureInGrey) {
  CppGraphic* bar = window_->toolbarGraphic();
  HWND view = bar->view()->getHWnd();
  for (const int i : {12, 18}) {  // Flip Horizontal, a selection tool; Undo, a tool of its own
    CommandIcon* button = static_cast<CommandIcon*>(at(i));
    SCOPED_TRACE(button->name().chars());
    double x, y, w, h;
    button->getBoundingBox(x, y, w, h);
    const Point from = bar->worldToDevice(FloatPoint(x, y)), to = bar->worldToDevice(FloatPoint(x + w, y + h));
    auto shown = [&] {
      bar->redraw();
      wintest::runUntilIdle();
      std::vector<COLORREF> pixels;
      for (int py = from.y(); py <= to.y(); ++py)
        for (int px = from.x(); px <= to.x(); ++px) pixels.push_back(wintest::pixel(view, px, py));
      return pixels;
    };
    const std::vector<COLORREF> enabled = shown();
    window_->enableTool(button->name(), 0);
    const std::vector<COLORREF> greyed = shown();
    window_->enableTool(button->name(), 1);
    EXPECT_EQ(shown(), enabled) << "enabled again, the tool looks as before";

    const COLORREF black = RGB(0, 0, 0);
    const COLORREF face = wintest::pixel(view, (from.x() + to.x()) / 2, to.y() - 4);
    ASSERT_EQ(enabled.size(), greyed.size());
    std::set<COLORREF> pictureGreys;
    int picturePixels = 0, changedElsewhere = 0;
    for (size_t k = 0; k < enabled.size(); ++k) {
      if (enabled[k] == black) {
        ++picturePixels;
        pictureGreys.insert(greyed[k]);
      } else if (greyed[k] != enabled[k]) {
        ++changedElsewhere;
      }
    }
    EXPECT_GT(picturePixels, 10);
    ASSERT_EQ(pictureGreys.size(), 1u);
    const COLORREF grey = *pictureGreys.begin();
    EXPECT_NE(grey, black);
    EXPECT_NE(grey, face) << "the picture stays visible on the button's face";
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_EQ(changedElsewhere, 0) << "the frame and the face stay as they were";
  }
}

TEST(ToolbarPictures, APictureFileReplacesTheSketchFittedIntoTheButton) {
  TempDir dir;
  mkdir("gui", 0755);
  OrderedCltn* picture = new OrderedCltn();
  picture->add(new DrawLine(100, 100, 50, 25));
  {
    std::ofstream out("gui/line.tvx");
    storeObject(out, *picture);
  }
  picture->destroyDeep();
  const char* old = std::getenv("QOR_BITMAPS_PATH");
  const std::string saved = old ? old : "";
  setenv("QOR_BITMAPS_PATH", dir.path().c_str(), 1);
  CppTopLevel* top = new CppTopLevel("drawing");
  DrawEdtGui* window = new DrawEdtGui(top, String("a.tvx"), 0);
  CommandIcon* line = static_cast<CommandIcon*>(window->toolbarGraphic()->icons()->atIndex(0));
  ASSERT_TRUE(line->last()->isMemberOf(class_DynamicIcon));
  double x, y, w, h;
  line->last()->getBoundingBox(x, y, w, h);
  EXPECT_NEAR(x, 6, 1e-4);
  EXPECT_NEAR(y, 6, 1e-4);
  EXPECT_NEAR(w, 28, 1e-4);
  EXPECT_NEAR(h, 28, 1e-4);
  delete window;
  delete top;
  if (old)
    setenv("QOR_BITMAPS_PATH", saved.c_str(), 1);
  else
    unsetenv("QOR_BITMAPS_PATH");
}

}  // namespace
