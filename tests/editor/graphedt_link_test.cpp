// The diagram editor's link keeping: links follow a moved node (a link to itself once), the
// collections a route answers are deleted after use, and unhooking a node or giving up a new link
// leaves no link behind in its nodes, the diagram or the selection.
#include <algorithm>
#include <vector>

#include "editor/chessbrd.h"
#include "tests/editor/graphedt_rules.h"
#include "tests/editor/graphedt_support.h"
#include "zun/orderedc.h"

namespace editortest {
namespace {

class LinkTest : public GraphEditorTest {
 protected:
  void SetUp() override { openEditor(0, &class_ScriptedRules); }
  void TearDown() override {
    wait(300);
    GraphEditorTest::TearDown();
  }
  ScriptedRules& rules() { return *static_cast<ScriptedRules*>(editor().semantic()); }
  // Drags the node by whole cells with the pointer, the way the user does.
  void dragNode(IconNode* n, int dx, int dy) {
    const double x = n->x() + 0.5, y = n->y() + 0.5;
    press(x, y);
    wait(300);
    drag(x + dx, y + dy);
    release(x + dx, y + dy);
  }
  static std::vector<Object*> listed(OrderedCltn& links) {
    std::vector<Object*> all;
    for (unsigned i = 0; i < links.size(); ++i) all.push_back(links.atIndex(static_cast<int>(i)));
    return all;
  }
  static std::vector<Object*> leaving(IconNode* n) {
    OrderedCltn out;
    return listed(n->toLinks(out));
  }
  static std::vector<Object*> entering(IconNode* n) {
    OrderedCltn in;
    return listed(n->fromLinks(in));
  }
};

TEST_F(LinkTest, MovedNodeTakesItsLinksAlong) {
  IconNode* a = node(2, 5);
  IconNode* b = node(8, 5);
  IconArc* l = link(a, b);
  dragNode(b, 0, 5);
  ASSERT_EQ(b->y(), 10);
  // The link now ends at the moved node's box and starts at the other's, as routed anew.
  const FloatPoint last = *l->lastPoint();
  EXPECT_GE(last.y(), 9.9);
  EXPECT_LE(last.y(), 11.1);
  EXPECT_GE(last.x(), 7.9);
  EXPECT_LE(last.x(), 9.1);
  EXPECT_LE(l->firstPoint()->y(), 6.1);
  EXPECT_EQ(leaving(a), std::vector<Object*>{l});
  EXPECT_EQ(entering(b), std::vector<Object*>{l});
  EXPECT_EQ(l->fromIcon(), a);
  EXPECT_EQ(l->toIcon(), b);
  EXPECT_EQ(editor().board()->isEnteredAt(l), 1);
}

TEST_F(LinkTest, LinkToItsOwnNodeMovesOnceWithIt) {
  rules().straightRoutes = 1;
  IconNode* a = node(5, 5);
  IconArc* self = new IconArc;
  editor().insertLink(self, a, a, FloatPoint(5.25, 5.75), FloatPoint(5.75, 5.25));
  editor().addIcon(self);
  dragNode(a, 3, 2);
  ASSERT_EQ(a->x(), 8);
  EXPECT_EQ(*self->firstPoint(), FloatPoint(8.25, 7.75));
  EXPECT_EQ(*self->lastPoint(), FloatPoint(8.75, 7.25));
  EXPECT_EQ(leaving(a), std::vector<Object*>{self});
  EXPECT_EQ(entering(a), std::vector<Object*>{self});
}

// Every collection a route answers is the editor's to delete, whether or not it held links to
// route again; the links it names are routed again only where the editor moves others.
TEST_F(LinkTest, RouteCollectionsAreDeletedAndTheirLinksRoutedAgain) {
  IconNode* a = node(2, 2);
  IconNode* b = node(8, 2);
  IconNode* c = node(2, 8);
  IconArc* kept = link(a, b);
  rules().routeExtra = 1;
  IconArc* added = link(a, c);
  EXPECT_EQ(rules().collectionsDeleted, 1) << "an empty collection";
  rules().rerouteWith = {kept};
  rules().routed.clear();
  IconArc* third = link(b, c);
  EXPECT_EQ(rules().routed, (std::vector<IconArc*>{third, kept})) << "the new link's route moves the other";
  // Moving a node moves its links with others; moveIcon without others leaves them.
  rules().routed.clear();
  dragNode(c, 4, 0);
  EXPECT_NE(std::find(rules().routed.begin(), rules().routed.end(), added), rules().routed.end());
  EXPECT_EQ(std::count(rules().routed.begin(), rules().routed.end(), kept), 2) << "once after each of c's links";
  rules().routed.clear();
  FloatPoint start = *added->firstPoint(), end = *added->lastPoint();
  editor().moveIcon(added, start, end, 0, 0, 0);
  EXPECT_EQ(rules().routed, std::vector<IconArc*>{added});
  EXPECT_EQ(rules().collectionsDeleted, rules().collectionsMade);
}

TEST_F(LinkTest, DetachedNodeLosesEveryLinkOnce) {
  IconNode* hub = node(5, 5);
  IconNode* out = node(9, 5);
  IconNode* in = node(1, 5);
  link(hub, out);
  IconArc* incoming = link(in, hub);
  IconArc* self = new IconArc;
  editor().insertLink(self, hub, hub, FloatPoint(5.2, 5.8), FloatPoint(5.8, 5.2));
  editor().addIcon(self);
  editor().selectIcon(incoming, 1);
  editor().removeIcon(hub);
  editor().detachIcon(hub);
  EXPECT_EQ(rules().linksDestroyed, 3);
  EXPECT_TRUE(leaving(hub).empty());
  EXPECT_TRUE(entering(hub).empty());
  EXPECT_TRUE(entering(out).empty());
  EXPECT_TRUE(leaving(in).empty());
  EXPECT_EQ(editor().iconCltn()->size(), 2u);
  EXPECT_EQ(editor().selection().size(), 0u);
  editor().destroyIcon(hub);
}

TEST_F(LinkTest, CancelledNewLinkLeavesNoTrace) {
  IconNode* a = node(2, 5);
  IconNode* b = node(8, 5);
  IconArc* l = link(a, b);
  // The new link is the current icon while its dialog is open.
  press(5.5, 5.5);
  ASSERT_EQ(editor().currentIcon(), l);
  editor().newLinkEnded(2);
  EXPECT_EQ(rules().linksDestroyed, 1);
  EXPECT_TRUE(leaving(a).empty());
  EXPECT_TRUE(entering(b).empty());
  EXPECT_EQ(editor().iconCltn()->size(), 2u);
  EXPECT_EQ(editor().selection().size(), 0u);
  EXPECT_EQ(editor().currentIcon(), nullptr);
  EXPECT_EQ(editor().board()->iconAt(5, 5), nullptr);
}

}  // namespace
}  // namespace editortest
