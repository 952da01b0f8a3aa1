// Two transitions between the same two states, one each way, routed onto one line: drawn apart so
// that both are seen, each reached by a double-click on its own side, and stored as routed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "platform/dialogs/message_box.h"
#include "statetra/stateicon.h"
#include "statetra/stsem.h"
#include "statetra/translink.h"
#include "statetra_support.h"
#include "window_rules.h"
#include "zun/integer.h"

using namespace sttest;

namespace {

// The y of every line a link draws (arrow barbs included), from its drawing group.
std::vector<double> lineYs(IconArc& link) {
  std::vector<double> ys;
  Iterator it(link.compositeIcon()->icons());
  while (Object* ob = it.next())
    if (ob->isMemberOf(class_DrawLine)) ys.push_back(static_cast<DrawLine*>(ob)->y());
  return ys;
}

// The y of the line's long segment: the first line drawn.
double drawnAt(IconArc& link) { return lineYs(link).at(0); }

class OppositeLinks : public ::testing::Test {
 protected:
  OppositeLinks() {
    platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
    p.top = new CppTopLevel("diagram");
    p.editor = new GraphEditor(p.top, &class_WindowKeepingRules, String(""), 1, 0, 0, 0, String());
    p.editor->setFileName(String("plant.str"), 0);
  }
  ~OppositeLinks() override {
    auto* rules = static_cast<WindowKeepingRules*>(p.editor->semantic());
    for (StateTransPar* window : rules->opened) window->cancelPressed();
    delete p.editor;
    delete p.top;
    platform::setMessageBoxResponder(nullptr);
  }
  void SetUp() override {
    // Side by side on row 10: Idle's right side faces Busy's left side at y 10.5.
    idle = placeIcon<StateIcon>(p.editor, "Idle", 10, 10);
    busy = placeIcon<StateIcon>(p.editor, "Busy", 30, 10);
    there = joinIcons(p.editor, idle, busy, FloatPoint(13.9, 10.5), FloatPoint(30.1, 10.5), "go");
    back = joinIcons(p.editor, busy, idle, FloatPoint(30.1, 10.5), FloatPoint(13.9, 10.5), "stop");
  }
  void fire(const Symbol& reason, double x, double y) { firePointer(p.editor, reason, x, y); }
  // What a press reaches: the icon it holds for a drag.
  IconNode* pressed(double x, double y) {
    fire(DownGraphic, x, y);
    IconNode* held = p.editor->currentIcon();
    fire(UpGraphic, x, y);
    return held;
  }
  // A user's double-click: press, release, then the second press the window reports as one; it
  // opens the parameter window of the icon it reaches.
  void doubleClick(double x, double y) {
    fire(DownGraphic, x, y);
    fire(UpGraphic, x, y);
    fire(DoubleClickGraphic, x, y);
    fire(UpGraphic, x, y);
  }
  int save() {
    Integer saved(-1);
    p.editor->window()->notifyCallbacks(GraphEdtGuiSave, &saved);
    return saved.value();
  }

  struct {
    TempDir dir;  // the current directory
    CppTopLevel* top;
    GraphEditor* editor;
  } p;
  StateIcon* idle = nullptr;
  StateIcon* busy = nullptr;
  TransitionLink* there = nullptr;
  TransitionLink* back = nullptr;
};

TEST_F(OppositeLinks, LieOnOneLineAndAreDrawnOnEitherSideOfIt) {
  ASSERT_EQ(there->twin(), back);
  ASSERT_EQ(back->twin(), there);
  for (TransitionLink* link : {there, back})
    for (const FloatPoint& point : pointsOf(*link)) EXPECT_FLOAT_EQ(point.y(), 10.5) << "routed onto the centre line";
  // Each on its own right: rightwards below the line, leftwards above it.
  EXPECT_NEAR(drawnAt(*there), 10.6, 1e-6);
  EXPECT_NEAR(drawnAt(*back), 10.4, 1e-6);
}

TEST_F(OppositeLinks, EachIsReachedByADoubleClickOnItsOwnSide) {
  // Before, the presses of a double-click on the line stepped through the links sharing its cells,
  // and the double-click always opened the newer one.
  // Sides in no regular turn, so that no stepping through the links can match them by chance.
  const bool below[] = {true, true, false, false, false, true, false, true, true, false};
  int i = 0;
  for (double x : {16.0, 22.5, 28.0})
    for (bool side : below) {
      SCOPED_TRACE(testing::Message() << "press " << i++ << " at " << x << (side ? " below" : " above"));
      EXPECT_EQ(pressed(x, side ? 10.58 : 10.42), side ? there : back);
    }
  doubleClick(22.5, 10.42);
  ASSERT_EQ(p.editor->modifiedIcons().size(), 1u);
  EXPECT_EQ(p.editor->modifiedIcons().first(), back);
  doubleClick(22.5, 10.58);
  ASSERT_EQ(p.editor->modifiedIcons().size(), 2u);
  EXPECT_EQ(p.editor->modifiedIcons().last(), there);
}

TEST_F(OppositeLinks, AreDrawnOnTheLineAgainOnceTheyNoLongerShareIt) {
  // The way back re-routed to Idle's top side leaves the line to the way there.
  FloatPoint start = *back->firstPoint(), end(12, 9.9);
  p.editor->moveIcon(back, start, end, 1, 0, 0);
  EXPECT_EQ(there->twin(), nullptr);
  EXPECT_NEAR(drawnAt(*there), 10.5, 1e-6);
  // Routed back onto it, both are apart again.
  start = *back->firstPoint(), end = FloatPoint(13.9, 10.5);
  p.editor->moveIcon(back, start, end, 1, 0, 0);
  ASSERT_EQ(there->twin(), back);
  EXPECT_NEAR(drawnAt(*there), 10.6, 1e-6);
  EXPECT_NEAR(drawnAt(*back), 10.4, 1e-6);
  // Deleted, the other one is alone on the line.
  p.editor->deleteLink(back);
  back = nullptr;
  EXPECT_NEAR(drawnAt(*there), 10.5, 1e-6);
}

TEST_F(OppositeLinks, TheDiagramIsStoredAsRoutedAndReadsBackTheSame) {
  ASSERT_EQ(save(), 1);
  const String first = p.editor->window()->contents();
  ASSERT_GT(first.length(), 0u);
  const std::string text(first.chars());
  EXPECT_EQ(text.find("10.4"), std::string::npos) << "the drawn offset is not stored";
  EXPECT_EQ(text.find("10.6"), std::string::npos) << "the drawn offset is not stored";
  CppTopLevel* top = new CppTopLevel("read back");
  GraphEditor* again = new GraphEditor(top, &class_WindowKeepingRules, String(""), 1, 0, 0, 0, first);
  // Each link reads back with the points it was routed through, and is drawn apart again.
  std::vector<TransitionLink*> readLinks;
  Iterator it(*again->iconCltn());
  while (Object* ob = it.next())
    if (ob->isKindOf(class_TransitionLink)) readLinks.push_back(static_cast<TransitionLink*>(ob));
  EXPECT_EQ(readLinks.size(), 2u);
  for (TransitionLink* link : {there, back}) {
    TransitionLink* read = nullptr;
    for (TransitionLink* candidate : readLinks)
      if (candidate->firingRule().isEqual(link->firingRule())) read = candidate;
    EXPECT_NE(read, nullptr) << link->firingRule().chars();
    if (read == nullptr) continue;
    EXPECT_EQ(storedText(*read), storedText(*link));
    EXPECT_EQ(pointsOf(*read), pointsOf(*link));
    EXPECT_NE(read->twin(), nullptr);
    EXPECT_NEAR(drawnAt(*read), drawnAt(*link), 1e-6);
  }
  delete again;
  delete top;
}

}  // namespace
