// The rules object: the defaults of the generic diagram kind, the stored diagram size, and an
// application's rules class that overrides two operations.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/classarc.h"
#include "editor/semantic.h"
#include "editor_support.h"
#include "fake_host.h"
#include "tests/zun/reused_place.h"
#include "zun/arrayob.h"
#include "zun/dictionary.h"
#include "zun/objectwatch.h"
#include "zun/point.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

using namespace editortest;

namespace {

// Texts give their characters, and whatever is not a String is cast to ArrayOb unchecked, so a
// list passed here may hold just these two kinds. An entry of "Keyed", nil and "Ctrl+K" comes out
// as "[Keyed|nil|Ctrl+K]", which keeps a missing slot apart from an empty text.
std::vector<std::string> textsOf(const OrderedCltn& list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list.size(); ++i) {
    Object* ob = list.atIndex(static_cast<int>(i));
    if (ob->isMemberOf(class_String)) {
      out.push_back(static_cast<String*>(ob)->chars());
      continue;
    }
    const ArrayOb& entry = *static_cast<ArrayOb*>(ob);
    std::string text = "[";
    for (unsigned k = 0; k < entry.size(); ++k)
      text += (k ? "|" : "") + std::string(entry[k] == nil ? "nil" : static_cast<String*>(entry[k])->chars());
    out.push_back(text + "]");
  }
  return out;
}

// A list whose elements go with it, and the texts of its menu entries with them.
struct Owned : OrderedCltn {
  // The slots of the menu entries go first, because after deleteContents() the entries can no
  // longer be read. A text must sit in one slot only, or it would be deleted twice, and stack
  // objects must not be put in such a list.
  ~Owned() override {
    for (unsigned i = 0; i < size(); ++i)
      if (atIndex(static_cast<int>(i))->isMemberOf(class_ArrayOb)) {
        ArrayOb& entry = *static_cast<ArrayOb*>(atIndex(static_cast<int>(i)));
        for (unsigned k = 0; k < entry.size(); ++k)
          if (entry[k] != nil) delete entry[k];
      }
    deleteContents();
  }
};

std::unique_ptr<IconNode> namedNode(const char* name, double width = 1, double height = 1) {
  std::unique_ptr<IconNode> node(new IconNode());
  node->setName(String(name));
  node->width(width);
  node->height(height);
  return node;
}

// A node whose paths run off the diagram and ask for the other links to be re-routed.
struct BorderPath : IconNode {
  // Lets one node give both answers of routeLink: with the extra list it returns a list, without
  // it nullptr.
  bool wantsReroute = true;
  // The first point lies left of the diagram, the second inside, and the last right of the 30
  // cells with a y that is inside but closer to the border than 0.01. The list added at the end is
  // no point; it stands for the links to re-route.
  void linkPath(OrderedCltn& points, IconNode*, const FloatPoint&, const FloatPoint&, const Class*) override {
    points.add(new FloatPoint(-1, 2));
    points.add(new FloatPoint(15, 15));
    points.add(new FloatPoint(35, 29.999));
    if (wantsReroute) points.add(new OrderedCltn());
  }
};

}  // namespace

TEST(Semantic, DefaultsOfTheGenericDiagramKind) {
  Semantic rules;
  EXPECT_EQ(30, rules.diagramWidth());
  EXPECT_EQ(30, rules.diagramHeight());
  EXPECT_EQ(nullptr, rules.editor());
  // Without an editor the rules are not editable; the same call answers 1 once a host is set that
  // is not read-only.
  EXPECT_EQ(0, rules.isEditable());

  Owned names, links, menu;
  EXPECT_EQ((std::vector<std::string>{"Rectangle"}), textsOf(rules.iconNames(names)));
  EXPECT_EQ((std::vector<std::string>{"Unlabel", "With label"}), textsOf(rules.linkMenuNames(links)));
  EXPECT_EQ((std::vector<std::string>{"[Create Document (ASCII)|A|Alt+A]", "[Create Document (Latex)|L|Alt+L]",
                                      "[Create Document (HTML)|H|Alt+H]", "[Create Document (RTF)|R|Alt+R]", "",
                                      "[View   Document (ASCII)|w|Alt+W]"}),
            textsOf(rules.commandMenu(menu)));
  Owned entries;
  // With neither of the two keys the entry is a plain String. One key is enough to make it an
  // array of three slots, in which the empty key becomes nil.
  rules.addMenuEntry(entries, String("Plain"), String(""), String(""));
  rules.addMenuEntry(entries, String("Keyed"), String(""), String("Ctrl+K"));
  EXPECT_EQ((std::vector<std::string>{"Plain", "[Keyed|nil|Ctrl+K]"}), textsOf(entries));

  String text;
  EXPECT_STREQ(".edt", rules.defaultExtension());
  EXPECT_STREQ("edit_edt", rules.helpFile(text, String("any")).chars());
  EXPECT_STREQ("Qor", rules.environmentName(text).chars());
  EXPECT_EQ(&class_IconArc, rules.linkClassFor(String("Unlabel")));
  EXPECT_EQ(&class_ClassArc, rules.linkClassFor(String("With label")));
  // The text need not be one that linkMenuNames offers: an unknown one still gives a ClassArc,
  // which the caller owns.
  std::unique_ptr<IconArc> fromMenu(rules.newLinkFromMenu(String("Anything")));
  EXPECT_TRUE(fromMenu->isMemberOf(class_ClassArc));
  // The first line loses its own leading blanks before the indent goes in front, while the second
  // keeps its one blank after the indent. The blank behind "b" is dropped.
  EXPECT_STREQ("\t a\n\t  b\n", indentText(String("  a\n b \n"), String("\t ")).chars());
  // A text of nothing but blanks and line ends gives an empty result, without even an indent.
  EXPECT_STREQ("", indentText(String(" \n "), String("> ")).chars());

  // Transformations offer only the other of the two plain link classes.
  IconArc plain;
  ClassArc labelled;
  Owned none, toLabelled, toPlain;
  EXPECT_EQ((std::vector<std::string>{"ClassArc"}), textsOf(rules.transformClasses(&plain, toLabelled)));
  EXPECT_EQ((std::vector<std::string>{"IconArc"}), textsOf(rules.transformClasses(&labelled, toPlain)));
  IconNode node;
  EXPECT_EQ(0u, rules.transformClasses(&node, none).size());

  // A plain list, not an Owned one, since its elements live on the stack. An empty list may be
  // pasted, and so may nodes and links together, but a single element that is no icon refuses the
  // whole list.
  OrderedCltn pasted;
  EXPECT_EQ(1, rules.canPaste(pasted));
  pasted.add(&node);
  pasted.add(&plain);
  EXPECT_EQ(1, rules.canPaste(pasted));
  String notAnIcon("x");
  pasted.add(&notAnIcon);
  EXPECT_EQ(0, rules.canPaste(pasted));
}

TEST(Semantic, UniqueNamesCountOnFromTheClashingName) {
  Semantic rules;
  struct Case {
    const char* name;
    std::vector<const char*> taken;
    const char* expected;
  };
  // A clashing name is read as a number, cut to a whole one, and counted up until a free name is
  // found: "12" tries 13, which is taken, then 14, and "2.7" becomes 2 and then 3. Text without a
  // number counts from 0, so "a" gives 1, and so does "1e300", which no int can hold. A name that
  // does not clash stays as it is.
  const std::vector<Case> cases = {
      {"12", {"12", "13"}, "14"}, {"7", {"7", "9"}, "8"},  {"a", {"a"}, "1"},       {"a", {"a", "1", "2"}, "3"},
      {"2.7", {"2.7"}, "3"},      {"-4", {"-4"}, "-3"},    {"free", {"12"}, "free"}, {"1e300", {"1e300"}, "1"},
  };
  for (const Case& c : cases) {
    Dictionary icons;
    // Owns the key texts while the dictionary holds bare pointers to them. The texts stay where
    // they are when the vector grows, so the pointers remain good.
    std::vector<std::unique_ptr<String>> keys;
    for (const char* t : c.taken) {
      keys.emplace_back(new String(t));
      icons.addAssoc(keys.back().get(), nil);
    }
    auto node = namedNode(c.name);
    // The answer is 0 for the renamed nodes and for "free" alike, so it does not tell whether the
    // name changed.
    EXPECT_EQ(0, rules.makeUniqueName(node.get(), icons));
    EXPECT_STREQ(c.expected, node->name()->chars()) << c.name;
    icons.deleteContents();
  }
}

TEST(Semantic, NodesAndLinkPointsStayInsideTheDiagram) {
  Semantic rules;
  struct CellCase {
    double width, height;
    Point cell, expected;
  };
  // The last cell allowed is 30 - size - 1: a node 3 wide stops at x 26, one 2 wide and 4 high at
  // (27, 25). For a node 35 wide that would be -6, and the lower limit of 0 wins.
  const std::vector<CellCase> cells = {
      {3, 1, Point(27, 5), Point(26, 5)},  {3, 1, Point(26, 5), Point(26, 5)}, {1, 1, Point(-2, 5), Point(0, 5)},
      {2, 4, Point(40, 40), Point(27, 25)}, {35, 1, Point(3, 3), Point(0, 3)},  {1, 50, Point(3, 3), Point(3, 0)},
  };
  for (const CellCase& c : cells) {
    auto node = namedNode("n", c.width, c.height);
    // clampCell changes the cell in place, so it works on a copy and the case keeps its start
    // value for the messages.
    Point cell = c.cell;
    EXPECT_EQ(1, rules.clampCell(node.get(), cell));
    EXPECT_EQ(c.expected.x(), cell.x()) << c.width << " wide at " << c.cell.x();
    EXPECT_EQ(c.expected.y(), cell.y()) << c.height << " high at " << c.cell.y();
  }
  auto node = namedNode("n");
  FloatPoint where(4.9, 7.2);
  // The point is first cut to a whole cell and then kept inside like a cell: (4.9, 7.2) gives (4,
  // 7), and 31.7 ends at 30 - 1 - 1 = 28 for a node one cell high.
  rules.clampPoint(node.get(), where);
  EXPECT_EQ(FloatPoint(4, 7), where);
  where = FloatPoint(-0.5, 31.7);
  rules.clampPoint(node.get(), where);
  EXPECT_EQ(FloatPoint(0, 28), where);

  Owned points;
  for (const FloatPoint& p : {FloatPoint(0, 0), FloatPoint(0.01, 29.995), FloatPoint(15, 15), FloatPoint(-3, 40)})
    points.add(new FloatPoint(p));
  // The points themselves are changed, with limits of 0.01 and 29.99 on both axes. 29.995 is still
  // inside the diagram but is pulled back to 29.99, and (-3, 40) becomes (0.01, 29.99).
  rules.clampPoints(points);
  const std::vector<FloatPoint> expected = {FloatPoint(0.01, 0.01), FloatPoint(0.01, 29.99), FloatPoint(15, 15),
                                            FloatPoint(0.01, 29.99)};
  for (size_t i = 0; i < expected.size(); ++i) {
    const FloatPoint& p = *static_cast<FloatPoint*>(points.atIndex(static_cast<int>(i)));
    EXPECT_NEAR(expected[i].x(), p.x(), 1e-9) << i;
    EXPECT_NEAR(expected[i].y(), p.y(), 1e-9) << i;
  }

  // A path running over the border keeps its points 0.01 inside; the links the path wants
  // re-routed come back to the caller.
  BorderPath from;
  IconNode to;
  IconArc link;
  std::unique_ptr<OrderedCltn> reroute(rules.routeLink(&link, &from, &to, FloatPoint(1, 1), FloatPoint(2, 2)));
  ASSERT_NE(nullptr, reroute);
  EXPECT_EQ(0u, reroute->size());
  // Three points, not four: the list at the end of the path was taken out before the link got its
  // points. It comes back even though it is empty.
  ASSERT_EQ(3u, link.points()->size());
  EXPECT_EQ(FloatPoint(0.01, 2), *link.firstPoint());
  EXPECT_NEAR(29.99, link.lastPoint()->x(), 1e-6);
  EXPECT_NEAR(29.99, link.lastPoint()->y(), 1e-6);
  from.wantsReroute = false;
  // No list in the path gives nullptr, so a caller has to check for it before using the answer.
  EXPECT_EQ(nullptr, rules.routeLink(&link, &from, &to, FloatPoint(1, 1), FloatPoint(2, 2)));

  node->canScale(1);
  node->setX(25);
  node->setY(2);
  // The size is limited by the place of the node: from x 25 a width of 8 is cut to 30 - 1 - 25 =
  // 4, while a height of 3 from y 2 fits and stays.
  rules.scaleIcon(node.get(), 8, 3);
  EXPECT_EQ(4, node->width());
  EXPECT_EQ(3, node->height());
}

TEST(Semantic, PlacementAndLinkChecksAnswerZeroOrAText) {
  Semantic rules;
  IconNode node, other;
  IconArc link, crossing;
  OrderedCltn occupants;
  const char* const overNode = "IconNode cannot place over another IconNode";
  EXPECT_EQ(nullptr, rules.placementError(&node, occupants));
  occupants.add(&crossing);
  EXPECT_EQ(nullptr, rules.placementError(&node, occupants)) << "links may lie under a node";
  occupants.add(&other);
  EXPECT_STREQ(overNode, rules.placementError(&node, occupants));
  EXPECT_EQ(nullptr, rules.placementError(&link, occupants)) << "a link may cross anything";
  String notAnIcon("x");
  occupants.add(&notAnIcon);
  // The String raises although the node added before it is already a clash, so a clash does not
  // hide a wrong element further on in the list.
  EXPECT_TRUE(raisedBy([&] { rules.placementError(&node, occupants); }).thrown);

  const FloatPoint a(1, 1), b(5, 5);
  EXPECT_EQ(nullptr, rules.linkError(&node, &other, &class_IconArc, a, b));
  EXPECT_EQ(nullptr, rules.linkErrorFor(&node, &other, &link, a, b));
  EXPECT_EQ(nullptr, rules.linkStartError(&node, &link, a));
  EXPECT_EQ(nullptr, rules.linkEndError(&node, &link, b));
  // A link is itself an IconNode to the compiler, so it can be passed as an end; the refusal has
  // to come from the rules at run time.
  EXPECT_NE(nullptr, rules.linkStartError(&crossing, &link, a)) << "a link is never the end of another";
  EXPECT_NE(nullptr, rules.linkEndError(&crossing, &link, b));
  EXPECT_EQ(nullptr, rules.openIcon(&node));
  EXPECT_EQ(nullptr, rules.nearestLinkNode(&link, 1, &node, &other, a, b, 0));

  // An x of 0 stands for a node that has no place yet, whatever its y.
  node.setX(0);
  EXPECT_EQ(1, rules.needsPlacement(&node));
  node.setX(3);
  EXPECT_EQ(0, rules.needsPlacement(&node));
}

TEST(Semantic, FreeCellsAreSearchedRowByRowWithPositiveSteps) {
  Semantic rules;
  FakeHost host;
  rules.setEditor(&host);
  auto node = namedNode("n");
  // With steps of 2 the cells are tried as (2, 1), (4, 1), (2, 3), (4, 3), and the first three are
  // taken. A search by columns would have stopped at (2, 5), so the result also pins the order.
  host.takenCells = {{2, 1}, {4, 1}, {2, 3}};
  EXPECT_EQ(1, rules.findFreeCell(node.get(), 2, 1, 4, 5, 2, 2));
  EXPECT_EQ(4, node->x());
  EXPECT_EQ(3, node->y());

  host.takenCells = {{0, 0}, {1, 0}};
  ErrorStreamCapture err;
  // Both limits belong to the range, so (0, 0) and (1, 0) are tried. The node is moved along with
  // the search and is not put back when it fails, so a caller must look at the answer before using
  // its position.
  EXPECT_EQ(0, rules.findFreeCell(node.get(), 0, 0, 1, 0, 1, 1));
  EXPECT_EQ(1, node->x()) << "left at the last cell tried";
  EXPECT_EQ(0u, err.text().find("No more position for insert the ")) << err.text();

  // A step of 0 or less would never reach the far limit, so it raises before the search can run on
  // for ever.
  for (const auto& steps : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-1, 1}})
    EXPECT_TRUE(raisedBy([&] { rules.findFreeCell(node.get(), 0, 0, 5, 5, steps.first, steps.second); }).thrown);
}

TEST(Semantic, ServicesGoToTheEditor) {
  Semantic rules;
  EXPECT_TRUE(mentions(raisedBy([&] { rules.error(String("x")); }), "editor != 0"));
  FakeHost host;
  rules.setEditor(&host);
  rules.setEditorSize();
  EXPECT_EQ((std::vector<int>{700, 550, 450, 400}), host.windowSize);
  rules.error(String("bad"));
  rules.warning(String("careful"));
  EXPECT_EQ(1, rules.question(String("sure?")));
  EXPECT_EQ((std::vector<std::string>{"error: bad", "warning: careful", "question: sure?"}), host.messages);
  EXPECT_EQ(0, rules.isModified());
  rules.setModified(1);
  EXPECT_EQ(1, host.changed);
  EXPECT_EQ(1, rules.isModified());
  EXPECT_EQ(1, rules.isEditable());
  host.readOnly = 1;
  EXPECT_EQ(0, rules.isEditable());

  // A comment window's association ties it to its node.
  IconNode node;
  node.comment() = "old";
  // The key marks the association as one for a comment, and the value watches the node instead of
  // pointing to it directly, so that a deleted node can be noticed.
  Assoc* ass = new Assoc(const_cast<Symbol*>(&commentKey), new ObjectWatch(&node));
  String text;
  EXPECT_STREQ("old", rules.childText(text, ass).chars());
  rules.childTextSaved(String("new"), ass);
  EXPECT_STREQ("new", node.comment().chars());
  // Closing ends the use of the association: the test neither touches nor deletes it afterwards.
  rules.childEditorClosed(ass);
  String other("no association");
  // An object that is no association has to be left alone; this one is on the stack and must not
  // be deleted.
  rules.childEditorClosed(&other);
}

TEST(Semantic, StoresTheDiagramSizeAndNothingElse) {
  Semantic rules;
  // A width unlike the default height shows that the width is stored first.
  rules.setDiagramWidth(41);
  std::ostringstream out;
  rules.storeText(out);
  EXPECT_NE(std::string::npos, out.str().find("{ 41  30 }")) << out.str();

  Semantic plain;
  std::ostringstream plainOut;
  plain.storeText(plainOut);
  EXPECT_NE(std::string::npos, plainOut.str().find(" 30  30 ")) << plainOut.str();
  std::istringstream in(out.str());
  std::unique_ptr<Semantic> back(static_cast<Semantic*>(readText(in, "Semantic")));
  EXPECT_EQ(41, back->diagramWidth());
  EXPECT_EQ(30, back->diagramHeight());
  // The editor is not part of the stored text, so rules read back need setEditor before their
  // services can be used.
  EXPECT_EQ(nullptr, back->editor());

  // Sizes a diagram cannot have are refused.
  for (const char* size : {" 0  30 ", " 30  -2 ", " 9999999  30 ", " x  30 ", " 30 "}) {
    std::string bad = out.str();
    bad.replace(bad.find(" 41  30 "), 8, size);
    std::istringstream badIn(bad);
    EXPECT_TRUE(raisedBy([&] { delete readText(badIn, "Semantic"); }).thrown) << size;
  }
}

namespace {

// An application's rules: its nodes keep a frame of two cells free, and it offers its own link.
class FramedRules : public Semantic {
 public:
  // The base goes first and the frame has the last word. A node 28 wide is put at x 1 by the base
  // and then moved to 2, so the frame counts more than the free cell at the right border.
  int clampCell(IconNode* icon, Point& cell) override {
    Semantic::clampCell(icon, cell);
    if (cell.x() < 2) cell.x(2);
    if (cell.y() < 2) cell.y(2);
    return 1;
  }
  // The base is not called, so its two link names are gone from the menu instead of being joined
  // by this one. The new text belongs to whoever owns the list.
  OrderedCltn& linkMenuNames(OrderedCltn& names) override {
    names.add(new String("Message"));
    return names;
  }
};

}  // namespace

TEST(Semantic, AnApplicationOverridesOnlyWhatDiffers) {
  FramedRules rules;
  Semantic& asRules = rules;
  auto node = namedNode("n");
  FloatPoint where(0.5, 40);
  // The cell goes from (0, 40) to (0, 28) in the base clampCell and then to (2, 28) in the
  // override.
  asRules.clampPoint(node.get(), where);
  EXPECT_EQ(FloatPoint(2, 28), where) << "the base operation calls the override";
  IconNode any;
  Owned names;
  // linkNamesFrom takes its names from linkMenuNames, so overriding the one changes both.
  EXPECT_EQ((std::vector<std::string>{"Message"}), textsOf(asRules.linkNamesFrom(&any, names)));
  Owned icons;
  EXPECT_EQ((std::vector<std::string>{"Rectangle"}), textsOf(asRules.iconNames(icons)));
}

TEST(Semantic, WindowServicesNeedAnEditorAndReachIt) {
  Semantic rules;
  const std::vector<std::function<void()>> needEditor = {[&] { rules.workingMessage(String("w")); },
                                                          [&] { rules.endWorkingMessage(); },
                                                          [&] { rules.setFileName(String("a.edt")); }};
  for (const auto& call : needEditor) EXPECT_TRUE(mentions(raisedBy(call), "editor != 0"));

  FakeHost host;
  rules.setEditor(&host);
  // Four different values, so that a swapped pair would show. They are exact in binary and can be
  // compared without a tolerance.
  rules.setScroll(0.25, 0.5, 0.125, 0.75);
  double h = 0, hs = 0, v = 0, vs = 0;
  rules.scrollPosition(h, hs, v, vs);
  EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.125, 0.75}), (std::vector<double>{h, hs, v, vs}));
  rules.workingMessage(String("Exporting"));
  rules.endWorkingMessage();
  rules.redraw();
  rules.setStatus(String("3 icons"));
  EXPECT_EQ(1, rules.setFileName(String("b.edt")));
  // One call reaches the host for each command text of commandMenu, in menu order, and the empty
  // entry is left out.
  rules.enableDocumentCommands(0);
  EXPECT_EQ((std::vector<std::string>{"working Exporting", "end working", "redraw", "status 3 icons",
                                      "file b.edt checked", "disable Create Document (ASCII)",
                                      "disable Create Document (Latex)", "disable Create Document (HTML)",
                                      "disable Create Document (RTF)", "disable View   Document (ASCII)"}),
            host.calls);
  EXPECT_EQ(nullptr, rules.menuCommand(String("Not a command")));
}

TEST(Semantic, CommentWindowCarriesItsAssociationUntilClosed) {
  Semantic rules;
  FakeHost host;
  rules.setEditor(&host);
  IconNode node;
  node.comment() = "starts the plant";
  EXPECT_EQ(nullptr, rules.editComment(&node));
  ASSERT_EQ(1u, host.children.size());
  const FakeHost::Child& child = host.children[0];
  EXPECT_EQ("TextEditor", child.editorClass);
  EXPECT_EQ("Comment of IconNode", child.title);
  EXPECT_EQ("starts the plant", child.contents);
  EXPECT_EQ(1, child.show);
  EXPECT_EQ(1, child.isFile);
  // The window saves through the association and hands it back when it closes.
  EXPECT_EQ(1, rules.childTextSaved(String("stops it"), child.userData));
  EXPECT_STREQ("stops it", node.comment().chars());
  // The association leads back to the node as long as the node lives.
  EXPECT_EQ(&node, rules.childIcon(child.userData));
  rules.childEditorClosed(child.userData);
}

// A window that outlives its node (cast to a node, the freed address raised "Cast bad object")
// saves nothing, and never into a node made since at the same address.
TEST(Semantic, ACommentWindowWhoseNodeWentReachesNoOtherNode) {
  Semantic rules;
  FakeHost host;
  rules.setEditor(&host);
  auto* gone = new IconNode;
  gone->comment() = "first";
  rules.editComment(gone);
  ASSERT_EQ(1u, host.children.size());
  Object* tie = host.children[0].userData;
  // Taken before the delete, so that later nodes can be made at this same address. A tie that held
  // just the address would mistake such a node for the old one.
  const void* place = gone;
  delete gone;
  const std::vector<std::unique_ptr<IconNode>> later = madeAt<IconNode>(place);
  EXPECT_EQ(nullptr, rules.childIcon(tie));
  EXPECT_EQ(0, rules.childTextSaved(String("typed"), tie));
  String shown("typed");
  // With the node gone, the text passed in comes back unchanged, where a living node would have
  // put its comment there.
  EXPECT_STREQ("typed", rules.childText(shown, tie).chars()) << "the window keeps its text";
  for (const std::unique_ptr<IconNode>& node : later) EXPECT_STREQ("", node->comment().chars());
  // The association still has to be handed back, although its node no longer exists.
  rules.childEditorClosed(tie);
}

namespace {

// Two nodes joined by a link, all in the host's diagram.
struct LinkedPair {
  // Declared before the rules, which keep using the host through setEditor, so it is destroyed
  // after them.
  FakeHost host;
  Semantic rules;
  IconNode* from = new IconNode();
  IconNode* to = new IconNode();
  IconArc* link = new IconArc();
  LinkedPair() {
    rules.setEditor(&host);
    from->setName(String("1"));
    to->setName(String("2"));
    link->setName(String("3"));
    link->setFromIcon(from);
    link->setToIcon(to);
    // A link is known on both sides: it names its two nodes, and they list it under toIcons and
    // fromIcons. Whatever removes or replaces a link must keep both sides in step.
    from->addToLink(link);
    to->addFromLink(link);
    for (IconNode* icon : {static_cast<IconNode*>(from), to, static_cast<IconNode*>(link)}) host.addIcon(icon);
    // Forgets the three icons added here, so that a test finds in this list just what the rules
    // added themselves.
    host.added.clear();
  }
};

}  // namespace

TEST(Semantic, DeletingAndReplacingLinksKeepTheNodesConsistent) {
  {
    LinkedPair d;
    d.rules.deleteLink(d.link, 1);
    EXPECT_EQ(nil, d.from->toIcons().findSame(*d.link));
    EXPECT_EQ(nil, d.to->fromIcons().findSame(*d.link));
    EXPECT_EQ(1u, d.host.removed.size());
    EXPECT_EQ(std::vector<std::string>{"3"}, d.host.destroyed);
    EXPECT_EQ(2u, d.host.icons().size());
  }
  {
    // Without detach the icon is only destroyed: the caller took it out already.
    LinkedPair d;
    d.host.removeIcon(d.to);
    d.rules.deleteIcon(d.to, 0);
    // The one removal is the test's own call above; deleteIcon with 0 added no second one.
    EXPECT_EQ(1u, d.host.removed.size());
    EXPECT_EQ(std::vector<std::string>{"2"}, d.host.destroyed);
    d.from->removeToLink(d.link);
    d.rules.deleteIcon(d.link, 1);
  }
  {
    LinkedPair d;
    ClassArc* labelled = new ClassArc();
    // Clashes with the from node on purpose. Counting on from 1, the name 2 belongs to the other
    // node, and 3 is free only because the old link has left the diagram by then; otherwise the
    // result would be 4.
    labelled->setName(String("1"));
    OrderedCltn path;
    path.add(new FloatPoint(1, 1));
    path.add(new FloatPoint(4, 1));
    labelled->setPoints(path);
    d.rules.replaceLink(d.link, labelled);
    EXPECT_EQ(d.from, labelled->fromIcon());
    EXPECT_EQ(d.to, labelled->toIcon());
    EXPECT_NE(nil, d.from->toIcons().findSame(*labelled));
    EXPECT_NE(nil, d.to->fromIcons().findSame(*labelled));
    EXPECT_EQ(nil, d.from->toIcons().findSame(*d.link));
    EXPECT_EQ(std::vector<std::string>{"3"}, d.host.destroyed);
    ASSERT_EQ(std::vector<IconNode*>{labelled}, d.host.added);
    EXPECT_STREQ("3", labelled->name()->chars()) << "the clashing name 1 counts on past the free 3";
  }
}

TEST(Semantic, LinksAndParametersAreHandedToTheEditor) {
  LinkedPair d;
  const FloatPoint a(1, 2), b(5, 6);
  IconArc* made = d.rules.addLink(&class_ClassArc, d.from, d.to, a, b);
  // The test owns the new link, since the host is only told of it here and the link is not among
  // its icons.
  std::unique_ptr<IconArc> owned(made);
  ASSERT_EQ(1u, d.host.inserted.size());
  EXPECT_TRUE(made->isMemberOf(class_ClassArc));
  EXPECT_EQ(d.from, d.host.inserted[0].from);
  EXPECT_EQ(b, d.host.inserted[0].end);
  EXPECT_EQ(&class_IconArc, d.rules.defaultLinkClass());
  // A class that is no link raises before the editor is reached, so the count of inserted links
  // stays at 1.
  EXPECT_TRUE(raisedBy([&] { d.rules.addLink(&class_IconNode, d.from, d.to, a, b); }).thrown);
  EXPECT_EQ(1u, d.host.inserted.size());

  d.from->setX(4);
  d.from->setY(7);
  // The short form takes the position from the node, here (4, 7), and the long one uses the
  // position it is given. The last two arguments are redraw and useLabel in both.
  d.rules.reapplyParameters(d.from, 1, 0);
  d.rules.reapplyParameters(d.from, 2.0, 3.0, 0, 1);
  ASSERT_EQ(2u, d.host.applied.size());
  EXPECT_EQ((std::vector<double>{4, 7, 1, 0}),
            (std::vector<double>{d.host.applied[0].x, d.host.applied[0].y, 1.0 * d.host.applied[0].redraw,
                                 1.0 * d.host.applied[0].useLabel}));
  EXPECT_EQ((std::vector<double>{2, 3, 0, 1}),
            (std::vector<double>{d.host.applied[1].x, d.host.applied[1].y, 1.0 * d.host.applied[1].redraw,
                                 1.0 * d.host.applied[1].useLabel}));
  EXPECT_EQ(1u, d.host.applied[0].labels) << "the node's own parameter list";
}
