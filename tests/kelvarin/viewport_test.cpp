// CppViewport: a form lays out the viewport's child through it; no window of its own.
#include "kelvarin/form.h"
#include "kelvarin/viewport.h"
#include "kelvarin_fixture.h"

namespace kt {
namespace {

// Geometry given to a viewport is expected to come out at its child, and these tests compare
// rectangles and window handles to prove it. The fixture makes a fresh top level with one form for
// each test, and TearDown deletes the top level. A test adds a viewport, mostly with a Pane
// inside, and then works through the form, the viewport or its deletion.
class Viewport : public ::testing::Test {
 protected:
  void TearDown() override { delete top_; }
  CppTopLevel* top_ = new CppTopLevel("viewport tests");
  // Built from top_, so it must stay declared after it: members are initialised in declaration
  // order.
  CppForm* form_ = new CppForm(top_, "form", 0);
};

TEST_F(Viewport, TheFormPlacesTheChildThroughTheViewport) {
  CppViewport* viewport = new CppViewport(form_, "viewport", 0);
  Pane* child = new Pane(viewport, "child", 40, 20);
  EXPECT_EQ(GetParent(child->getHWnd()), form_->getHWnd()) << "made directly in the form's window";
  form_->attachTopLeft(viewport, 5, 6);
  form_->attachHoriz(viewport, form_, 4);
  form_->manage();
  EXPECT_EQ(rectOf(child), (Rect{5, 6, 40, 20}));
  EXPECT_EQ(rectOf(viewport), rectOf(child));
  // Left offset 5, the child's own width 40 and right offset 4 make 49.
  EXPECT_EQ(form_->width(), 49);
  form_->resize(200, 100);
  // The width left between the offsets is 200 - 5 - 4 = 191; nothing attaches the bottom, so the
  // height stays 20.
  EXPECT_EQ(rectOf(child), (Rect{5, 6, 191, 20}));
}

TEST_F(Viewport, AnUnmanagedViewportTakesNoSize) {
  CppViewport* viewport = new CppViewport(form_, "viewport", 0);
  Pane* child = new Pane(viewport, "child", 40, 20);
  viewport->resize(300, 300);
  EXPECT_EQ(rectOf(child), (Rect{0, 0, 40, 20}));
}

TEST_F(Viewport, WithoutAChildGeometryWarnsAndManagingIsRefused) {
  CppViewport* viewport = new CppViewport(form_, "viewport", 0);
  ErrCapture err;
  viewport->moveTo(10, 10);
  // rectOf asks for the rectangle and so causes the second warning expected below; it has to run
  // before the text is read.
  EXPECT_EQ(rectOf(viewport), (Rect{0, 0, 1, 1}));
  EXPECT_EQ(err.text(),
            "Warning, CppViewport::moveTo called without any child created\n"
            "Warning, CppViewport::widgetRect called without any child created\n");
  EXPECT_EQ(raisedCode([&] { viewport->manage(); }), ASSERTFLD);
  EXPECT_EQ(raisedCode([&] { viewport->removeChild(form_); }), ASSERTFLD);
  EXPECT_EQ(raisedCode([&] { delete class_CppViewport.create(); }), ILLEGALMETHOD);
}

TEST_F(Viewport, DeletingTheViewportDeletesTheChildAndLeavesTheParentsWindow) {
  CppViewport* viewport = new CppViewport(form_, "viewport", 0);
  Pane* child = new Pane(viewport, "child");
  // The handle is saved now because the child object is gone after the delete.
  const HWND childWindow = child->getHWnd();
  delete viewport;
  EXPECT_FALSE(IsWindow(childWindow));
  EXPECT_TRUE(IsWindow(form_->getHWnd()));
  EXPECT_EQ(widgetOfHwnd(form_->getHWnd()), form_);
  EXPECT_EQ(form_->size(), 0u);
}

}  // namespace
}  // namespace kt
