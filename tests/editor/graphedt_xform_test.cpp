// New links drawn between two nodes (the rubber line, the target choice, the refusals, the insertion)
// and icons replaced by an icon of another class with their links and points.
#include <functional>
#include <string>
#include <vector>

#include "editor/classarc.h"
#include "kelvarin/compicon.h"
#include "platform/dialogs/message_box.h"
#include "tests/editor/graphedt_rules.h"
#include "tests/editor/graphedt_support.h"
#include "zun/dictionary.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/orderedc.h"

namespace editortest {
namespace {

// The scripted rules with refusals of a link's end, and a transformation into a plain node that
// places it elsewhere.
class LinkRules : public ScriptedRules {
  // Paired with QOR_DEFINE_CLASS below the class. SetUp passes the resulting class_LinkRules to
  // openEditor, which is how the editor comes to run on these rules.
  QOR_CLASS_MEMBERS(LinkRules)
 public:
  // A null refusal falls through to the scripted rules, so a test that sets nothing gets their
  // answer. A text set here refuses whatever the node, the link and the point are.
  const char* linkEndError(IconNode* node, IconArc* link, const FloatPoint& where) override {
    return endRefusal ? endRefusal : ScriptedRules::linkEndError(node, link, where);
  }
  // Held apart from the refusal of one end, so that a test can let the first check pass and still
  // have the pair of nodes refused.
  const char* linkErrorFor(IconNode* from, IconNode* to, IconArc* link, const FloatPoint& a,
                           const FloatPoint& b) override {
    return pairRefusal ? pairRefusal : ScriptedRules::linkErrorFor(from, to, link, a, b);
  }
  // Only the plain node is made here. Other class names, such as the "ClassArc" of the link test,
  // go on to the scripted rules.
  IconNode* newTransformedIcon(IconNode* icon, const String& className) override {
    if (className == "IconNode") return new IconNode();
    return ScriptedRules::newTransformedIcon(icon, className);
  }
  // Counted past the rules object's own life, which ends with its editor.
  static int& linksDestroyedEver() {
    // The static lives as long as the test program and is not reset between tests, so a test
    // compares the count before and after instead of expecting a fixed number.
    static int count = 0;
    return count;
  }
  void destroyLink(IconArc* link) override {
    ++linksDestroyedEver();
    ScriptedRules::destroyLink(link);
  }
  // The kinds go as new String objects into the caller's own collection, which is also the result,
  // as in the base version.
  OrderedCltn& linkNamesFrom(IconNode* icon, OrderedCltn& names) override {
    if (offeredKinds.empty()) return ScriptedRules::linkNamesFrom(icon, names);
    for (const char* kind : offeredKinds) names.add(new String(kind));
    return names;
  }
  // The base places the new icon first; its position is then read back and moved by placeShift.
  // With a shift of (2, 1) a node that replaced one at (6, 6) stands at (8, 7).
  void placeLike(IconNode* newIcon, IconNode* oldIcon) override {
    ScriptedRules::placeLike(newIcon, oldIcon);
    FloatPoint where;
    newIcon->position(where);
    newIcon->setPosition(where + placeShift);
  }

  // Null means no refusal. Only the pointer is kept, so the text must outlive its use; the tests
  // set string literals.
  const char* endRefusal = nullptr;
  const char* pairRefusal = nullptr;
  FloatPoint placeShift;
  // The link kinds a node may start; the base rules' when empty.
  std::vector<const char*> offeredKinds;
};

QOR_DEFINE_CLASS(LinkRules, ScriptedRules, 1, QOR_NO_READERS, nullptr)

using Texts = std::vector<std::string>;
using Pixels = std::vector<COLORREF>;

// Runs the editor on LinkRules and answers its message boxes from a script. The text of a box goes
// to boxes_, onBox_ then runs if set, and the next entry of answers_ becomes the reply. Tests that
// compare boxes_ as a whole thereby also check that no other box came up.
class GraphLinkTest : public GraphEditorTest {
 protected:
  void SetUp() override {
    // Installed before the editor opens, so that a box raised during opening is answered and
    // recorded too.
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      if (onBox_) onBox_();
      // Answers are used up from the front, and an empty script means IDOK. With answers_ =
      // {IDCANCEL} the first box is cancelled and a second one gets IDOK.
      const int answer = answers_.empty() ? IDOK : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
    openEditor(0, &class_LinkRules);
  }
  void TearDown() override {
    // The drag timers of the presses run out first.
    wait(300);
    // The editor goes while the responder is still in place, so a box on the way out is still
    // answered. The responder holds this fixture's pointer and must be removed before the fixture
    // ends.
    GraphEditorTest::TearDown();
    platform::setMessageBoxResponder(nullptr);
  }

  // The unchecked cast rests on openEditor having been given class_LinkRules. The reference ends
  // with the editor, so it must not be used after closeEditor().
  LinkRules& rules() { return *static_cast<LinkRules*>(editor().semantic()); }
  IconNode* icon(const String& name) {
    // The diagram's entries are the icons themselves, keyed by their names.
    Object* found = editor().iconCltn()->assocAt(name);
    // The collection answers nil for an unknown name; it is turned into nullptr so that tests can
    // compare with that.
    return found == nil ? nullptr : static_cast<IconNode*>(found);
  }
  // A left press and release on the node makes it current with the press point there, as the
  // popup's "Link" finds it.
  void startLinkAt(double x, double y) {
    press(x, y);
    release(x, y);
    editor().startLink();
  }

  // The drawing panel's pixels, row by row, once the window shows.
  Pixels panelPixels() {
    // The client rectangle starts at 0, 0, so right and bottom are the width and height. A view
    // without size would give an empty vector, and two of those compare equal; the window is
    // therefore shown and sized before the first call.
    HWND view = panel().view()->getHWnd();
    RECT r{};
    GetClientRect(view, &r);
    Pixels all;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) all.push_back(wintest::pixel(view, x, y));
    return all;
  }

  // On the border of the node's cell, where link ends attach.
  static bool touches(const FloatPoint& p, IconNode* n) {
    // A cell is one unit wide and high, and 0.02 allows for rounding. For a node at (8, 7) x may
    // run from 7.98 to 9.02 and y from 6.98 to 8.02; points inside the cell pass as well.
    return p.x() >= n->x() - 0.02 && p.x() <= n->x() + 1.02 && p.y() >= n->y() - 0.02 && p.y() <= n->y() + 1.02;
  }
  // Adds the entering and the leaving links, so a link from a node to itself counts twice.
  static size_t linkCount(IconNode* n) {
    OrderedCltn in(16), out(16);
    return n->fromLinks(in).size() + n->toLinks(out).size();
  }

  std::vector<int> answers_;
  Texts boxes_;
  std::function<void()> onBox_;
};

// Exclusive or undoes itself: a pixel p drawn over twice with c is p ^ c ^ c = p. The second
// drawing must follow exactly the same line, or pixels of both lines stay behind.
TEST_F(GraphLinkTest, TheRubberLineIsDrawnInExclusiveOrAndErasedExactly) {
  node(4, 4);
  topLevel()->realize();
  topLevel()->show();
  wintest::resizeWindow(topLevel()->getHWnd(), 640, 480);
  wintest::runUntilIdle();
  press(4.5, 4.5);
  release(4.5, 4.5);
  // Taken after the node was picked, so whatever the pick itself draws is in both pictures and
  // only the line can differ.
  const Pixels before = panelPixels();
  editor().startLink();
  EXPECT_EQ(editor().status(), GraphEditor::ChoosingLinkTarget);
  EXPECT_EQ(std::string(editor().window()->statusText().chars()), "Select the icon to connect with the link");
  EXPECT_TRUE(panelPixels() != before) << "the line shows";
  // Stretched to the pointer and then removed by the press: no trace is left, checked while the
  // question about the empty point is up, before the panel repaints.
  ASSERT_TRUE(hover(12.5, 9.5)) << "the line follows the pointer";
  Pixels atQuestion;
  // The responder runs this before it gives its answer, so the pixels are those seen by a user
  // facing the question.
  onBox_ = [&] { atQuestion = panelPixels(); };
  answers_ = {IDCANCEL};
  press(20.5, 20.5);
  EXPECT_EQ(boxes_, Texts{"no icon presents at that point\n\n  Continue ?"});
  EXPECT_TRUE(atQuestion == before);
}

TEST_F(GraphLinkTest, APressBesideEveryIconAsksWhetherToGoOn) {
  IconNode* a = node(4, 4);
  IconNode* b = node(12, 4);
  // Yes keeps the line from the first press and waits for another press.
  startLinkAt(4.5, 4.5);
  answers_ = {IDOK};
  press(20.5, 20.5);
  EXPECT_EQ(editor().status(), GraphEditor::ChoosingLinkTarget);
  EXPECT_EQ(editor().currentIcon(), a);
  press(12.5, 4.5);
  ASSERT_EQ(linkCount(a), 1u);
  // toLinks fills the collection it is given and answers it, so first() is the link leaving a.
  OrderedCltn out(16);
  IconArc* made = static_cast<IconArc*>(a->toLinks(out).first());
  EXPECT_EQ(made->toIcon(), b);
  // Two nodes and the one link.
  EXPECT_EQ(editor().iconCltn()->size(), 3u);
  EXPECT_EQ(editor().status(), GraphEditor::OpenMode);
  EXPECT_EQ(editor().currentIcon(), nullptr);

  // No ends the link without a trace.
  startLinkAt(12.5, 4.5);
  answers_ = {IDCANCEL};
  press(20.5, 20.5);
  EXPECT_EQ(editor().status(), GraphEditor::OpenMode);
  // The one link is the one made above, which enters b; the abandoned one added nothing.
  EXPECT_EQ(linkCount(b), 1u);
  EXPECT_EQ(editor().iconCltn()->size(), 3u);
  EXPECT_EQ(editor().window()->statusText().length(), 0u);
}

TEST_F(GraphLinkTest, AnEditorClosedWhileChoosingTheTargetDestroysTheNewLink) {
  node(4, 4);
  startLinkAt(4.5, 4.5);
  ASSERT_EQ(editor().status(), GraphEditor::ChoosingLinkTarget);
  const int before = LinkRules::linksDestroyedEver();
  // The rules object goes with the editor, so the count is read through the static function and
  // not through rules().
  closeEditor();
  EXPECT_EQ(LinkRules::linksDestroyedEver(), before + 1);
}

TEST_F(GraphLinkTest, ARefusedLinkLeavesBothNodesAsTheyWere) {
  IconNode* a = node(4, 4);
  IconNode* b = node(12, 4);
  // The mark is cleared after the nodes are set up, so that isChanged() below speaks for the
  // refused link alone.
  editor().setChanged(0);
  struct Case {
    const char* endRefusal;
    const char* pairRefusal;
  };
  // One refusal is set per round, the other stays null. The second round starts on the same two
  // nodes, which works only if the first left them and the editor's mode as they were.
  for (const Case& c : {Case{"no link may end here", nullptr}, Case{nullptr, "not between these two"}}) {
    rules().endRefusal = c.endRefusal;
    rules().pairRefusal = c.pairRefusal;
    boxes_.clear();
    startLinkAt(4.5, 4.5);
    press(12.5, 4.5);
    EXPECT_EQ(boxes_, Texts{c.endRefusal ? c.endRefusal : c.pairRefusal});
    EXPECT_EQ(linkCount(a) + linkCount(b), 0u);
    EXPECT_EQ(editor().iconCltn()->size(), 2u);
    EXPECT_EQ(editor().status(), GraphEditor::OpenMode);
    EXPECT_EQ(editor().currentIcon(), nullptr);
    EXPECT_FALSE(editor().isChanged());
  }
}

TEST_F(GraphLinkTest, ANodeThatMayNotStartTheLinkKeepsTheEditorInItsMode) {
  IconNode* a = node(4, 4);
  IconNode* aLink = link(a, node(12, 4));
  // The nodes cover x from 4 to 5 and from 12 to 13, so 8.5 lies between them, where only the link
  // can be hit.
  press(8.5, 4.5);
  ASSERT_EQ(editor().currentIcon(), aLink) << "the link is picked";
  release(8.5, 4.5);
  editor().startLink();
  ASSERT_EQ(boxes_.size(), 1u) << "a link starts no link";
  EXPECT_EQ(editor().status(), GraphEditor::OpenMode);
  EXPECT_EQ(editor().currentIcon(), nullptr);
}

TEST_F(GraphLinkTest, ADoubleClickInLinkModeStartsTheWindowsLinkKindWhereTheNodeOffersIt) {
  IconNode* a = node(4, 4);
  IconNode* b = node(12, 4);
  link(a, b);
  editor().setStatus(GraphEditor::LinkMode);
  doubleClick(8.5, 4.5);
  EXPECT_EQ(editor().status(), GraphEditor::LinkMode) << "a link starts no link";
  EXPECT_EQ(editor().currentIcon(), nullptr);

  // The node now offers a single kind that is not the window's, so the double click must be
  // refused.
  rules().offeredKinds = {"Message"};
  doubleClick(4.5, 4.5);
  String kind;
  const std::string refusal = std::string("The link ") + editor().window()->linkKind().chars() +
                              " cannot start from icon " + a->kindName(kind).chars();
  // The boxes were not cleared since the start, so this also shows that the double click on the
  // link raised none.
  EXPECT_EQ(boxes_, Texts{refusal});
  EXPECT_EQ(editor().status(), GraphEditor::LinkMode);
  EXPECT_EQ(editor().currentIcon(), nullptr);

  rules().offeredKinds.clear();
  doubleClick(4.5, 4.5);
  EXPECT_EQ(editor().status(), GraphEditor::ChoosingLinkTarget);
  press(12.5, 4.5);
  // The link set up at the start and the new one.
  EXPECT_EQ(linkCount(b), 2u);
  EXPECT_EQ(editor().status(), GraphEditor::LinkMode) << "back in the mode it started from";
}

TEST_F(GraphLinkTest, TheNewLinkIsRoutedAndTheLinksItDisturbsAreRoutedAgain) {
  IconNode* a = node(4, 4);
  IconNode* b = node(12, 4);
  IconNode* c = node(4, 12);
  IconArc* old = link(a, c);
  // Setting up the old link may have been recorded as well; from here on the list holds only what
  // the insertion routes.
  rules().routed.clear();
  rules().rerouteWith = {old};
  editor().setChanged(0);
  startLinkAt(4.5, 4.5);
  press(12.5, 4.5);
  // Ends the test on another size, since both entries are read by index below. The new link comes
  // first, the disturbed one after it.
  ASSERT_EQ(rules().routed.size(), 2u);
  IconArc* made = rules().routed[0];
  EXPECT_EQ(rules().routed[1], old);
  EXPECT_EQ(rules().titles, Texts{"Insert Parameters of Link"});
  EXPECT_EQ(made->fromIcon(), a);
  EXPECT_EQ(made->toIcon(), b);
  EXPECT_EQ(old->fromIcon(), a);
  EXPECT_EQ(old->toIcon(), c);
  EXPECT_EQ(icon(*made->name()), made);
  EXPECT_EQ(rules().collectionsDeleted, rules().collectionsMade);
  EXPECT_TRUE(editor().isChanged()) << "a link without parameters stays at once";
}

TEST_F(GraphLinkTest, ALinkWithADialogWaitsForItInItsOwnStatus) {
  IconNode* a = node(4, 4);
  node(12, 4);
  rules().dialogOpens = 1;
  startLinkAt(4.5, 4.5);
  press(12.5, 4.5);
  EXPECT_EQ(editor().status(), GraphEditor::NewLinkDialogOpen);
  ASSERT_NE(editor().currentIcon(), nullptr);
  EXPECT_TRUE(editor().currentIcon()->isKindOf(class_IconArc));
  OrderedCltn out(16);
  // The link already hangs on its node while the dialog is open, which is why a cancel has to take
  // it off again.
  EXPECT_EQ(a->toLinks(out).first(), editor().currentIcon());
  // Cancelled, the link goes again.
  editor().parametersEdited(editor().currentIcon(), 2);
  EXPECT_EQ(linkCount(a), 0u);
  EXPECT_EQ(editor().status(), GraphEditor::OpenMode);
}

TEST_F(GraphLinkTest, ATransformedNodeKeepsItsThreeLinksAndMovesTheirEnds) {
  IconNode* a = node(6, 6);
  IconNode* b = node(14, 6);
  IconNode* c = node(6, 14);
  IconArc* toB = link(a, b);
  IconArc* fromC = link(c, a);
  IconArc* self = link(a, a);
  // A copy, because the node is replaced and its successor is looked up under the same name.
  const String name = *a->name();
  struct Ends {
    FloatPoint first, last;
  };
  // Copies of the points, as the transformation moves the ends of these same links. The order is
  // toB, fromC, self, so before[0] belongs to toB and before[1] to fromC.
  std::vector<Ends> before;
  for (IconArc* l : {toB, fromC, self}) before.push_back({*l->firstPoint(), *l->lastPoint()});
  rules().placeShift = FloatPoint(2, 1);
  a->buildComment();
  a->commentIcon()->moveTo(0.25, -1.5);
  press(6.5, 6.5);
  release(6.5, 6.5);
  String choice("IconNode");
  editor().transformIcon(&choice);

  IconNode* now = icon(name);
  ASSERT_NE(now, nullptr);
  // Only the addresses are compared; the old node is not read after the transformation.
  EXPECT_NE(now, a);
  EXPECT_EQ(now->x(), 8);
  EXPECT_EQ(now->y(), 7);
  // Three nodes and three links: the new node took the old one's place and was not added beside
  // it.
  EXPECT_EQ(editor().iconCltn()->size(), 6u);
  EXPECT_EQ(editor().currentIcon(), nullptr);
  EXPECT_EQ(toB->fromIcon(), now);
  EXPECT_EQ(fromC->toIcon(), now);
  EXPECT_EQ(self->fromIcon(), now);
  EXPECT_EQ(self->toIcon(), now);
  OrderedCltn leaving(16), entering(16);
  // Leaving are toB and self, entering are fromC and self; the link to itself stands in both
  // lists.
  EXPECT_EQ(now->toLinks(leaving).size(), 2u);
  EXPECT_EQ(now->fromLinks(entering).size(), 2u);
  EXPECT_TRUE(leaving.findSame(*toB) != nil && leaving.findSame(*self) != nil);
  EXPECT_TRUE(entering.findSame(*fromC) != nil && entering.findSame(*self) != nil);
  // The ends at the node followed it to its new cell; the others stayed.
  EXPECT_TRUE(touches(*toB->firstPoint(), now));
  EXPECT_TRUE(touches(*fromC->lastPoint(), now));
  EXPECT_TRUE(touches(*self->firstPoint(), now) && touches(*self->lastPoint(), now));
  EXPECT_EQ(*toB->lastPoint(), before[0].last);
  EXPECT_EQ(*fromC->firstPoint(), before[1].first);
  // The comment comes along where it stood beside the node.
  EXPECT_GT(now->commentIcon()->size(), 0u);
  EXPECT_EQ(now->commentIcon()->x(), 0.25);
  EXPECT_EQ(now->commentIcon()->y(), -1.5);
  EXPECT_TRUE(editor().isChanged());
}

TEST_F(GraphLinkTest, ATransformedLinkKeepsItsPointsAndNodes) {
  IconNode* a = node(4, 4);
  IconNode* b = node(12, 8);
  IconArc* old = link(a, b);
  const String name = *old->name();
  std::vector<FloatPoint> points;
  Iterator it(*old->points());
  while (Object* p = it.next()) points.push_back(*static_cast<FloatPoint*>(p));
  // Halfway between the cell centres (4.5, 4.5) and (12.5, 8.5), and outside both cells.
  press(8.5, 6.5);
  ASSERT_EQ(editor().currentIcon(), old);
  release(8.5, 6.5);
  String choice("ClassArc");
  editor().transformIcon(&choice);

  IconNode* found = icon(name);
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(found->isMemberOf(class_ClassArc));
  IconArc* now = static_cast<IconArc*>(found);
  EXPECT_EQ(now->fromIcon(), a);
  EXPECT_EQ(now->toIcon(), b);
  std::vector<FloatPoint> after;
  Iterator again(*now->points());
  while (Object* p = again.next()) after.push_back(*static_cast<FloatPoint*>(p));
  // Compares number, order and values of the points.
  EXPECT_EQ(after, points);
  OrderedCltn out(16), in(16);
  EXPECT_EQ(a->toLinks(out).size(), 1u);
  EXPECT_EQ(out.first(), now);
  EXPECT_EQ(b->fromLinks(in).first(), now);
}

TEST_F(GraphLinkTest, ADismissedTransformOnlyReleasesTheIcon) {
  IconNode* a = node(4, 4);
  editor().transformIcon(nil);
  EXPECT_EQ(icon(*a->name()), a) << "without a current icon nothing happens";
  press(4.5, 4.5);
  release(4.5, 4.5);
  // This time an icon is current: it is released but neither replaced nor removed.
  editor().transformIcon(nil);
  EXPECT_EQ(editor().currentIcon(), nullptr);
  EXPECT_EQ(icon(*a->name()), a);
}

}  // namespace
}  // namespace editortest
