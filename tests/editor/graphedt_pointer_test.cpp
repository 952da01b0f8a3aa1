// The diagram editor's pointer and timer handling: inserting and placing new nodes, the drag delay
// and threshold, rubber bands, dragging one node, several nodes or a link end, double clicks in
// each mode, the icon popup's choices, parameter dialogs of existing icons, and the exclusive-or
// feedback leaving the window as it was.
#include <string>
#include <vector>

#include "editor/chessbrd.h"
#include "kelvarin/compicon.h"
#include "platform/dialogs/message_box.h"
#include "tests/editor/editor_support.h"
#include "tests/editor/graphedt_rules.h"
#include "tests/editor/graphedt_support.h"
#include "tests/zun/raised.h"
#include "kelvarin/drawstr.h"
#include "zun/lookupkey.h"

namespace editortest {
namespace {

// In milliseconds, counted from the press. Tests that need a drag wait this long first; a pointer
// moved earlier does not start one.
constexpr int kDragDelay = 300;

// Drives the editor with pointer events placed in diagram coordinates and with simulated waits.
// The scripted rules record what the editor asks of them, and message boxes are recorded and
// answered without opening.
class PointerTest : public GraphEditorTest {
 protected:
  void SetUp() override {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return answer;
    });
  }
  void TearDown() override {
    // The drag timer aims at the editor; it fires before the editor goes.
    wait(kDragDelay);
    GraphEditorTest::TearDown();
    platform::setMessageBoxResponder(nullptr);
  }
  // Replaces the editor by a fresh one under the scripted rules. Tests with a table of cases call
  // it in each round, so icons, status and recorded calls do not carry over.
  GraphEditor& open(int readOnly = 0) { return openEditor(readOnly, &class_ScriptedRules); }
  // The cast holds only after open(), which gives the editor rules of this class.
  ScriptedRules& rules() { return *static_cast<ScriptedRules*>(editor().semantic()); }
  int status() { return editor().status(); }
  static FloatPoint cell(IconNode* icon) { return FloatPoint(icon->x(), icon->y()); }
  bool inDiagram(IconNode* icon) { return editor().iconCltn()->findSame(*icon) != nil; }
  // A press and release on the icon, which leaves it selected alone.
  void click(double x, double y, int modifiers = 0) {
    press(x, y, 1, modifiers);
    release(x, y, 1, modifiers);
  }

  // Texts of the boxes in the order they came up; rounds that check them empty the list first.
  std::vector<std::string> boxes;
  // The one answer given to every box until a test changes it.
  int answer = IDYES;
};

TEST_F(PointerTest, InsertedNodeFollowsThePointerAndIsPlacedWhereThePressFalls) {
  open();
  editor().insertIcon(String("Node"), 0, 0);
  IconNode* icon = editor().currentIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(status(), GraphEditor::NewIconWaiting);
  EXPECT_TRUE(movesReported());
  // The node exists before the pointer has said where it goes, so it is parked far above the
  // diagram.
  EXPECT_EQ(icon->y(), -100) << "out of sight until the pointer moves";
  struct Step {
    bool isPress;
    double x, y;
    int status;
    FloatPoint cell;
  };
  // Pointer positions are cut down to the cell, not rounded: 7.2, 3.9 gives cell (7, 3). The press
  // at 9.1, 9.9 comes without a move before it, and the node lands on (9, 9), not on the cell it
  // last followed to.
  for (const Step& s : {Step{false, 5.5, 6.5, GraphEditor::NewIconFollowing, FloatPoint(5, 6)},
                        Step{false, 7.2, 3.9, GraphEditor::NewIconFollowing, FloatPoint(7, 3)},
                        Step{true, 9.1, 9.9, GraphEditor::OpenMode, FloatPoint(9, 9)}}) {
    if (s.isPress)
      press(s.x, s.y);
    else
      ASSERT_TRUE(hover(s.x, s.y));
    EXPECT_EQ(status(), s.status) << s.x;
    EXPECT_EQ(cell(icon), s.cell) << s.x;
  }
  EXPECT_TRUE(inDiagram(icon));
  EXPECT_EQ(editor().board()->iconAt(9, 9), icon);
  EXPECT_TRUE(selected(icon));
  EXPECT_FALSE(movesReported());
  EXPECT_TRUE(editor().isChanged());
  // The parameters are asked for once even though no dialog opens here; the insertion then goes
  // straight on to placing.
  EXPECT_EQ(rules().titles, std::vector<std::string>{"Insert Parameters of IconNode"});
}

TEST_F(PointerTest, NewNodeDroppedOnAnOccupiedCellIsPlacedElsewhereOrGivenUp) {
  for (int again : {1, 0}) {
    SCOPED_TRACE(again);
    open();
    IconNode* taken = node(5, 5);
    // Yes asks for another point, No gives the new node up.
    answer = again ? IDYES : IDNO;
    boxes.clear();
    editor().insertIcon(String("Node"), 0, 0);
    IconNode* icon = editor().currentIcon();
    ASSERT_TRUE(hover(5.5, 5.5));
    press(5.5, 5.5);
    EXPECT_EQ(boxes, std::vector<std::string>{"IconNode cannot place over another IconNode\n  Select another point ?"});
    // The node already there must keep its cell on the board, whatever becomes of the new one.
    EXPECT_EQ(editor().board()->iconAt(5, 5), taken);
    if (again) {
      // The node goes back to following the pointer, so a second press on a free cell places it as
      // usual.
      EXPECT_EQ(status(), GraphEditor::NewIconFollowing);
      ASSERT_TRUE(hover(8.5, 2.5));
      press(8.5, 2.5);
      EXPECT_TRUE(inDiagram(icon));
      EXPECT_EQ(cell(icon), FloatPoint(8, 2));
    } else {
      EXPECT_EQ(editor().currentIcon(), nullptr);
      // Only the node that was there first is left in the diagram.
      EXPECT_EQ(editor().iconCltn()->size(), 1u);
    }
    EXPECT_EQ(status(), GraphEditor::OpenMode);
  }
}

// A new icon that already stands on a cell is checked there; one that may not be deleted is then
// placed by hand rather than left in a status nothing serves.
TEST_F(PointerTest, NewNodeStandingOnACellIsCheckedThere) {
  struct Case {
    int x, y, deletable;
    int status;
    bool entered;
    bool collision;
  };
  // On the free cell (3, 3) the node enters at once with no box. On the taken cell (4, 4) a node
  // that may be deleted is given up after one box; one that may not is reported on the error
  // stream as well and waits to be placed.
  for (const Case& c : {Case{3, 3, 1, GraphEditor::OpenMode, true, false},
                        Case{4, 4, 1, GraphEditor::OpenMode, false, false},
                        Case{4, 4, 0, GraphEditor::NewIconWaiting, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.x << " deletable " << c.deletable);
    open();
    node(4, 4);
    rules().newIconX = c.x;
    rules().newIconY = c.y;
    rules().newIconDeletable = c.deletable;
    boxes.clear();
    // Has to exist before the insertion, which is what writes the collision message.
    ErrorStreamCapture errors;
    editor().insertIcon(String("Node"), 0, 0);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(editor().iconCltn()->size(), c.entered ? 2u : 1u);
    EXPECT_EQ(boxes.size(), c.x == 3 ? 0u : 1u);
    EXPECT_EQ(errors.text().find("collision with undeleteable icon") != std::string::npos, c.collision);
    // The waiting node must be a working insertion: it follows the pointer and a press on a free
    // cell enters it.
    if (c.collision) {
      IconNode* icon = editor().currentIcon();
      ASSERT_TRUE(hover(7.5, 7.5));
      press(7.5, 7.5);
      EXPECT_TRUE(inDiagram(icon));
      EXPECT_EQ(cell(icon), FloatPoint(7, 7));
      EXPECT_EQ(status(), GraphEditor::OpenMode);
    }
  }
}

TEST_F(PointerTest, CancelledNewIconDialogGivesTheIconUp) {
  open();
  // With its dialog open the insertion stops in its own status, and the test ends the dialog
  // itself by calling parametersEdited.
  rules().dialogOpens = 1;
  editor().insertIcon(String("Node"), 0, 0);
  EXPECT_EQ(status(), GraphEditor::NewIconDialogOpen);
  // The 2 stands for a cancelled dialog. The node has not entered the diagram yet, so nothing may
  // be left of it there.
  editor().parametersEdited(editor().currentIcon(), 2);
  EXPECT_EQ(editor().currentIcon(), nullptr);
  EXPECT_EQ(editor().iconCltn()->size(), 0u);
  EXPECT_EQ(status(), GraphEditor::OpenMode);
}

// The icons that come with a new one are inserted after it, each with its dialog and placement;
// giving one up deletes those still waiting, and none is left in the selection.
TEST_F(PointerTest, CompanionsOfANewIconFollowItUntilOneIsGivenUp) {
  open();
  rules().dialogOpens = 1;
  editor().insertIcon(String("Trio"), 0, 0);
  TrioNode* trio = static_cast<TrioNode*>(editor().currentIcon());
  ASSERT_TRUE(trio->isKindOf(class_TrioNode));
  // The two companions wait in the queue while the trio itself is the current icon.
  EXPECT_EQ(editor().insertQueue()->size(), 2u);
  struct Step {
    int dialogEnd;  // 0 confirmed, 2 cancelled
    double x, y;
    size_t inDiagram;
    size_t queued;
  };
  // The trio is placed and selected with its companions; the first one's dialog opens at once
  // and is cancelled, which deletes the second.
  for (const Step& s : {Step{0, 3.5, 3.5, 1, 1}, Step{2, 0, 0, 1, 0}}) {
    ASSERT_EQ(status(), GraphEditor::NewIconDialogOpen);
    editor().parametersEdited(editor().currentIcon(), s.dialogEnd);
    if (s.dialogEnd == 0) {
      ASSERT_TRUE(hover(s.x, s.y));
      press(s.x, s.y);
    }
    EXPECT_EQ(editor().iconCltn()->size(), s.inDiagram);
    EXPECT_EQ(editor().insertQueue()->size(), s.queued);
  }
  EXPECT_EQ(status(), GraphEditor::OpenMode);
  EXPECT_TRUE(inDiagram(trio));
  // Two titles for three icons: the second companion was deleted before its dialog came up.
  EXPECT_EQ(rules().titles, (std::vector<std::string>{"Insert Parameters of TrioNode", "Insert Parameters of IconNode"}));
  // Each selected icon must still be in the diagram, otherwise the selection would point at a
  // deleted companion.
  for (unsigned i = 0; i < editor().selection().size(); ++i)
    EXPECT_NE(editor().iconCltn()->findSame(*editor().selection().atIndex(static_cast<int>(i))), nil);
  // The companions are gone; the trio must not hand them out again.
  trio->companions.empty();
}

TEST_F(PointerTest, EditorClosedDuringAnInsertionDeletesTheIconsStillWaiting) {
  open();
  rules().dialogOpens = 1;
  editor().insertIcon(String("Trio"), 0, 0);
  ASSERT_EQ(editor().insertQueue()->size(), 2u);
  // The editor is closed with the trio's dialog still pending and both companions queued; closing
  // must get through this without raising.
  const Raised raised = raisedBy([&] { closeEditor(); });
  EXPECT_FALSE(raised.thrown) << raised.message;
}

TEST_F(PointerTest, DragStartsOnlyAfterTheDelay) {
  open();
  IconNode* icon = node(5, 5);
  press(5.5, 5.5);
  struct Step {
    int waitMs;
    double x;
    int status;
    int cellX;
  };
  // The waits add up from the press: at 0 and 299 ms the pointer is two cells away and nothing
  // moves, at 300 ms the same position starts the drag and the node jumps to cell 7 at once.
  for (const Step& s : {Step{0, 7.5, GraphEditor::OpenMode, 5}, Step{kDragDelay - 1, 7.5, GraphEditor::OpenMode, 5},
                        Step{1, 7.5, GraphEditor::DraggingOne, 7}, Step{0, 9.5, GraphEditor::DraggingOne, 9}}) {
    wait(s.waitMs);
    drag(s.x, 5.5);
    EXPECT_EQ(status(), s.status) << s.x << " after " << s.waitMs;
    EXPECT_EQ(icon->x(), s.cellX) << s.x << " after " << s.waitMs;
  }
  release(9.5, 5.5);
  EXPECT_EQ(status(), GraphEditor::OpenMode);
  EXPECT_EQ(editor().board()->iconAt(9, 5), icon);
  // The board follows the node: the cell it left is free again.
  EXPECT_EQ(editor().board()->iconAt(5, 5), nullptr);
}

TEST_F(PointerTest, DragNeedsMoreThanSevenTenthsOfACellAndANodeThatMayMove) {
  struct Case {
    double dx, dy;
    int movable;
    int status;
  };
  // The distance counts, not the change of cell: 5.2 plus 0.71 is still in cell 5, yet the drag
  // starts, while exactly 0.7 does not start it. Half a cell both ways, about 0.707 in a straight
  // line, is enough. In the last row the distance would do, but the node may not move.
  for (const Case& c : {Case{0.7, 0, 1, GraphEditor::OpenMode}, Case{0.71, 0, 1, GraphEditor::DraggingOne},
                        Case{0, -0.7, 1, GraphEditor::OpenMode}, Case{0.5, 0.5, 1, GraphEditor::DraggingOne},
                        Case{2.0, 0, 0, GraphEditor::OpenMode}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " movable " << c.movable);
    open();
    node(5, 5)->setCanMove(c.movable);
    press(5.2, 5.8);
    // The full delay passes first, so only the distance and the node's own permission decide.
    wait(kDragDelay);
    drag(5.2 + c.dx, 5.8 + c.dy);
    EXPECT_EQ(status(), c.status);
    release(5.2 + c.dx, 5.8 + c.dy);
    // Repaints on resizing are held only while a drag runs.
    EXPECT_EQ(panel().redrawsOnExpose(), 1);
  }
  EXPECT_EQ(editor().board()->iconAt(5, 5)->canMove(), 0) << "the last node stayed";
}

TEST_F(PointerTest, ShiftWhenADragWouldStartDrawsABandThatKeepsTheSelection) {
  open();
  IconNode* kept = node(2, 2);
  IconNode* pressed = node(5, 5);
  IconNode* caught = node(8, 8);
  click(2.5, 2.5);
  // Shift adds the pressed node to the selection instead of replacing it, so kept stays selected
  // from the click before.
  press(5.5, 5.5, 1, kShiftHeld);
  wait(kDragDelay);
  // The pointer has gone far enough after the delay for a drag; the shift key held at this moment
  // turns it into a band from the press point, which reaches the node at (8, 8).
  drag(8.5, 8.5, kShiftHeld);
  EXPECT_EQ(status(), GraphEditor::RubberBand);
  EXPECT_EQ(pressed->x(), 5) << "nothing is dragged";
  release(8.5, 8.5, 1, kShiftHeld);
  EXPECT_TRUE(selected(kept));
  EXPECT_TRUE(selected(pressed));
  EXPECT_TRUE(selected(caught));
}

TEST_F(PointerTest, RubberBandSelectsTheCellsItsEdgeTouches) {
  struct Case {
    double x0, y0, x1, y1;
    bool selects;
  };
  // The node fills the square from 5 to 6. A band from the upper left selects it on reaching 5.0
  // but not 4.99, one from the lower right on reaching 6.0 but not 6.01. The last row runs across
  // the other diagonal and touches just the corner at 5, 6.
  for (const Case& c : {Case{2, 2, 5.0, 5.0, true}, Case{2, 2, 4.99, 4.99, false}, Case{8, 8, 6.0, 6.0, true},
                        Case{8, 8, 6.01, 6.01, false}, Case{2, 8, 5.0, 6.0, true}}) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    open();
    IconNode* icon = node(5, 5);
    press(c.x0, c.y0);
    // On empty ground the band starts with the press itself; no delay has to pass.
    EXPECT_EQ(status(), GraphEditor::RubberBand);
    drag((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
    drag(c.x1, c.y1);
    release(c.x1, c.y1);
    EXPECT_EQ(selected(icon), c.selects);
    EXPECT_EQ(status(), GraphEditor::OpenMode);
  }
}

TEST_F(PointerTest, DraggedSelectionKeepsItsOffsetsAndLeavesNodesThatMayNotMove) {
  for (int secondMoves : {1, 0}) {
    SCOPED_TRACE(secondMoves);
    open();
    IconNode* a = node(2, 2);
    IconNode* b = node(4, 3);
    IconNode* other = node(12, 12);
    b->setCanMove(secondMoves);
    click(2.5, 2.5);
    // Shift adds the second node, where a plain click would leave it selected alone.
    click(4.5, 3.5, kShiftHeld);
    ASSERT_TRUE(selected(a) && selected(b));
    press(2.5, 2.5);
    wait(kDragDelay);
    drag(4.0, 3.5);
    // The whole way from the press counts, 3 cells across and 2 down: a goes from (2, 2) to (5, 4)
    // and b from (4, 3) to (7, 5). The stop at 4.0, 3.5 lies half a cell off, and that half must
    // not be lost or added twice.
    drag(5.5, 4.5);
    EXPECT_EQ(status(), GraphEditor::MovingManyIcons);
    release(5.5, 4.5);
    EXPECT_EQ(status(), GraphEditor::OpenMode);
    EXPECT_EQ(cell(a), FloatPoint(5, 4));
    EXPECT_EQ(cell(b), secondMoves ? FloatPoint(7, 5) : FloatPoint(4, 3));
    // A node that may not move keeps its cell and drops out of the selection when the others are
    // dragged.
    EXPECT_EQ(selected(b), secondMoves != 0);
    EXPECT_EQ(cell(other), FloatPoint(12, 12));
    EXPECT_EQ(editor().board()->iconAt(5, 4), a);
    EXPECT_EQ(editor().board()->iconAt(b->x(), b->y()), b);
    // After the drop the selection may hold nodes only; nothing used for the dragging itself may
    // stay in it.
    for (unsigned i = 0; i < editor().selection().size(); ++i)
      EXPECT_TRUE(editor().selection().atIndex(static_cast<int>(i))->isKindOf(class_IconNode));
  }
}

TEST_F(PointerTest, DraggingALinkMovesItsNearerEndAndHalfwayTheLastOne) {
  struct Case {
    double pressX;
    bool firstMoves;
  };
  // The link runs from 2.5 to 8.5. A press at 4.0 is 1.5 from the first end and 4.5 from the last,
  // so the first moves; at 7.0 it is the other way round; at 5.5 both are 3 away and the last end
  // moves.
  for (const Case& c : {Case{4.0, true}, Case{7.0, false}, Case{5.5, false}}) {
    SCOPED_TRACE(c.pressX);
    open();
    // Set before the link is made, so its ends lie at the middles of the two cells and the
    // distances in the table are exact.
    rules().straightRoutes = 1;
    IconArc* l = link(node(2, 5), node(8, 5));
    ASSERT_EQ(*l->firstPoint(), FloatPoint(2.5, 5.5));
    ASSERT_EQ(*l->lastPoint(), FloatPoint(8.5, 5.5));
    press(c.pressX, 5.5);
    ASSERT_EQ(editor().currentIcon(), l);
    wait(kDragDelay);
    drag(5.5, 9.5);
    EXPECT_EQ(status(), GraphEditor::DraggingOne);
    release(5.5, 9.5);
    // The dragged end stays where the pointer let go, and the other end must not have moved.
    EXPECT_EQ(*l->firstPoint(), c.firstMoves ? FloatPoint(5.5, 9.5) : FloatPoint(2.5, 5.5));
    EXPECT_EQ(*l->lastPoint(), c.firstMoves ? FloatPoint(8.5, 5.5) : FloatPoint(5.5, 9.5));
    EXPECT_EQ(status(), GraphEditor::OpenMode);
  }
}

TEST_F(PointerTest, DoubleClickActsByTheMode) {
  struct Case {
    int mode;
    size_t opened;
    size_t commented;
    size_t dialogs;
    bool beingModified;
  };
  // Open mode and a running menu command both open the icon, Modify mode asks for its parameters,
  // Comment mode for its comment, and Link mode calls none of the three but starts a link.
  for (const Case& c :
       {Case{GraphEditor::OpenMode, 1, 0, 0, false}, Case{GraphEditor::ModifyMode, 0, 0, 1, true},
        Case{GraphEditor::CommentMode, 0, 1, 0, false}, Case{GraphEditor::LinkMode, 0, 0, 0, false},
        Case{GraphEditor::MenuCommandRunning, 1, 0, 0, false}}) {
    SCOPED_TRACE(c.mode);
    open();
    rules().dialogOpens = 1;
    rules().openMessage = "opened";
    IconNode* icon = node(5, 5);
    // Selected first: the action concerns the icon alone, so it leaves the selection.
    click(5.5, 5.5);
    // Set after the click, so the selecting click is made in Open mode for each row.
    editor().setStatus(c.mode);
    boxes.clear();
    doubleClick(5.5, 5.5);
    EXPECT_EQ(rules().opened.size(), c.opened);
    EXPECT_EQ(rules().commented.size(), c.commented);
    EXPECT_EQ(boxes, c.opened ? std::vector<std::string>{"opened"} : std::vector<std::string>{});
    EXPECT_EQ(rules().titles.size(), c.dialogs);
    EXPECT_EQ(editor().modifiedIcons().findSame(*icon) != nil, c.beingModified);
    EXPECT_FALSE(selected(icon));
    // In Link mode a link now starts from the node and waits for its target.
    EXPECT_EQ(status(), c.mode == GraphEditor::LinkMode ? GraphEditor::ChoosingLinkTarget : c.mode);
  }
}

TEST_F(PointerTest, GuardedOpenRestoresStatusAndCursorWhenTheRulesObjectRaises) {
  open();
  rules().throwOnOpen = 1;
  node(5, 5);
  // Taken before the double click, as the open is expected to leave the cursor as it found it even
  // when it fails.
  HCURSOR before = editor().form()->cursor();
  const Raised raised = raisedBy([&] { doubleClick(5.5, 5.5); });
  EXPECT_TRUE(mentions(raised, "the icon cannot be opened"));
  // Status, cursor and the window's critical action all have to be put back on the way out of the
  // failing call; a status left behind would stay with the editor after the error.
  EXPECT_EQ(status(), GraphEditor::OpenMode);
  EXPECT_EQ(editor().form()->cursor(), before);
  EXPECT_EQ(editor().window()->criticalAction(), 0);
}

TEST_F(PointerTest, IconPopupHoldsTheCriticalStatusUntilItsChoice) {
  struct Case {
    const char* choice;  // null: dismissed
    bool deletable;
    bool beingModified;
    bool greyed;  // the icon refuses the choice: the popup offers it greyed, and choosing it dismisses
  };
  // Copy and Cut are greyed for an icon that may not be deleted, and Cut also for one whose
  // parameter dialog is open, even if it may be deleted. The popup choice must then change
  // nothing.
  for (const Case& c : {Case{nullptr, true, false, false}, Case{"Open", true, false, false},
                        Case{"Comment", true, false, false}, Case{"Copy", false, false, true},
                        Case{"Cut", false, false, true}, Case{"Cut", true, true, true}}) {
    SCOPED_TRACE(c.choice ? c.choice : "dismissed");
    open();
    IconNode* icon = node(5, 5);
    icon->setCanDelete(c.deletable);
    if (c.beingModified) {
      rules().dialogOpens = 1;
      editor().setStatus(GraphEditor::ModifyMode);
      doubleClick(5.5, 5.5);
      ASSERT_NE(editor().modifiedIcons().findSame(*icon), nil);
    }
    // Kept because the last row runs in Modify mode: the popup has to return to the mode it was
    // opened in, not simply to Open mode.
    const int mode = status();
    openPopup(5.5, 5.5);
    EXPECT_EQ(status(), GraphEditor::CriticalStatus);
    EXPECT_EQ(editor().currentIcon(), icon);
    if (c.choice != nullptr) {
      PopupMenu* popup = editor().window()->selectionPopup();
      String item(c.choice);
      // Entries are found by their text, since the popup answers about greying by index.
      EXPECT_EQ(popup->isChoiceGrayed(popup->indexOfChoice(&item)) != 0, c.greyed);
      choosePopupItem(c.choice);
    }
    wait(300);
    EXPECT_EQ(status(), mode);
    EXPECT_EQ(editor().currentIcon(), nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(rules().opened.size(), std::string(c.choice ? c.choice : "") == "Open" ? 1u : 0u);
    EXPECT_EQ(rules().commented.size(), std::string(c.choice ? c.choice : "") == "Comment" ? 1u : 0u);
    // No row may remove the icon, the two with Cut included, as both are refused.
    EXPECT_TRUE(inDiagram(icon));
  }
}

TEST_F(PointerTest, RightPressBesideEveryIconLeavesTheStatus) {
  open();
  node(5, 5);
  // Beside every icon the press offers the icon popup, dismissed here.
  wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
  press(12.5, 12.5, 3);
  EXPECT_EQ(status(), GraphEditor::OpenMode);
  EXPECT_EQ(editor().currentIcon(), nullptr);
}

TEST_F(PointerTest, ModifiedIconRenamedToATakenNameStaysFindable) {
  open();
  rules().dialogOpens = 1;
  IconNode* edited = node(2, 2);
  IconNode* other = node(6, 6);
  editor().setStatus(GraphEditor::ModifyMode);
  doubleClick(2.5, 2.5);
  ASSERT_NE(editor().modifiedIcons().findSame(*edited), nil);
  // The dialog gave it the other icon's name.
  edited->setName(String(*other->name()));
  // The 0 confirms the dialog. As the name is taken, the editor has to give the edited icon
  // another one and file it under that, while the other icon keeps its name.
  editor().parametersEdited(edited, 0);
  EXPECT_NE(*edited->name(), *other->name());
  EXPECT_EQ(editor().iconCltn()->size(), 2u);
  // The diagram is looked up by name, so each icon must be found under the name it now carries.
  EXPECT_EQ(editor().iconCltn()->assocAt(*edited->name()), edited);
  EXPECT_EQ(editor().iconCltn()->assocAt(*other->name()), other);
  EXPECT_EQ(editor().modifiedIcons().size(), 0u);
  EXPECT_TRUE(editor().isChanged());
}

TEST_F(PointerTest, CommentOfAModifiedIconFollowsThePointerAndStaysRelativeToIt) {
  open();
  rules().dialogOpens = 1;
  IconNode* icon = node(4, 3);
  editor().setStatus(GraphEditor::ModifyMode);
  doubleClick(4.5, 3.5);
  // Unlike 0 for confirmed and 2 for cancelled, 1 leads on to placing the comment.
  editor().parametersEdited(icon, 1);
  EXPECT_EQ(status(), GraphEditor::PlacingComment);
  CompositeIcon* comment = icon->commentIcon();
  ASSERT_GT(comment->size(), 0u);
  EXPECT_LT(icon->compositeIcon()->indexOf(comment), 0) << "it follows the pointer on its own";
  ASSERT_TRUE(hover(6.25, 1.5));
  // While it follows the pointer the comment stands at the pointer's own position in the diagram.
  EXPECT_EQ(comment->x(), 6.25);
  press(7.25, 1.5);
  // Once placed it counts from its node: 7.25 less the node's 4 gives 3.25, and 1.5 less 3 gives
  // -1.5, so it lies above the node.
  EXPECT_EQ(comment->x(), 3.25);
  EXPECT_EQ(comment->y(), -1.5);
  // Being part of the node's picture again, it will move along with the node.
  EXPECT_GE(icon->compositeIcon()->indexOf(comment), 0);
  EXPECT_EQ(status(), GraphEditor::ModifyMode);
  EXPECT_FALSE(movesReported());
}

TEST_F(PointerTest, ReadOnlyEditorOpensIconsAndShowsTheirCommentsAndParametersButMovesNothing) {
  open(1);
  IconNode* icon = node(5, 5);
  // In a read-only editor a single press acts at once: button 1 opens the icon, 2 shows its
  // comment and 3 its parameters.
  press(5.5, 5.5);
  EXPECT_EQ(rules().opened, std::vector<IconNode*>{icon});
  press(5.5, 5.5, 2);
  EXPECT_EQ(rules().commented, std::vector<IconNode*>{icon});
  press(5.5, 5.5, 3);
  EXPECT_EQ(rules().titles, std::vector<std::string>{"Modify Parameters of IconNode"});
  // The delay and the distance would be enough for a drag in an editor that may be changed.
  wait(kDragDelay);
  drag(8.5, 8.5);
  release(8.5, 8.5);
  EXPECT_EQ(cell(icon), FloatPoint(5, 5));
  EXPECT_EQ(status(), GraphEditor::OpenMode);
}

// ---- exclusive-or feedback

class FeedbackTest : public PointerTest {
 protected:
  std::vector<COLORREF> pixels() { return viewPixels(); }
  // Pixels can be compared only when the window is on the screen and its pending painting is done,
  // so this comes before the first picture is taken.
  void show() {
    topLevel()->realize();
    topLevel()->show();
    wintest::runUntilIdle();
  }
  // A node without label text, from its first drawing on: a smoothed label drawn again over
  // itself darkens, and erased it leaves a shade, neither of which is a trace of the feedback.
  IconNode* box(int x, int y) {
    IconNode* n = new IconNode;
    n->setPosition(FloatPoint(x, y));
    n->buildIcon();
    // The label exists once the icon is built, and it is emptied before addIcon so that its text
    // is never painted.
    n->label()->setText(String(""));
    // The diagram finds icons by name, and a test may put in two of these boxes.
    editor().semantic()->makeUniqueName(n, *editor().iconCltn());
    editor().addIcon(n);
    return n;
  }
};

TEST_F(FeedbackTest, RubberBandLeavesTheViewAsItWas) {
  open();
  show();
  box(5, 5);
  const std::vector<COLORREF> before = pixels();
  // Pressed on empty ground away from the box, so this starts a band and not a drag.
  press(14, 14);
  drag(18, 19);
  const std::vector<COLORREF> during = pixels();
  // A second size makes the band erase its former outline before drawing the next, and a slip in
  // that would leave pixels behind.
  drag(16, 22);
  release(16, 22);
  EXPECT_NE(during, before) << "the band is drawn";
  EXPECT_EQ(pixels(), before);
}

TEST_F(FeedbackTest, DraggedNodeBroughtBackLeavesTheViewAsItWas) {
  open();
  show();
  box(5, 5);
  // The node is selected before the first picture, so the look of a selected node is in both
  // pictures and only the dragging can make a difference.
  click(5.5, 5.5);
  const std::vector<COLORREF> before = pixels();
  press(5.5, 5.5);
  wait(kDragDelay);
  drag(9.5, 8.5);
  drag(11.5, 4.5);
  const std::vector<COLORREF> during = pixels();
  // Brought back to its own cell, the node must look the same, and the cells it passed must be
  // clear again.
  drag(5.5, 5.5);
  release(5.5, 5.5);
  EXPECT_NE(during, before);
  EXPECT_EQ(pixels(), before);
}

// A new link refused at its target, or given up at a press beside every icon, leaves the view as
// it was once its rubber line is gone.
TEST_F(FeedbackTest, NewLinkGivenUpLeavesTheViewAsItWas) {
  struct Case {
    double x, y;  // the press that ends the choice
    const char* refusal;
    std::vector<std::string> boxes;
  };
  // In the first row the press falls on the second box and the rules refuse the link with their
  // own text. In the second it falls on no icon, and the question whether to go on is answered No.
  for (const Case& c : {Case{12.5, 9.5, "no link ends here", {"no link ends here"}},
                        Case{20.5, 20.5, nullptr, {"no icon presents at that point\n\n  Continue ?"}}}) {
    SCOPED_TRACE(c.x);
    open();
    show();
    box(3, 3);
    box(12, 9);
    rules().endRefusal = c.refusal;
    answer = IDNO;
    boxes.clear();
    // Taken before Link mode is entered, so whatever the new link draws has to be gone again by
    // the end.
    const std::vector<COLORREF> before = pixels();
    editor().setStatus(GraphEditor::LinkMode);
    doubleClick(3.5, 3.5);
    ASSERT_EQ(status(), GraphEditor::ChoosingLinkTarget);
    ASSERT_TRUE(hover(9.5, 14.5));
    ASSERT_TRUE(hover(16.5, 6.5));
    const std::vector<COLORREF> during = pixels();
    // The line is drawn to the pressed point as well, so its last position must be erased too, not
    // just the earlier ones.
    ASSERT_TRUE(hover(c.x, c.y));
    press(c.x, c.y);
    EXPECT_EQ(boxes, c.boxes);
    // Only the link is given up; the editor stays in Link mode, ready for another, and the diagram
    // holds just the two boxes.
    EXPECT_EQ(status(), GraphEditor::LinkMode);
    EXPECT_EQ(editor().iconCltn()->size(), 2u);
    EXPECT_NE(during, before) << "the line is drawn";
    EXPECT_EQ(pixels(), before);
  }
}

}  // namespace
}  // namespace editortest
