// DrawEditor's history: groups recorded by the pointer and the commands, Undo and Redo of every
// action code, the limit of 500 groups, empty groups leaving no trace, and a long random run of
// actions, undos and redos checked against a model of the drawing after every step.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/guiEdt/drawedt_support.h"
#include "guiEdt/keptobjects.h"
#include "tests/zun/raised.h"
#include "kelvarin/dialog.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/pulldown.h"
#include "zun/arrayob.h"
#include "zun/integer.h"
#include "zun/objectwatch.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawingObject;

// What the user sees: every object's kind, box and colour in painting order, and which of them
// are selected.
struct Picture {
  std::vector<std::string> objects;
  std::vector<int> selected;
  bool operator==(const Picture& o) const { return objects == o.objects && selected == o.selected; }
};

std::ostream& operator<<(std::ostream& out, const Picture& p) {
  for (const std::string& o : p.objects) out << o << "; ";
  out << "selected:";
  for (int i : p.selected) out << ' ' << i;
  return out;
}

Picture pictureOf(const DrawEditor& editor) {
  Picture p;
  const OrderedCltn& icons = editor.drawingIcons();
  for (unsigned i = 0; i < icons.size(); ++i) {
    const DrawingObject* icon = static_cast<const DrawingObject*>(icons.atIndex(static_cast<int>(i)));
    const FloatRect b = boxOf(icon);
    p.objects.push_back(std::string(icon->className()) + " " + std::to_string(b.origin().x()) + "," +
                        std::to_string(b.origin().y()) + " " + std::to_string(b.width()) + "x" +
                        std::to_string(b.height()) + " " + icon->foreground().chars());
  }
  for (unsigned i = 0; i < editor.selectedIcons().size(); ++i)
    p.selected.push_back(
        icons.indexOf(*static_cast<IconSelector*>(editor.selectedIcons().atIndex(static_cast<int>(i)))->target()));
  std::sort(p.selected.begin(), p.selected.end());
  return p;
}

class DrawUndoTest : public drawedttest::DrawEdtBoxTest {
 protected:
  int changed() const { return editor_->gui()->fileMenu()->isChanged(); }
};

TEST(DrawEditorActions, NamesAndUnknownCodes) {
  EXPECT_EQ(DrawEditor::actionName(1), "SelectMany");
  EXPECT_EQ(DrawEditor::actionName(-5), "RemoveLast");
  EXPECT_EQ(DrawEditor::actionName(13), "Delete");
  EXPECT_EQ(DrawEditor::actionName(-19), "Deactivate");
  EXPECT_EQ(DrawEditor::actionName(0), "Unknown action 0");
  EXPECT_EQ(DrawEditor::actionName(20), "Unknown action 20");
  EXPECT_EQ(DrawEditor::actionName(-20), "Unknown action -20");
}

TEST_F(DrawUndoTest, InsertUndoRedoGivesTheSameObjectBackSelected) {
  DrawRect* r = new DrawRect(10, 10, 20, 20, String("black"));
  editor_->addNewIcon(r);
  EXPECT_EQ(editor_->undoLast(), 1);
  EXPECT_EQ(editor_->drawingIcons().size(), 0u);
  EXPECT_EQ(editor_->selectedIcons().size(), 0u);
  EXPECT_EQ(editor_->redoNext(), 1);
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_EQ(editor_->drawingIcons().atIndex(0), r);
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  EXPECT_EQ(frame(0)->target(), r);
}

TEST_F(DrawUndoTest, ANewActionAfterAnUndoAppendsTheInverseGroupAndTwoUndosBringTheObjectBack) {
  editor_->addNewIcon(new DrawRect(10, 10, 20, 20, String("black")));
  editor_->undoLast();
  editor_->addNewIcon(new DrawRect(100, 100, 30, 30, String("black")));
  EXPECT_EQ(editor_->actionsDone().size(), 3u);
  EXPECT_EQ(editor_->redoIndex(), 3);
  editor_->undoLast();
  editor_->undoLast();
  ASSERT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_EQ(boxOf(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(0))).origin().x(), 10);
  EXPECT_EQ(editor_->selectedIcons().size(), 1u);
}

TEST_F(DrawUndoTest, UndoAndRedoAtTheEndsOfTheHistoryDoNothing) {
  EXPECT_EQ(editor_->undoLast(), 1);
  EXPECT_EQ(editor_->redoNext(), 1);
  editor_->addNewIcon(new DrawRect(10, 10, 20, 20, String("black")));
  EXPECT_EQ(editor_->redoNext(), 1);
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
}

TEST_F(DrawUndoTest, UndoDuringAMoveDoesNothing) {
  rect(100, 100, 80, 60);
  press(140, 130);
  wait();
  dragTo(200, 200);
  EXPECT_EQ(editor_->undoLast(), 0);
  EXPECT_EQ(editor_->redoNext(), 0);
  release(200, 200);
  EXPECT_EQ(editor_->undoLast(), 1);
  EXPECT_EQ(boxOf(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(0))).origin().x(), 100);
}

TEST_F(DrawUndoTest, TheHistoryKeepsTheNewest500Groups) {
  for (int i = 0; i < 501; ++i) editor_->addNewIcon(new DrawRect(i, 0, 1, 1, String("black")));
  EXPECT_EQ(editor_->actionsDone().size(), 500u);
  EXPECT_EQ(editor_->redoIndex(), 500);
  for (int i = 0; i < 501; ++i) editor_->undoLast();
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);  // the first insertion is no longer undoable
}

// The objects a Delete or Cut took are its record's: the history's size counts them, and they go
// when the step leaves the history, by the number of steps or by the size.
TEST_F(DrawUndoTest, TheObjectsADeleteOrCutTookAreCountedAndGoWithItsStep) {
  for (const bool cut : {false, true}) {
    for (const bool bySize : {false, true}) {
      SCOPED_TRACE(std::string(cut ? "Cut" : "Delete") + (bySize ? ", size" : ", number"));
      editor_->selectIcons(editor_->drawingIcons(), 0);
      editor_->deleteIcons(0);
      editor_->limitHistoryBytes(DrawEditor::kHistoryBytes);
      for (int i = 0; i < 200; ++i) rect(10 + i % 20 * 40, 10 + i / 20 * 40, 30, 30);
      ObjectWatch first(editor_->drawingIcons().atIndex(0));
      editor_->selectIcons(editor_->drawingIcons(), 0);
      const size_t before = editor_->historyBytes();
      if (cut) editor_->cutIcons(1);
      else editor_->deleteIcons(1);
      EXPECT_GE(editor_->historyBytes() - before, 200 * class_DrawRect.size());
      editor_->undoLast();
      ASSERT_EQ(editor_->drawingIcons().size(), 200u);
      editor_->redoNext();
      ASSERT_EQ(editor_->drawingIcons().size(), 0u);
      EXPECT_NE(first.watched(), nullptr);
      if (bySize) editor_->limitHistoryBytes(1);
      for (int i = 0; i < (bySize ? 1 : DrawEditor::kHistoryLimit); ++i)
        editor_->addNewIcon(new DrawRect(i % 100, 0, 1, 1, String("black")));
      EXPECT_EQ(first.watched(), nullptr);
    }
  }
}

// An undone Delete shares its objects with the inverse a later step makes of it: undoing that
// step, the inverse takes them out again, and the Delete's own Undo puts those very objects back.
TEST_F(DrawUndoTest, AnUndoneDeleteAndItsInverseShareTheObjects) {
  DrawRect* a = rect(100, 100, 40, 40);
  rect(200, 100, 40, 40);
  press(120, 120), release(120, 120);
  editor_->deleteIcons(1);
  editor_->undoLast();
  editor_->addNewIcon(new DrawRect(300, 300, 20, 20, String("black")));
  const size_t groups = editor_->actionsDone().size();
  editor_->undoLast();
  editor_->undoLast();
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
  editor_->undoLast();
  ASSERT_EQ(editor_->drawingIcons().size(), 2u);
  EXPECT_EQ(editor_->drawingIcons().atIndex(0), a);
  EXPECT_EQ(editor_->actionsDone().size(), groups);
  while (editor_->redoIndex() < static_cast<int>(groups)) editor_->redoNext();
  EXPECT_EQ(editor_->drawingIcons().size(), 3u);
}

// A Delete that is undone has given its objects back to the drawing: the history stops counting
// them, and counts them again when the Delete is redone. A large drawing deleted and undeleted ten
// times, with room for two of its Deletes beside the steps before, leaves every earlier step
// reachable: Undo goes back through each pair, each of 100 moves of a small rectangle and the
// grouping, to the drawing as it began.
TEST_F(DrawUndoTest, DeletesUndoneKeepNoRoomAndUndoReachesEveryStep) {
  for (int i = 0; i < 2000; ++i) rect(10 + i % 40 * 20, 10 + i / 40 * 12, 12, 9);
  rect(850, 650, 20, 20);
  std::vector<Picture> shots{pictureOf(*editor_)};
  const auto shot = [&] { shots.push_back(pictureOf(*editor_)); };
  press(1, 1), dragTo(805, 610), release(805, 610);
  shot();
  ASSERT_EQ(editor_->groupIcons(-1), 1);
  shot();
  const size_t largeBytes = KeptObjects::bytesOf(frame(0)->target());
  press(860, 660), release(860, 660);
  shot();
  for (int i = 0; i < 100; ++i) {
    const double from = i % 2 == 0 ? 860 : 870;
    pressDragRelease(from, 660, 1730 - from, 660);
    shot();
  }
  const size_t stepsBefore = editor_->historyBytes();
  editor_->limitHistoryBytes(stepsBefore + 2 * largeBytes);
  for (int i = 0; i < 10; ++i) {
    press(200, 150), release(200, 150);
    if (i == 0) shot();
    const size_t before = editor_->historyBytes();
    editor_->deleteIcons(1);
    ASSERT_GE(editor_->historyBytes() - before, largeBytes);
    const Picture deleted = pictureOf(*editor_);
    editor_->undoLast();
    EXPECT_LT(editor_->historyBytes() - stepsBefore, largeBytes / 10);
    // Once the next Delete has recorded this one's Undo as a step, Undo passes through both.
    if (i < 9) shots.push_back(deleted), shot();
  }
  editor_->redoNext();
  EXPECT_GE(editor_->historyBytes() - stepsBefore, largeBytes);
  editor_->undoLast();
  for (size_t undone = 1; undone < shots.size(); ++undone) {
    ASSERT_GT(editor_->redoIndex(), 0) << "Undo stopped " << shots.size() - undone << " steps short";
    editor_->undoLast();
    ASSERT_EQ(pictureOf(*editor_), shots[shots.size() - 1 - undone]) << "undo " << undone;
  }
  EXPECT_EQ(editor_->redoIndex(), 0);
}

TEST_F(DrawUndoTest, AClickOnASelectedObjectLeavesNoGroupAndNoChangedMark) {
  rect(100, 100, 80, 60);
  rect(300, 300, 40, 40);
  press(140, 130), release(140, 130);
  ASSERT_EQ(editor_->actionsDone().size(), 1u);
  editor_->gui()->setChanged(0);
  press(140, 130), release(140, 130);
  EXPECT_EQ(editor_->actionsDone().size(), 1u);
  EXPECT_EQ(changed(), 0);
  press(320, 320), release(320, 320);
  EXPECT_EQ(editor_->actionsDone().size(), 2u);
  EXPECT_EQ(changed(), 1);
}

// Undoing a removal selects the objects again in the order they had been selected, so that the
// undo of an earlier Shift-click takes away the object it added.
TEST_F(DrawUndoTest, UncutAndUndeleteGiveTheSelectionItsOrderBack) {
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "Cut" : "Delete");
    rect(100, 100, 40, 40);
    rect(200, 100, 40, 40);
    DrawRect* c = rect(300, 100, 40, 40);
    press(320, 120), release(320, 120);
    press(120, 120, 4), release(120, 120);
    if (cut) editor_->cutIcons(1);
    else editor_->deleteIcons(1);
    editor_->undoLast();
    editor_->undoLast();
    ASSERT_EQ(editor_->selectedIcons().size(), 1u);
    EXPECT_EQ(frame(0)->target(), c);
    press(1, 1), dragTo(900, 700), release(900, 700);
    editor_->deleteIcons(1);
  }
}

TEST_F(DrawUndoTest, ARecordThatNoLongerFitsIsReportedAndTheOthersRun) {
  DrawingObject* only = rect(100, 100, 80, 60);
  editor_->beginDo();
  editor_->doAdd(2, new Integer(0), new Integer(7));
  editor_->doAdd(2, new Integer(0), new Integer(0));
  // The group selects something, or it would change nothing and join no history.
  editor_->selectIcon(only, 0, 0);
  editor_->endDo();
  editor_->undoLast();
  boxes_.clear();
  editor_->redoNext();
  EXPECT_EQ(boxes_, std::vector<std::string>{"Redo error: icon to select not found"});
  EXPECT_EQ(editor_->selectedIcons().size(), 1u);
}

TEST_F(DrawUndoTest, TheSystemsOwnTextsKeepTheirSpelling) {
  rect(100, 100, 80, 60);
  press(140, 130), release(140, 130);
  ArrayOb record(6);
  record.at(0) = new Integer(25);
  {
    kt::ErrCapture err;
    EXPECT_EQ(editor_->executeAction(25, record, String("Redo")), 1);
    EXPECT_EQ(err.text(), "Unimplemented actin Unknown action 25\n");
  }
  {
    kt::ErrCapture err;
    record.at(1) = new Integer(3);
    EXPECT_EQ(editor_->executeAction(-2, record, String("Undo")), 0);
    EXPECT_NE(err.text().find("Undo error: icon to deselect not found\n"), std::string::npos) << err.text();
    EXPECT_NE(err.text().find("SElection was \n\t"), std::string::npos) << err.text();
  }
  record.destroyContents();
  editor_->gui()->editMenu()->addButton(String("Shrink"));
  kt::ErrCapture err;
  choose(editor_->gui()->editMenu(), "Shrink");
  EXPECT_EQ(err.text(), "Unknown choose Shrink\n");
}

// The assertions name their conditions as the editor's documentation writes them.
TEST_F(DrawUndoTest, ADoSequenceIsGuarded) {
  editor_->doAdd(3, new FloatPoint(1, 1));  // reported on the error stream and dropped
  EXPECT_EQ(editor_->actionsDone().size(), 0u);
  const Raised closed = raisedBy([&] { editor_->endDo(); });
  EXPECT_EQ(closed.code, ASSERTFLD);
  EXPECT_NE(closed.message.find("\"currentAction != 0\""), std::string::npos) << closed.message;
  editor_->beginDo();
  const Raised open = raisedBy([&] { editor_->beginDo(); });
  EXPECT_EQ(open.code, ASSERTFLD);
  EXPECT_NE(open.message.find("\"currentAction == 0\""), std::string::npos) << open.message;
  editor_->endDo();
}

// A whole editor per row, set up as DrawUndoTest does.
class UndoRun : public DrawUndoTest {
 public:
  void TestBody() override {}
  using DrawUndoTest::SetUp;
  using DrawUndoTest::TearDown;
};

// One row per replayed code: the drawing is a rectangle, a polyline and a selected line; prepare
// runs first, then act must record exactly one group; undo must give back the picture before it,
// redo the one after.
struct CodeCase {
  int code;
  std::function<void(UndoRun&)> prepare;
  std::function<void(UndoRun&, DrawEditor&)> act;
};

void nothing(UndoRun&) {}
void pickPolylinePoints(UndoRun& t) { t.press(400, 320), t.release(400, 320), t.doubleClick(400, 320); }
void addRectangle(UndoRun& t) { t.press(140, 130, 4), t.release(140, 130); }
void pickRectangle(UndoRun& t) { t.press(140, 130), t.release(140, 130); }
void groupBoth(UndoRun& t) { addRectangle(t), t.editor_->groupIcons(-1); }
void addPolylinePoint(UndoRun& t) {
  pickPolylinePoints(t);
  t.popupChoice(300, 300, t.editor_->gui()->userPopup(), "Add Control Point");
}
void tool(DrawEditor& e, const char* name) {
  String text(name);
  e.gui()->notifyCallbacks(CommandEvent, &text);
}

// The frames leave from the last position named; a position beyond the selection stops the undo
// there, after the frames named behind it have left.
TEST_F(DrawUndoTest, AnUndoneSelectionOfManyStopsAtAPositionBeyondTheSelection) {
  std::vector<DrawingObject*> objects;
  for (int i = 0; i < 3; ++i) objects.push_back(rect(100 + 100 * i, 100, 80, 60));
  std::vector<const Object*> frames;
  // Selected inside the group, which would else change nothing and join no history.
  editor_->beginDo();
  for (DrawingObject* object : objects) frames.push_back(editor_->selectIcon(object, 1, 0));
  // By address alone: the frames that left are gone.
  auto inView = [this](const Object* frame) {
    const OrderedCltn& view = *editor_->gui()->graphic()->icons();
    for (unsigned i = 0; i < view.size(); ++i)
      if (view.atIndex(static_cast<int>(i)) == frame) return true;
    return false;
  };
  auto numbers = [](std::initializer_list<int> values) {
    OrderedCltn* list = new OrderedCltn();
    for (int v : values) list->add(new Integer(v));
    return list;
  };
  editor_->doAdd(1, numbers({7, 0, 1}), numbers({0, 1, 2}));
  editor_->endDo();
  boxes_.clear();
  editor_->undoLast();
  EXPECT_EQ(boxes_, std::vector<std::string>{"Undo error: icon to deselect not found"});
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  EXPECT_EQ(frame(0)->target(), objects[2]);
  EXPECT_EQ(frame(0), frames[2]);
  EXPECT_EQ(std::vector<bool>({inView(frames[0]), inView(frames[1]), inView(frames[2])}),
            std::vector<bool>({false, false, true}));
}

TEST(DrawEditorUndo, EveryReplayedCodeIsUndoneAndRedone) {
  const std::vector<CodeCase> cases = {
      {1, nothing, [](UndoRun& t, DrawEditor&) { t.press(50, 50), t.dragTo(700, 700), t.release(700, 700); }},
      {2, nothing, [](UndoRun& t, DrawEditor&) { t.press(140, 130, 4), t.release(140, 130); }},
      {-2, nothing, [](UndoRun& t, DrawEditor&) { t.press(650, 125, 4), t.release(650, 125); }},
      {3, nothing, [](UndoRun& t, DrawEditor&) { t.pressDragRelease(650, 125, 690, 165); }},
      {4, nothing, [](UndoRun& t, DrawEditor&) { t.pressDragRelease(700, 100, 720, 100); }},
      {5, nothing, [](UndoRun&, DrawEditor& e) { e.addNewIcon(new DrawRect(1, 2, 3, 4, String("red"))); }},
      {7, nothing,
       [](UndoRun& t, DrawEditor& e) {
         e.beginDo();
         e.deselectAll(1);
         t.rect(5, 5, 10, 10);
         e.selectIcon(static_cast<DrawingObject*>(e.drawingIcons().last()), 1, 0);
         e.doAdd(7);
         e.endDo();
       }},
      {9, nothing,
       [](UndoRun& t, DrawEditor& e) {
         OrderedCltn* before = new OrderedCltn();
         before->add(t.frame(0)->colors());
         t.frame(0)->target()->foreground(String("blue"));
         e.doOne(9, new String("blue"), before);
       }},
      {11, pickPolylinePoints, [](UndoRun& t, DrawEditor&) { t.pressDragRelease(400, 340, 420, 380); }},
      {12, pickPolylinePoints,
       [](UndoRun& t, DrawEditor& e) {
         t.frame(0)->setCurrentHandle(10);
         t.frame(0)->insertControlPoint(FloatPoint(450, 400));
         e.doOne(12, new Integer(10), new Integer(0), new FloatPoint(450, 400));
       }},
      {13, nothing, [](UndoRun&, DrawEditor& e) { e.deleteIcons(1); }},
      {6, nothing, [](UndoRun&, DrawEditor& e) { e.cutIcons(1); }},
      {8, addRectangle, [](UndoRun&, DrawEditor& e) { e.groupIcons(-1); }},
      {-8, groupBoth, [](UndoRun&, DrawEditor& e) { e.ungroupIcons(nullptr); }},
      {10, nothing,
       [](UndoRun& t, DrawEditor& e) {
         e.openModifyDialog(t.frame(0));
         ParamDialog* dialog = e.gui()->editDialog(t.frame(0)->target());
         dialog->setValue(0, String("50"));
         dialog->setValue(2, String("green"));
         dialog->notifyCallbacks(OkButtonPressed, nil);
       }},
      {-12, addPolylinePoint,
       [](UndoRun& t, DrawEditor& e) { t.popupChoice(300, 300, e.gui()->userPopup(), "Remove Control Point"); }},
      {-14, nothing, [](UndoRun&, DrawEditor& e) { tool(e, "Unrotate"); }},
      {17, pickRectangle, [](UndoRun&, DrawEditor& e) { tool(e, "Bubble Up"); }},
      {18, nothing, [](UndoRun&, DrawEditor& e) { tool(e, "Bubble Down"); }},
      {19, nothing, [](UndoRun&, DrawEditor& e) { e.activateIcon(1); }},
      {-19, [](UndoRun& t) { t.editor_->activateIcon(1); }, [](UndoRun&, DrawEditor& e) { e.deactivateIcon(1); }},
      {14, nothing,
       [](UndoRun& t, DrawEditor& e) {
         t.frame(0)->rotate(1);
         e.doOne(14);
       }},
      {15, nothing,
       [](UndoRun& t, DrawEditor& e) {
         t.frame(0)->flipVertical();
         e.doOne(15);
       }},
      {16, nothing,
       [](UndoRun& t, DrawEditor& e) {
         t.frame(0)->flipHorizontal();
         e.doOne(16);
       }},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(DrawEditor::actionName(c.code).chars());
    UndoRun t;
    t.SetUp();
    t.rect(100, 100, 80, 60);
    t.polyline(300, 300, 400, 340, 500, 300);
    t.line(600, 100, 100, 50);
    t.press(650, 125), t.release(650, 125);
    DrawEditor& e = *t.editor_;
    c.prepare(t);
    const Picture before = pictureOf(e);
    const unsigned groups = e.actionsDone().size();
    c.act(t, e);
    const Picture after = pictureOf(e);
    EXPECT_FALSE(after == before);
    EXPECT_EQ(e.actionsDone().size(), groups + 1);
    e.undoLast();
    EXPECT_EQ(pictureOf(e), before);
    e.redoNext();
    EXPECT_EQ(pictureOf(e), after);
    e.undoLast();
    EXPECT_EQ(pictureOf(e), before);
    t.TearDown();
  }
}

// The model: the pictures the history leads through. A committed group after k undos first
// replays the k undone groups backwards, as the editor's inverse groups do.
struct HistoryModel {
  std::vector<Picture> states;
  size_t at = 0;
  void commit(const Picture& p) {
    for (size_t i = states.size() - 1; i > at; --i) states.push_back(states[i - 1]);
    states.push_back(p);
    at = states.size() - 1;
  }
};

TEST_F(DrawUndoTest, ARandomRunMatchesTheModelAfterEveryStep) {
  std::mt19937 random(54);
  for (int i = 0; i < 6; ++i) rect(40 + 100 * i, 40 + 60 * i, 50, 40);
  editor_->gui()->setChanged(0);
  HistoryModel model;
  model.states.push_back(pictureOf(*editor_));
  auto centreOf = [&](int i) {
    const FloatRect b = boxOf(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(i))).normalized();
    return b.center();
  };
  for (int step = 0; step < 400; ++step) {
    const int n = static_cast<int>(editor_->drawingIcons().size());
    const int action = static_cast<int>(random() % 13);
    const unsigned groupsBefore = editor_->actionsDone().size();
    const int redoBefore = editor_->redoIndex();
    std::string what;
    if (action == 0 && n > 0) {
      const FloatPoint c = centreOf(static_cast<int>(random() % n));
      press(c.x(), c.y(), random() % 2 ? 4 : 0), release(c.x(), c.y());
      what = "click";
    } else if (action == 1) {
      press(1, 1), dragTo(900, 700), release(900, 700);
      what = "band";
    } else if (action == 2 && n > 0 && editor_->selectedIcons().size() > 0) {
      const FloatPoint c = boxOf(frame(0)).normalized().center();
      pressDragRelease(c.x(), c.y(), c.x() + 8 * static_cast<int>(random() % 9) - 32,
                       c.y() + 8 * static_cast<int>(random() % 9) - 32);
      what = "move";
    } else if (action == 3) {
      if (random() % 2) editor_->deleteIcons(1);
      else editor_->cutIcons(1);
      what = "delete or cut";
    } else if (action == 4) {
      editor_->addNewIcon(new DrawRect(random() % 800, random() % 600, 30, 20, String("black")));
      what = "insert";
    } else if (action == 8) {
      editor_->groupIcons(-1);
      what = "group";
    } else if (action == 9) {
      editor_->ungroupIcons(nullptr);
      what = "ungroup";
    } else if (action == 10) {
      if (random() % 2) editor_->bubbleUp(1);
      else editor_->bubbleDown(1);
      what = "bubble";
    } else if (action == 11) {
      if (random() % 2) editor_->activateIcon(1);
      else editor_->deactivateIcon(1);
      what = "activate or deactivate";
    } else if (action == 5 || action == 6 || action == 12) {
      editor_->undoLast();
      if (redoBefore > 0) --model.at;
      what = "undo";
    } else {
      editor_->redoNext();
      if (static_cast<size_t>(redoBefore) < model.states.size() - 1) ++model.at;
      what = "redo";
    }
    if (what != "undo" && what != "redo" &&
        (editor_->actionsDone().size() != groupsBefore || editor_->redoIndex() != redoBefore))
      model.commit(pictureOf(*editor_));
    ASSERT_EQ(editor_->actionsDone().size(), model.states.size() - 1) << "step " << step << " " << what;
    ASSERT_EQ(pictureOf(*editor_), model.states[model.at]) << "step " << step << " " << what;
  }
}

}  // namespace
