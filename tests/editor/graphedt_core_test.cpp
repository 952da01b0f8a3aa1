// The diagram editor's core: building and refusing editors, the status rules, picking, selection
// with the links between selected nodes, the rubber band, the Edit menu, copying to the clipboard,
// resizing, child editors and the registry of diagram files.
#include <memory>
#include <string>
#include <vector>

#include "editor/busycursor.h"
#include "editor/chessbrd.h"
#include "editor/editlock.h"
#include "editor/textedit.h"
#include "kelvarin/compicon.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/xtimeout.h"
#include "platform/dialogs/message_box.h"
#include "tests/editor/editor_support.h"
#include "tests/editor/graphedt_support.h"
#include "tests/zun/raised.h"
#include "tests/zun/temp_dir.h"
#include "zun/cback.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/objectwatch.h"
#include "zun/orderedc.h"

using namespace editortest;

// Rules that fail while the editor is being built, once its window exists.
class FailingRules : public Semantic {
  QOR_CLASS_MEMBERS(FailingRules)
 public:
  // Raises an error whose message carries the method's name, which lets a test tell this failure
  // from any other one met while building the editor.
  void setEditorSize() override { illegalMethod("setEditorSize"); }
};
QOR_DEFINE_CLASS(FailingRules, Semantic, 1, QOR_NO_READERS, nullptr)

// Rules that note what their diagram children tell them.
class ChildWatchingRules : public Semantic {
  QOR_CLASS_MEMBERS(ChildWatchingRules)
 public:
  void childEditorEvent(DiagramHost* child, const Symbol& reason, Object* userData, Object* data) override {
    // The inherited handling runs first, and afterwards only reason and userData are read. Keep
    // child out of the lines below it, since a close event closes the child.
    Semantic::childEditorEvent(child, reason, userData, data);
    // The suffix records whether the user data given when the child was opened came back with the
    // event, so one string checks both, as in "SaveEditor with data".
    heard.push_back(std::string(reason.chars()) + (userData == nil ? "" : " with data"));
  }
  // One list serves all instances, so entries from earlier editors stay in it until a test clears
  // it.
  static std::vector<std::string> heard;
};
std::vector<std::string> ChildWatchingRules::heard;
QOR_DEFINE_CLASS(ChildWatchingRules, Semantic, 1, QOR_NO_READERS, nullptr)

namespace {

using GraphEditorCore = GraphEditorTest;

// An event of button 1 at diagram coordinates, not cell numbers: (2.5, 2.5) is the middle of the
// cell (2, 2). The coordinates are narrowed to float, which holds halves exactly.
GraphicEventData eventAt(double x, double y) {
  GraphicEventData event;
  event.x = static_cast<float>(x);
  event.y = static_cast<float>(y);
  event.button = 1;
  return event;
}

TEST_F(GraphEditorCore, OpensIdleInOpenModeOnItsRulesWithGridAndWorld) {
  GraphEditor& e = editor();
  EXPECT_EQ(e.status(), GraphEditor::OpenMode);
  // The cast turns the editor's address into that of its DiagramHost part, the type the rules
  // object is compared by.
  EXPECT_EQ(e.semantic()->editor(), static_cast<DiagramHost*>(&e));
  EXPECT_EQ(e.board()->width(), e.semantic()->diagramWidth());
  EXPECT_EQ(e.board()->height(), e.semantic()->diagramHeight());
  const FloatRect world = panel().world();
  EXPECT_EQ(world.width(), e.board()->width());
  EXPECT_EQ(world.height(), e.board()->height());
  EXPECT_NE(e.window()->menuBar(), nullptr);
  EXPECT_NE(e.window()->edtBox(), nullptr);
  EXPECT_EQ(e.window()->criticalAction(), 0);
  EXPECT_STREQ(e.form()->getName(), "GraphEditor");
  EXPECT_FALSE(movesReported());
}

TEST_F(GraphEditorCore, ReadOnlyEditorListensToPressesOnly) {
  GraphEditor& e = openEditor(1);
  EXPECT_TRUE(panel().hasCallback(DownGraphic));
  for (const Symbol* s : {&UpGraphic, &MoveGraphic, &MoveDownGraphic, &DoubleClickGraphic})
    EXPECT_FALSE(panel().hasCallback(*s)) << s->chars();
  EXPECT_FALSE(e.window()->hasCallback(GraphEdtGuiResize));
  EXPECT_FALSE(e.hasCallback(XTimeOut));
  EXPECT_EQ(e.isReadOnly(), 1);

  // From here on panel() answers for the second editor, which is why the same questions now expect
  // the opposite answers.
  GraphEditor& w = openEditor(0);
  for (const Symbol* s : {&DownGraphic, &UpGraphic, &MoveGraphic, &MoveDownGraphic, &DoubleClickGraphic})
    EXPECT_TRUE(panel().hasCallback(*s)) << s->chars();
  EXPECT_TRUE(w.hasCallback(XTimeOut));
}

TEST_F(GraphEditorCore, EditorsAreNeverStoredReadOrMadeByTheirClass) {
  // Counted before the creator runs, so that a widget made ahead of the refusal shows up as a
  // difference afterwards.
  const unsigned widgets = topLevelWidget->size();
  // The creator is expected to raise before it returns anything. The delete matters only if it
  // does not: the object is then freed and the test fails on the code alone.
  Raised creator = raisedBy([] { delete class_GraphEditor.create(); });
  EXPECT_EQ(creator.code, ILLEGALMETHOD);
  EXPECT_EQ(topLevelWidget->size(), widgets) << "the refused creator left a widget in the application's window";
  EXPECT_TRUE(creator.message.find("creator") != std::string::npos) << creator.message;
  std::ostringstream out;
  Raised store = raisedBy([&] { editor().storer(out); });
  EXPECT_TRUE(mentions(store, "stream storer")) << store.message;
  // The typed null pointer picks the binary overload of storer, where the stream picked the other
  // one. The call has to be refused, so the pointer only serves to choose the overload.
  Raised bin = raisedBy([&] { editor().storer(static_cast<int*>(nullptr)); });
  EXPECT_TRUE(mentions(bin, "binary storer")) << bin.message;
}

TEST_F(GraphEditorCore, RulesClassThatIsNoSemanticIsRefused) {
  CppTopLevel top("no rules");
  // class_OrderedCltn is a genuine class, so what fails is the check that it descends from
  // Semantic, reported as CASTBADCL.
  Raised r = raisedBy([&] { delete new GraphEditor(&top, &class_OrderedCltn, String("x"), 1, 0, 1, 0, String()); });
  EXPECT_EQ(r.code, CASTBADCL);
}

TEST_F(GraphEditorCore, EditorThatFailsHalfBuiltLeavesNothingBehind) {
  CppTopLevel top("failing");
  // The error leaves the constructor, so no editor pointer ever reaches the delete. Whatever was
  // built up to then must be taken down by the construction itself.
  Raised r = raisedBy([&] { delete new GraphEditor(&top, &class_FailingRules, String("x"), 1, 0, 1, 0, String()); });
  EXPECT_TRUE(mentions(r, "setEditorSize")) << r.message;  // and the leak check finds nothing
}

TEST_F(GraphEditorCore, StatusRules) {
  struct Step {
    const char* what;
    int setTo;      // setStatus with this, or 0 for none
    // Zero cannot mean "none" here as it does for setTo, because restoreStatus(0) is a call of its
    // own: it goes back to the previous mode.
    int restoreTo;  // restoreStatus with this, or -1 for none
    int status, previous, critical;
  };
  // The rows build on one another in a single editor, so their order matters. The first leaves
  // OpenMode (6) for LinkMode (3); the second enters 15 and remembers 3; the third goes back to
  // that 3. The expected columns are the plain numbers of the states, so renumbering the
  // enumeration means changing them too.
  const Step steps[] = {
      {"a double-click mode leaves the mark off", GraphEditor::LinkMode, -1, 3, 6, 0},
      {"an action sets the mark", GraphEditor::ChoosingLinkTarget, -1, 15, 3, 1},
      {"restore 0 returns to the mode and clears it", 0, 0, 3, 3, 0},
      {"restoring an action keeps the mark", GraphEditor::CriticalStatus, GraphEditor::MenuCommandRunning, 9, 3, 1},
      {"restoring a mode clears it", 0, GraphEditor::CommentMode, 7, 3, 0},
      {"restore 0 leaves previous alone", 0, 0, 3, 3, 0},
  };
  GraphEditor& e = editor();
  for (const Step& s : steps) {
    // Setting comes before restoring because the fourth row does both: it enters CriticalStatus
    // and then restores to MenuCommandRunning, ending at 9 with 3 still remembered as the previous
    // mode.
    if (s.setTo != 0) e.setStatus(s.setTo);
    if (s.restoreTo >= 0) e.restoreStatus(s.restoreTo);
    EXPECT_EQ(e.status(), s.status) << s.what;
    EXPECT_EQ(e.previousStatus(), s.previous) << s.what;
    EXPECT_EQ(e.window()->criticalAction(), s.critical) << s.what;
  }
}

TEST_F(GraphEditorCore, DestroyIconRefusesNothingAndClearsBeforeDeleting) {
  EXPECT_TRUE(mentions(raisedBy([&] { editor().destroyIcon(nullptr); }), "icon != 0"));
  // A built node and link owning drawings: whatever they hold goes with them (the leak check).
  IconNode* a = new IconNode;
  a->buildIcon();
  // This node was never entered in the diagram, and destroying it is accepted all the same.
  editor().destroyIcon(a);
  IconNode* from = node(1, 1);
  IconNode* to = node(5, 1);
  IconArc* l = link(from, to);
  // The link leaves the diagram first and then the link lists of both its ends. The two nodes stay
  // in the diagram, so an entry left in either list would point to a destroyed link.
  editor().removeIcon(l);
  from->removeToLink(l);
  to->removeFromLink(l);
  editor().destroyIcon(l);
}

TEST_F(GraphEditorCore, AddAndRemoveKeepViewGridAndDictionaryTogether) {
  IconNode* n = node(3, 4);
  EXPECT_EQ(editor().board()->iconAt(3, 4), n);
  EXPECT_TRUE(editor().iconCltn()->includesKey(*n->name()));
  EXPECT_NE(panel().icons()->findSame(*n->compositeIcon()), nil);
  // Removing takes the node out of the board, the dictionary and the view but does not free it:
  // its name and drawing are still read below, and it has to be destroyed separately.
  editor().removeIcon(n);
  EXPECT_EQ(editor().board()->iconAt(3, 4), nullptr);
  EXPECT_FALSE(editor().iconCltn()->includesKey(*n->name()));
  EXPECT_EQ(panel().icons()->findSame(*n->compositeIcon()), nil);
  editor().destroyIcon(n);
}

TEST_F(GraphEditorCore, NodeBeyondTheEdgeGrowsDiagramAndWorld) {
  const int width = editor().board()->width();
  // The place is reckoned from the current width, so the node lies outside whatever size the rules
  // give the diagram at first.
  node(width + 4, 2);
  EXPECT_GT(editor().board()->width(), width);
  EXPECT_EQ(editor().semantic()->diagramWidth(), editor().board()->width());
  EXPECT_EQ(panel().world().width(), editor().board()->width());
}

TEST_F(GraphEditorCore, ClearDiagramEmptiesEverythingAndMarksUnchanged) {
  IconNode* a = node(1, 1);
  IconNode* b = node(6, 1);
  link(a, b);
  editor().selectIcon(a, 1);
  // Marked as changed beforehand, so the last expectation shows that clearing resets the mark and
  // not merely that it was never set.
  editor().setChanged(1);
  editor().clearDiagram();
  EXPECT_EQ(editor().iconCltn()->size(), 0u);
  EXPECT_EQ(editor().selection().size(), 0u);
  EXPECT_EQ(panel().icons()->size(), 0u);
  EXPECT_EQ(editor().board()->iconAt(1, 1), nullptr);
  EXPECT_EQ(editor().isChanged(), 0);
}

// Two nodes on row 2 joined by a straight link along that row, and a node alone below.
class PickAndSelect : public GraphEditorCore {
 protected:
  // Also called by hand in the middle of a test, after clearDiagram, to lay the same icons out
  // again. It therefore has to work on any empty diagram and must not set up things that may exist
  // only once.
  void SetUp() override {
    a = node(2, 2);
    b = node(10, 2);
    c = node(2, 8);
    ab = link(a, b);
  }
  IconNode *a, *b, *c;
  IconArc* ab;
};

TEST_F(PickAndSelect, PickTakesTheOccupantOrALinkInANeighbourCell) {
  struct Case {
    double x, y;
    const char* expected;  // "a", "c", "link" or "none"
  };
  // The link crosses row 2 between the nodes; rows 1 and 3 are its neighbours, row 5 is not. A
  // cell beside a node only is no pick.
  const Case cases[] = {{2.5, 2.5, "a"}, {2.5, 8.5, "c"}, {6.5, 2.5, "link"}, {6.5, 1.5, "link"},
                        {6.5, 3.5, "link"}, {6.5, 5.5, "none"}, {3.5, 8.5, "none"}, {1.5, 9.5, "none"}};
  for (const Case& k : cases) {
    // The event is first stored in the panel and the stored one is then handed over, so the panel
    // and the pick go by the same event.
    const int picked = editor().pickIcon(panel().eventData() = eventAt(k.x, k.y));
    IconNode* current = editor().currentIcon();
    // The link can be compared with the current icon because IconArc is itself a kind of IconNode.
    // Node b is in no row's expectation and would show up as "other".
    const std::string got = current == nullptr ? "none"
                            : current == a     ? "a"
                            : current == c     ? "c"
                            : current == ab    ? "link"
                                               : "other";
    EXPECT_EQ(got, k.expected) << k.x << "," << k.y;
    EXPECT_EQ(picked, got != "none");
    // Releasing raises an error when nothing is current, hence the check. Each row that picked
    // something has to give it up before the next row picks.
    if (current != nullptr) editor().releaseCurrentIcon();
  }
}

// Cut destroys what it takes: a current icon among them is no longer current, any other stays.
TEST_F(PickAndSelect, CutClearsTheCurrentIconWhenItWasCut) {
  // Each row cuts node a. The first makes a itself current, the second the link from a to b, which
  // goes with its node, and the third node c, which the cut does not touch.
  const struct {
    double pickX, pickY;  // the current icon's cell
    bool cutTakesIt;
  } cases[] = {{2.5, 2.5, true}, {6.5, 2.5, true}, {2.5, 8.5, false}};
  for (const auto& k : cases) {
    ASSERT_EQ(editor().pickIcon(panel().eventData() = eventAt(k.pickX, k.pickY)), 1);
    IconNode* current = editor().currentIcon();
    editor().cutIcons(a);
    // In the rows where the cut took the icon, current points to a destroyed object, so it may be
    // compared here but not followed.
    EXPECT_EQ(editor().currentIcon(), k.cutTakesIt ? nullptr : current) << k.pickX << "," << k.pickY;
    if (editor().currentIcon() != nullptr) editor().releaseCurrentIcon();
    // The cut has removed a and its link, so the diagram is emptied and laid out anew; SetUp also
    // gives the members fresh pointers for the next row.
    editor().clearDiagram();
    SetUp();
  }
}

TEST_F(PickAndSelect, SelectingBothEndsSelectsTheLinkAndDeselectingOneDropsIt) {
  editor().selectIcon(a, 1);
  EXPECT_FALSE(selected(ab));
  editor().selectIcon(b, 1);
  EXPECT_TRUE(selected(ab));
  // Three entries: the two nodes that were selected and the link that came in with the second of
  // them.
  EXPECT_EQ(editor().selection().size(), 3u);
  editor().selectIcon(a, 0);
  EXPECT_FALSE(selected(a));
  EXPECT_FALSE(selected(ab));
  EXPECT_TRUE(selected(b));
}

TEST_F(PickAndSelect, ToggleAndClearSelection) {
  editor().pickIcon(panel().eventData() = eventAt(2.5, 2.5));
  editor().toggleSelection();
  EXPECT_TRUE(selected(a));
  // Toggling uses up the current icon, so the next pick starts without one and nothing has to be
  // released here.
  EXPECT_EQ(editor().currentIcon(), nullptr);
  editor().pickIcon(panel().eventData() = eventAt(2.5, 8.5));
  editor().clearSelection();
  // Clearing with a current icon does not leave the selection empty: a is dropped, while c, picked
  // just before, ends up as the one entry.
  EXPECT_FALSE(selected(a));
  EXPECT_TRUE(selected(c));
  EXPECT_EQ(editor().selection().size(), 1u);
}

TEST_F(PickAndSelect, IconUnderParameterDialogIsNeverSelected) {
  editor().modifiedIcons().add(c);
  editor().pickIcon(panel().eventData() = eventAt(2.5, 8.5));
  editor().toggleSelection();
  EXPECT_FALSE(selected(c));
  // The refused icon is given up as the current one all the same, just as after a toggle that
  // worked.
  EXPECT_EQ(editor().currentIcon(), nullptr);
  editor().modifiedIcons().removeSame(*c);
}

TEST_F(PickAndSelect, RubberBandSelectsWhatItsEdgesTouch) {
  struct Case {
    double x0, y0, x1, y1;
    std::vector<const char*> chosen;
  };
  // Node c covers x 2..3, y 8..9: an edge at x 3 or y 9 still touches it; 3.01 does not.
  const Case cases[] = {
      {3.0, 7.0, 5.0, 8.5, {"c"}},        {3.01, 7.0, 5.0, 8.5, {}},        {0.5, 9.0, 2.5, 12.0, {"c"}},
      {5.0, 12.0, 0.5, 9.0, {"c"}},       {0.5, 9.01, 2.5, 12.0, {}},       {0.5, 0.5, 12.0, 4.0, {"a", "b", "link"}},
      // Reaching beyond the diagram's cells, or lying wholly beyond them.
      {-50, 7.5, 2.5, 500, {"c"}},        {500, -50, 900, 500, {}},         {-50, -50, -0.5, 500, {}},
  };
  for (const Case& k : cases) {
    // A press without shift starts a new selection, so nothing from the row before can be mistaken
    // for this band's catch.
    press(k.x0, k.y0);
    EXPECT_EQ(editor().status(), GraphEditor::RubberBand);
    drag(k.x1, k.y1);
    release(k.x1, k.y1);
    EXPECT_EQ(editor().status(), GraphEditor::OpenMode);
    std::vector<const char*> got;
    if (selected(a)) got.push_back("a");
    if (selected(b)) got.push_back("b");
    if (selected(ab)) got.push_back("link");
    if (selected(c)) got.push_back("c");
    EXPECT_EQ(got.size(), k.chosen.size()) << k.x0 << "," << k.y0 << " to " << k.x1 << "," << k.y1;
    // Both sizes bound the loop, because the size check above reports a difference without ending
    // the test and the shorter list must not be read past its end.
    for (size_t i = 0; i < got.size() && i < k.chosen.size(); ++i) EXPECT_STREQ(got[i], k.chosen[i]);
  }
}

// What a band takes in is selected in the diagram's own order, wherever each icon lies.
TEST_F(PickAndSelect, ABandSelectsInTheDiagramsOrder) {
  // As 5 and 12 have no common factor, the twelve nodes take the columns 14 to 25 once each, but
  // out of order: 14, 19, 24, 17, 22 and so on. An order by position would therefore differ from
  // the order in which they were entered.
  for (int i = 0; i < 12; ++i) node(14 + (i * 5) % 12, 14);
  press(13.5, 13.5);
  drag(27, 15);
  release(27, 15);
  std::vector<Object*> expected;
  Iterator all(*editor().iconCltn());
  while (Object* icon = all.next())
    if (static_cast<IconNode*>(icon)->y() == 14) expected.push_back(icon);
  std::vector<Object*> got;
  for (unsigned i = 0; i < editor().selection().size(); ++i)
    got.push_back(editor().selection().atIndex(static_cast<int>(i)));
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got, expected);
}

TEST_F(PickAndSelect, ShiftRubberBandKeepsTheSelection) {
  editor().selectIcon(c, 1);
  // There is no drag in between: the release alone gives the band its second corner. It spans x
  // 10.5 to 11.5 and y 0.5 to 2.5, which touches b but not c, so c can be selected at the end only
  // because shift kept it.
  press(11.5, 0.5, 1, kShiftHeld);
  release(10.5, 2.5, 1, kShiftHeld);
  EXPECT_TRUE(selected(c));
  EXPECT_TRUE(selected(b));
  // The same gesture without shift over an empty place drops everything that was selected.
  press(20.5, 20.5);
  release(21.5, 21.5);
  EXPECT_EQ(editor().selection().size(), 0u);
}

TEST_F(PickAndSelect, EditMenuSensitivity) {
  struct Case {
    const char* what;
    bool select, resizable;
    int mode, cutCopy, resize;
  };
  // In the last two columns 1 switches the items on, 0 switches them off and -1 leaves them as
  // they are. Mode 0 settles both, mode 1 only ever switches off and mode 2 only ever switches on.
  // A plain selected node thus gives 1 and 0 in mode 0, but -1 and 0 in mode 1.
  const Case cases[] = {
      {"empty, mode 0: both off", false, false, 0, 0, 0},       {"empty, mode 1: both off", false, false, 1, 0, 0},
      {"empty, mode 2: nothing", false, false, 2, -1, -1},      {"plain node, mode 0", true, false, 0, 1, 0},
      {"plain node, mode 1: resize off only", true, false, 1, -1, 0},
      {"plain node, mode 2: cut on", true, false, 2, 1, -1},    {"resizable, mode 0: all on", true, true, 0, 1, 1},
      {"resizable, mode 1: never enables", true, true, 1, -1, -1},
      {"resizable, mode 2: all on", true, true, 2, 1, 1},
  };
  for (const Case& k : cases) {
    c->canScale(k.resizable ? 1 : 0);
    // Selects or deselects only when the row asks for a change; node c otherwise stays as the row
    // before left it.
    if (k.select != selected(c)) editor().selectIcon(c, k.select);
    // Neither variable starts with a value the call may give, so an answer that was not written
    // would be noticed.
    int cutCopy = 7, resize = 7;
    editor().editMenuChanges(k.mode, cutCopy, resize);
    EXPECT_EQ(cutCopy, k.cutCopy) << k.what;
    EXPECT_EQ(resize, k.resize) << k.what;
  }
}

// The node's link arrays as names: what each slot holds.
std::vector<std::string> slotNames(const ArrayOb& slots) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < slots.size(); ++i) {
    Object* ob = slots[static_cast<int>(i)];
    // Empty slots are left out, so two results compare what is held and in which order, not at
    // which index.
    if (ob == nil) continue;
    names.push_back(ob->isKindOf(class_String) ? std::string("name ") + static_cast<String*>(ob)->chars()
                                               : std::string("icon ") + static_cast<IconNode*>(ob)->name()->chars());
  }
  return names;
}

std::string clipboardText() { return topLevelWidget->getClipboardText().chars(); }

int count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search goes on one character after each hit, so overlapping occurrences count as well:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The quotes make the match exact: without them a name that begins a longer one would be counted
// there too.
std::string quoted(IconNode* icon) { return std::string("\"") + icon->name()->chars() + "\""; }

TEST_F(PickAndSelect, CopyingANodeCopiesItsLinksAsNamesAndLeavesTheDiagramAlone) {
  IconArc* ca = link(c, a);
  const std::vector<std::string> outBefore = slotNames(a->toIcons());
  const std::vector<std::string> inBefore = slotNames(a->fromIcons());
  // While copying, the links are replaced by their names and afterwards put back; the checks that
  // follow look at both ends of both links for that reason.
  editor().copyIcons(a);
  EXPECT_EQ(slotNames(a->toIcons()), outBefore);
  EXPECT_EQ(slotNames(a->fromIcons()), inBefore);
  EXPECT_EQ(ab->fromIcon(), a);
  EXPECT_EQ(ca->toIcon(), a);
  EXPECT_EQ(editor().iconCltn()->size(), 5u);

  const std::string text = clipboardText();
  // One node record and no link record: the two links appear only by name, once each. Node b is
  // not mentioned at all, since only the links know it and they were not stored.
  EXPECT_EQ(count(text, ":IconNode."), 1) << text;
  EXPECT_EQ(count(text, ":IconArc."), 0) << text;
  EXPECT_EQ(count(text, quoted(ab)), 1) << text;
  EXPECT_EQ(count(text, quoted(ca)), 1) << text;
  EXPECT_EQ(count(text, quoted(b)), 0) << text;
}

TEST_F(PickAndSelect, CopyingTheSelectionKeepsLinksInsideAndNamesThoseLeaving) {
  editor().selectIcon(a, 1);
  editor().selectIcon(b, 1);
  IconArc* cb = link(c, b);
  editor().copyIcons(nullptr);
  EXPECT_EQ(cb->toIcon(), b);
  EXPECT_EQ(cb->fromIcon(), c);
  const std::string text = clipboardText();
  // Selecting a and b brought in the link between them, which is stored whole. The link from c is
  // outside the selection and survives as a name alone, without any trace of c.
  EXPECT_EQ(count(text, ":IconArc."), 1) << text;
  EXPECT_EQ(count(text, quoted(cb)), 1) << text;
  EXPECT_EQ(count(text, quoted(c)), 0) << text;
}

TEST_F(PickAndSelect, UndeletableNodeIsCopiedOnlyAsAnotherIconsRelative) {
  c->setCanDelete(0);
  editor().selectIcon(a, 1);
  editor().selectIcon(c, 1);
  editor().copyIcons(nullptr);
  const std::string text = clipboardText();
  EXPECT_EQ(count(text, quoted(a)), 1) << text;
  EXPECT_EQ(count(text, quoted(c)), 0) << text;
  EXPECT_TRUE(mentions(raisedBy([&] {
                         // With the selection emptied and no icon given there is nothing to copy,
                         // which is an error and not an empty copy.
                         editor().clearSelection();
                         editor().copyIcons(nullptr);
                       }),
                       "iconToCopy != nil"));
}

// A node whose stored form fails half-way through the copy.
class UnstorableNode : public IconNode {
 public:
  // Raises the library's error for classes that have no stream storer, so the copy breaks off at
  // this node, after its links were prepared.
  void storer(std::ostream&) const override { illegalStreamStorer(); }
};

TEST_F(PickAndSelect, FailedCopyStillPutsTheLinksBack) {
  IconNode* broken = enter(new UnstorableNode, 14, 2);
  IconArc* toBroken = link(a, broken);
  editor().selectIcon(a, 1);
  // With both ends selected the link between them is selected too, while the link from a to b
  // leaves the selection. The failing copy thus has both sorts to restore.
  editor().selectIcon(broken, 1);
  EXPECT_TRUE(mentions(raisedBy([&] { editor().copyIcons(nullptr); }), "stream storer"));
  EXPECT_EQ(ab->fromIcon(), a);
  EXPECT_EQ(toBroken->toIcon(), broken);
  // An entry beginning with "name " would be a link that the broken copy left replaced by its
  // name.
  for (const std::string& slot : slotNames(a->toIcons())) EXPECT_EQ(slot.rfind("icon ", 0), 0u) << slot;
}

TEST_F(GraphEditorCore, DeletingEditorDestroysHeldCutIcons) {
  IconNode* held = new IconNode;
  held->buildIcon();
  editor().heldCut().add(held);
  // The icon belongs to no diagram, so the editor's deletion is the only thing that can free it.
  closeEditor();  // the leak check tells whether it went
}

TEST_F(GraphEditorCore, BusyCursorComesBackWhenAnErrorPassesThrough) {
  CppWidget* form = editor().form();
  const HCURSOR before = form->cursor();
  Raised r = raisedBy([&] {
    // Its destructor puts the former cursor back, and that runs while the error passes out of this
    // block, before raisedBy catches it.
    BusyCursor busy(form);
    EXPECT_NE(form->cursor(), before);
    editor().releaseCurrentIcon();  // nothing current: raises
  });
  EXPECT_TRUE(mentions(r, "nil != currentIcon"));
  EXPECT_EQ(form->cursor(), before);
}

// Child editors and the registry of diagram files, in a directory of their own so that edit
// locks come and go there; message boxes are answered and recorded.
class ChildEditors : public GraphEditorCore {
 protected:
  void SetUp() override {
    // The responder captures the fixture, so it must be withdrawn before the fixture goes. Every
    // box is answered with OK, so no test waits for a user.
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The editor closes first, while boxes it may bring up are still answered and the directory, a
    // member destroyed later, still exists.
    closeEditor();
    platform::setMessageBoxResponder(nullptr);
  }
  Editor* open(Class* kind, const char* contents, const char* title, int show = 1, int isFile = 0,
               Object* userData = nil) {
    return editor().openChildEditor(kind, String(contents), String(title), userData, show, isFile);
  }
  bool isOpen(Editor* child) { return editor().openChildren()->findSame(*child) != nil; }
  int known() { return static_cast<int>(editor().childEditors()->size()); }

  TempDir dir;
  std::vector<std::string> boxes;
};

TEST_F(ChildEditors, TextWindowsAreKeptByTitleAndPlacedInACascade) {
  Editor* notes = open(&class_TextShower, "first", "notes");
  ASSERT_TRUE(notes->isMemberOf(class_TextShower));
  EXPECT_TRUE(isOpen(notes));
  EXPECT_EQ(notes->topLevel()->x(), 100);
  EXPECT_EQ(notes->topLevel()->y(), 100);
  EXPECT_EQ(editor().window()->canLeave(0), 1) << "a child is open: the window asks";
  EXPECT_EQ(boxes.size(), 1u);

  struct Step {
    Class* kind;
    const char* contents;
    const char* title;
    const char* outcome;  // "same" child as "notes", or "new"
    int cascade;          // its top level's x and y
  };
  // Each new window stands 30 further right and down than the last: 100, 130, 160. The first row
  // asks for a title already open and so gets the same window back, unmoved and with its text
  // replaced, which is checked after the loop.
  const Step steps[] = {
      {&class_TextShower, "second", "notes", "same", 100},
      {&class_TextEditor, "draft", "draft", "new", 130},
      {&class_Semantic, "", "part", "new", 160},
  };
  for (const Step& s : steps) {
    const int before = known();
    Editor* child = open(s.kind, s.contents, s.title);
    EXPECT_EQ(child == notes, std::string(s.outcome) == "same") << s.title;
    EXPECT_EQ(known(), before + (child == notes ? 0 : 1)) << s.title;
    EXPECT_EQ(child->topLevel()->x(), s.cascade) << s.title;
    EXPECT_EQ(child->topLevel()->y(), s.cascade) << s.title;
    // Asking for a rules class yields a diagram editor working by those rules, not an object of
    // the class asked for, hence the second half of the condition.
    EXPECT_TRUE(child->isKindOf(*s.kind) || (s.kind == &class_Semantic && child->isKindOf(class_GraphEditor)));
  }
  EXPECT_EQ(static_cast<TextShower*>(notes)->text(), String("second"));

  editor().closeChild(notes);
  EXPECT_EQ(known(), 3) << "a closed text viewer is kept for its title";
  // Closing the viewer takes it off the open children only, so the two lists now differ by one:
  // three known, two open.
  EXPECT_EQ(editor().openChildren()->size(), 2u);
  editor().hideChildren();
  EXPECT_EQ(editor().openChildren()->size(), 0u);
  EXPECT_EQ(known(), 3);
  boxes.clear();
  EXPECT_EQ(editor().window()->canLeave(0), 1);
  EXPECT_TRUE(boxes.empty()) << "no child open, no question";
}

TEST_F(ChildEditors, HiddenDiagramChildIsReusedOrReplacedWhenItsKindOfContentsChanges) {
  Editor* text = open(&class_Semantic, "", "part", 0, 0);
  EXPECT_FALSE(isOpen(text));
  EXPECT_EQ(open(&class_Semantic, "", "part", 0, 0), text) << "same kind: reused";
  Editor* file = open(&class_Semantic, "part", "part", 0, 1);
  ASSERT_TRUE(file->isKindOf(class_GraphEditor));
  // The replaced child is gone by now, so its old pointer must not be used; the count of one below
  // shows that it was not kept beside the new one.
  EXPECT_EQ(static_cast<GraphEditor*>(file)->isFile(), 1) << "file-backed now: replaced";
  EXPECT_EQ(known(), 1);
}

TEST_F(ChildEditors, FileAlreadyOpenElsewhereIsRaisedNotOpenedAgain) {
  CppTopLevel otherTop("other");
  GraphEditor* other = new GraphEditor(&otherTop, &class_Semantic, String("shared.edt"), 1, 0, 1, 1, String());
  GraphEditor::registerEditor(String("shared.edt"), other);
  // The child is asked for as "shared" and found as "shared.edt": the rules' extension is added
  // before the registry is searched. Nothing new is made, so the editor's own list stays empty.
  EXPECT_EQ(open(&class_Semantic, "shared", "shared", 1, 1), other);
  EXPECT_EQ(known(), 0);
  // Taken off the registry before the deletion, so the registry never holds a pointer to a deleted
  // editor.
  GraphEditor::unregisterEditor(other);
  delete other;
}

TEST_F(ChildEditors, ShownFileChildTakesTheLockAndRegistersUntilClosed) {
  Editor* child = open(&class_Semantic, "mine", "mine", 1, 1);
  ASSERT_TRUE(child->isMemberOf(class_GraphEditor));
  EXPECT_EQ(GraphEditor::editorForFile(String("mine.edt")), child);
  // registerEditedFile answers with a notice when the file is locked already and with an empty
  // string when it has taken the lock.
  EXPECT_NE(registerEditedFile(String("mine.edt")).length(), 0) << "locked";
  editor().closeChild(child);
  EXPECT_EQ(GraphEditor::editorForFile(String("mine.edt")), nullptr);
  // This check takes the lock itself when it succeeds, which is why it is given back on the next
  // line.
  EXPECT_EQ(registerEditedFile(String("mine.edt")).length(), 0) << "released";
  unregisterEditedFile(String("mine.edt"));
  EXPECT_EQ(known(), 0);
}

TEST_F(ChildEditors, CommentWindowLoadsSavesAndClosesThroughTheRules) {
  IconNode* n = node(3, 3);
  n->comment() = "old words";
  // The pair tells the rules what the window edits: the key says it is a comment and the watch
  // leads to the node it belongs to. The contents given are empty, as the text is fetched only
  // when the window asks to load.
  Editor* child =
      open(&class_TextEditor, "", "comment", 1, 0, new Assoc(const_cast<Symbol*>(&commentKey), new ObjectWatch(n)));
  TextEditor* text = static_cast<TextEditor*>(child);
  child->notifyCallbacks(LoadEditor, nil);
  EXPECT_EQ(text->text(), String("old words"));
  text->setText(String("new words"));
  child->notifyCallbacks(SaveEditor, nil);
  EXPECT_EQ(n->comment(), String("new words"));
  EXPECT_EQ(editor().isChanged(), 1);
  // The rules close the window on this event and it is not kept for its title, so child and text
  // are not used any more.
  child->notifyCallbacks(CloseEditor, nil);
  EXPECT_EQ(known(), 0);
}

// Every callback of a diagram child reaches the rules object; a close also closes the child.
TEST(ChildDiagramEvents, ReachTheRulesAndACloseClosesTheChild) {
  CppTopLevel top("parent");
  GraphEditor* parent = new GraphEditor(&top, &class_ChildWatchingRules, String("p"), 1, 0, 1, 0, String());
  // Drops whatever was noted while the parent was being built or by an earlier test, so the list
  // holds this child's events only.
  ChildWatchingRules::heard.clear();
  // Lives on the stack until after the parent is deleted, so it is valid for each event that hands
  // it back.
  Integer tag(7);
  Editor* child = parent->openChildEditor(&class_Semantic, String(""), String("part"), &tag, 1, 0);
  child->notifyCallbacks(SaveEditor, nil);
  child->notifyCallbacks(CloseEditor, nil);
  EXPECT_EQ(ChildWatchingRules::heard, (std::vector<std::string>{"SaveEditor with data", "CloseEditor with data"}));
  EXPECT_EQ(parent->childEditors()->size(), 0u);
  delete parent;
}

TEST_F(ChildEditors, RegistryByAbsolutePath) {
  GraphEditor& e = editor();
  GraphEditor::unregisterEditor(&e);  // never registered: nothing
  GraphEditor::registerEditor(String("one.edt"), &e);
  EXPECT_EQ(GraphEditor::editorForFile(String(dir.path().c_str()) + "/one.edt"), &e);
  // Registration goes by the absolute path, so "./one.edt" is the file already entered. The next
  // line shows the other half of the rule: one editor cannot stand for two files either.
  EXPECT_EQ(raisedBy([&] { GraphEditor::registerEditor(String("./one.edt"), &e); }).code, DUPKEY);
  EXPECT_EQ(raisedBy([&] { GraphEditor::registerEditor(String("two.edt"), &e); }).code, DUPKEY);
  GraphEditor::unregisterEditor(&e);
  EXPECT_EQ(GraphEditor::editorForFile(String("one.edt")), nullptr);
}

TEST_F(ChildEditors, FileNamesTakeTheRulesExtension) {
  GraphEditor& e = editor();
  String name;
  EXPECT_EQ(e.setFileName(String("sub/plan"), 0), 1);
  // The caller's string is filled and also returned, so the same variable serves one query after
  // another.
  EXPECT_EQ(e.fileName(name), String("sub/plan.edt"));
  EXPECT_EQ(e.diagramName(name), String("plan"));
  EXPECT_EQ(e.fileDirectory(name), String(dir.path().c_str()) + "/sub/");
  EXPECT_EQ(e.fullFileName(name), String(dir.path().c_str()) + "/sub/plan.edt");
  EXPECT_EQ(access("sub/editfile.qor", F_OK), -1) << "check 0 takes no lock";
  String diagram;
  // An extension that is already there is replaced, not added to: "x.txt" becomes "x.edt".
  EXPECT_EQ(GraphEditor::diagramFileName(diagram, &class_Semantic, String("x.txt")), String("x.edt"));

  // A name locked elsewhere is refused and leaves the name as it was.
  EXPECT_EQ(registerEditedFile(String("taken.edt")).length(), 0);
  CppTopLevel otherTop("other");
  GraphEditor* other = new GraphEditor(&otherTop, &class_Semantic, String("x"), 1, 0, 1, 1, String());
  // With check 1 the name is taken only if its lock can be had; a refusal is answered with 0 and
  // the old name stays.
  EXPECT_EQ(other->setFileName(String("taken"), 1), 0);
  EXPECT_NE(other->fileName(name), String("taken.edt"));
  EXPECT_EQ(other->setFileName(String("free"), 1), 1);
  EXPECT_NE(registerEditedFile(String("free.edt")).length(), 0) << "the new name is locked";
  // Both locks are given back by hand, the one the editor took for its new name and the one the
  // test took to be in its way.
  unregisterEditedFile(String("free.edt"));
  unregisterEditedFile(String("taken.edt"));
  delete other;
}


TEST_F(PickAndSelect, ResizeWorksOnTheCurrentIconOrTheResizableSelectedNodes) {
  OrderedCltn icons;
  int width = 0, height = 0;
  double font = 0;
  editor().selectIcon(a, 1);
  editor().selectIcon(b, 1);
  editor().resizeTargets(icons, width, height, font);
  EXPECT_EQ(icons.size(), 0u) << "nothing resizable: no dialog";
  a->canScale(1);
  a->width(3);
  a->height(2.5);
  b->canScaleFont(1);
  b->fontSize(0.4);
  editor().resizeTargets(icons, width, height, font);
  EXPECT_EQ(icons.size(), 2u) << "the link between them is left out";
  // Node a was made 3 wide and 2.5 high, so the 1 comes from b, although only b's font can be
  // changed. The smallest values are taken over all the icons found, whichever of their sizes can
  // change.
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  EXPECT_FLOAT_EQ(font, 0.1f) << "the smallest over both, a's font included";
}

TEST_F(PickAndSelect, ResizeGrowsTheFootprintAndKeepsTheNodeInTheDiagram) {
  c->canScale(1);
  c->canScaleFont(1);
  OrderedCltn icons;
  icons.add(c);
  // The size grows by the amounts given, from 1 by 1 to 3 by 2, and the font by a number of steps
  // times the step: 0.1 + 3 * 0.1 = 0.4.
  editor().resizeBy(icons, 2, 1, 3, 0.1);
  EXPECT_EQ(c->width(), 3);
  EXPECT_EQ(c->height(), 2);
  EXPECT_NEAR(c->fontSize(), 0.4, 1e-6);
  // At (2, 8) with the size 3 by 2 the node covers columns 2 to 4 and rows 8 to 9, so this is its
  // far corner and shows that the board knows the whole new area.
  EXPECT_EQ(editor().board()->iconAt(4, 9), c);
  EXPECT_EQ(editor().isChanged(), 1);
  // Past the diagram's edge the rules object cuts the size down.
  const int edge = editor().semantic()->diagramWidth();
  editor().resizeBy(icons, edge, 0, 0, 0.1);
  EXPECT_LT(c->x() + c->width(), edge);
}

TEST_F(PickAndSelect, AppliedParametersMoveTheIconOnTheBoard) {
  OrderedCltn labels, values;
  labels.add(new String("Name"));
  values.add(new String("renamed"));
  EXPECT_EQ(editor().applyParameters(c, labels, values, 5, 12, 1, 0), 1);
  EXPECT_EQ(editor().board()->iconAt(5, 12), c);
  EXPECT_EQ(editor().board()->iconAt(2, 8), nullptr);
  EXPECT_EQ(c->x(), 5);
  editor().selectIcon(a, 0);
  // Only the node's own position is changed and not the board, where it still occupies its old
  // cell. The position is therefore set back at the end, so that the two agree again.
  a->setPosition(FloatPoint(5, 12));
  EXPECT_NE(editor().checkPlacement(a), nullptr) << "a node may not cover another";
  a->setPosition(FloatPoint(2, 2));
}



// Whether the Edit menu's item at that position is greyed: Cut 0, Copy 1, Resize Icon... 6.
bool greyed(GraphEditor& e, int position) {
  const HMENU h = reinterpret_cast<HMENU>(e.window()->editMenu()->getHWnd());
  return (GetMenuState(h, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) != 0;
}

TEST_F(PickAndSelect, EditMenuFollowsTheSelection) {
  GraphEditor& e = editor();
  EXPECT_TRUE(greyed(e, 0) && greyed(e, 1) && greyed(e, 6)) << "nothing selected at the start";
  e.selectIcon(c, 1);
  // Mode 2 only switches on, so Cut and Copy come alive while Resize keeps the grey it had from
  // the start. Mode 0 further down settles each item afresh, and mode 1 greys them after the
  // deselection.
  e.updateEditMenu(2);
  EXPECT_FALSE(greyed(e, 0) || greyed(e, 1));
  EXPECT_TRUE(greyed(e, 6)) << "a node that cannot be resized";
  c->canScaleFont(1);
  e.updateEditMenu(0);
  EXPECT_FALSE(greyed(e, 6));
  e.selectIcon(c, 0);
  e.updateEditMenu(1);
  EXPECT_TRUE(greyed(e, 0) && greyed(e, 1) && greyed(e, 6));
}

TEST_F(GraphEditorCore, EditableEditorGetsTheRulesMenusAndReadOnlyNone) {
  GraphEditor& e = editor();
  ASSERT_NE(e.window()->commandMenu(), nullptr);
  ASSERT_NE(e.window()->optionMenu(), nullptr);
  const HMENU commands = reinterpret_cast<HMENU>(e.window()->optionMenu()->getHWnd());
  EXPECT_GT(GetMenuItemCount(commands), 0);
  GraphEditor& readOnly = openEditor(1);
  EXPECT_EQ(readOnly.window()->optionMenu(), nullptr);
}

TEST_F(GraphEditorCore, ClipboardTakesAnObjectGraphWithinItsLimitAndReadsOneBack) {
  String small("a word");
  ASSERT_NE(writeToClipboard(&small), 0);
  // The object read back is a new one that belongs to the caller, hence the owning pointer.
  std::unique_ptr<Object> back(readFromClipboard());
  EXPECT_TRUE(back->isEqual(small));

  ErrorStreamCapture errors;
  // The characters alone use up the limit, and the stored form needs some more around them, so
  // this is just too big.
  String big(std::string(kClipboardLimit, 'x').c_str());
  EXPECT_EQ(writeToClipboard(&big), 0);
  EXPECT_NE(errors.text().find("Object too big"), std::string::npos);
  std::unique_ptr<Object> unchanged(readFromClipboard());
  EXPECT_TRUE(unchanged->isEqual(small)) << "a refused object leaves the clipboard alone";

  topLevelWidget->putClipboardText(String("not a stored object {"));
  // Text that is no stored object gives nil and a message on the error stream, not an error raised
  // to the caller.
  EXPECT_EQ(readFromClipboard(), nil);
  EXPECT_NE(errors.text().find("readFromClipboard: "), std::string::npos) << errors.text();
  topLevelWidget->putClipboardText(String(""));
  EXPECT_EQ(readFromClipboard(), nil);
}

}  // namespace
