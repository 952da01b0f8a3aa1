// The graph editor's diagram files and clipboard: a diagram saved, closed and loaded again is the
// same; files and clipboard texts that are damaged or hostile are refused whole and change
// nothing; cut and paste within a diagram and between diagrams.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/classarc.h"
#include "editor/editlock.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/graphic.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "tests/editor/editor_support.h"
#include "tests/platform/text_samples.h"
#include "tests/zun/temp_dir.h"
#include "zun/arrayob.h"
#include "zun/calldata.h"
#include "zun/float.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/nil.h"
#include "zun/storetext.h"

// Rules of another diagram kind, stored like the base ones.
class WideRules : public Semantic {
  QOR_CLASS_MEMBERS(WideRules)
 public:
  WideRules() = default;
  WideRules(std::istream& in, WideRules& where) : Semantic(in, where) {}
  WideRules(int* fd, WideRules& where) : Semantic(fd, where) {}
};
QOR_DEFINE_CLASS(WideRules, Semantic, 1, QOR_READERS(WideRules), nullptr)

// Rules whose storer fails, as a full disk would.
class UnstorableRules : public Semantic {
  QOR_CLASS_MEMBERS(UnstorableRules)
 public:
  UnstorableRules() = default;
  UnstorableRules(std::istream& in, UnstorableRules& where) : Semantic(in, where) {}
  UnstorableRules(int* fd, UnstorableRules& where) : Semantic(fd, where) {}
  // The failure comes while the rules object is being written, which is part of saving a diagram.
  // Its text is what AFailedSaveKeepsThePreviousFileAndSaysWhy looks for in the message box, so
  // the two must be changed together.
  void storer(std::ostream&) const override { ExceptionAction(RDFAIL, ERROR_SEVERITY, "no room left"); }
};
QOR_DEFINE_CLASS(UnstorableRules, Semantic, 1, QOR_READERS(UnstorableRules), nullptr)

namespace {

using Texts = std::vector<std::string>;

// Copies the pointers out before anyone works on them, so a caller may change the collection while
// walking the result. Nothing is copied or owned; the walk ends at the first null that next()
// returns.
std::vector<Object*> elementsOf(const Collection& c) {
  std::vector<Object*> elements;
  Iterator it(c);
  while (Object* ob = it.next()) elements.push_back(ob);
  return elements;
}

// The cast is unchecked, so the collection must hold nothing but icons. Links come out as IconNode
// too, since IconArc derives from it.
std::vector<IconNode*> iconsIn(const Collection& c) {
  std::vector<IconNode*> icons;
  for (Object* ob : elementsOf(c)) icons.push_back(static_cast<IconNode*>(ob));
  return icons;
}

// A link's end, or a node's link slot, may hold an icon or just a name as a String. The leading
// quote keeps them apart: a link still holding the text b shows as 'b, a resolved one as b, so a
// name left unresolved shows up in a comparison.
std::string nameOf(const Object* ob) {
  if (ob == nil) return "-";
  if (ob->isMemberOf(class_String)) return std::string("'") + static_cast<const String*>(ob)->chars();
  return static_cast<const IconNode*>(ob)->name()->chars();
}

// Keeps the slot order and skips empty slots, so one link named ab gives "ab," and a node without
// links gives an empty string. Two diagrams whose nodes list the same links in another order
// therefore compare as different.
std::string slotsOf(const ArrayOb& slots) {
  std::string text;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i] != nil) text += nameOf(slots[i]) + ",";
  return text;
}

// Everything a diagram's icons say about themselves, one line per icon in name order.
Texts describe(const Dictionary& icons) {
  // The collection's own order depends on how its table was filled, so the lines are sorted before
  // they are returned. Two diagrams can then be compared with ==, whatever order their icons were
  // added in.
  Texts lines;
  for (IconNode* icon : iconsIn(icons)) {
    std::ostringstream line;
    line << icon->className() << " " << icon->name()->chars() << " at " << icon->x() << "," << icon->y() << " size "
         << icon->width() << "x" << icon->height() << " comment '" << icon->comment().chars() << "' in "
         << slotsOf(icon->fromIcons()) << " out " << slotsOf(icon->toIcons());
    // isKindOf accepts derived classes as well, so a ClassArc passes this test and the next one
    // and its line carries both its points and its labels.
    if (icon->isKindOf(class_IconArc)) {
      line << " points";
      for (Object* p : elementsOf(*static_cast<IconArc*>(icon)->points()))
        line << " " << static_cast<FloatPoint*>(p)->x() << "," << static_cast<FloatPoint*>(p)->y();
    }
    if (icon->isKindOf(class_ClassArc))
      for (Object* text : elementsOf(static_cast<ClassArc*>(icon)->strings()))
        line << " label '" << static_cast<String*>(text)->chars() << "'";
    // The footprint is derived from the icon's geometry. Comparing its size shows whether a loaded
    // or pasted icon had its geometry built again, which name and position alone would not tell.
    line << " footprint " << icon->geoIcon()->size();
    lines.push_back(line.str());
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

class GraphEditorFiles : public ::testing::Test {
 protected:
  // Message boxes are answered with IDOK and their texts kept in boxes_. A test can then require a
  // given refusal, or require that there was none.
  void SetUp() override {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  // The editors go first, while the responder is still in place, so a box raised by closing one is
  // still recorded. The responder is cleared last because it holds a pointer to this fixture,
  // which is about to be destroyed.
  void TearDown() override {
    while (!editors_.empty()) close(*editors_.back().second);
    delete top_;
    platform::setMessageBoxResponder(nullptr);
  }

  // Each editor in a top level of its own, as each diagram window is.
  GraphEditor& open(const std::string& file, Class* rules = &class_Semantic) {
    // If the file exists, the new editor comes up with its diagram loaded; otherwise it starts
    // empty. The returned reference stays valid when editors_ grows, because the vector holds
    // pointers, and the newest editor is always editors_.back().
    CppTopLevel* top = new CppTopLevel(file.c_str());
    editors_.emplace_back(top, new GraphEditor(top, rules, String(file.c_str()), 1, 0, 1, 1, String()));
    return *editors_.back().second;
  }
  void close(GraphEditor& editor) {
    for (auto at = editors_.begin(); at != editors_.end(); ++at)
      if (at->second == &editor) {
        // The editor was built on the top level, so it is deleted before it. The erase makes the
        // loop's iterator invalid, hence the return straight after. The caller's reference is dead
        // from here on.
        delete at->second;
        delete at->first;
        editors_.erase(at);
        return;
      }
  }

  // Name, width and position are set before buildIcon, and the icon goes to the editor last, when
  // it is complete. The tests do not delete an icon once the editor has it.
  static IconNode* node(GraphEditor& editor, const char* name, int x, int y, double width = 1) {
    IconNode* n = new IconNode;
    n->setName(String(name));
    n->width(width);
    n->setPosition(FloatPoint(x, y));
    n->buildIcon();
    editor.addIcon(n);
    return n;
  }
  // Both directions have to be recorded: the link knows its two nodes, and the nodes list the
  // link. For ab from a to b, describe then shows "out ab," on a and "in ab," on b. A link that
  // its node does not list is refused on loading, as ARefusedDiagramChangesNothing checks.
  static IconArc* link(GraphEditor& editor, IconArc* l, const char* name, IconNode* from, IconNode* to,
                       std::vector<FloatPoint> points) {
    l->setName(String(name));
    l->setFromIcon(from);
    l->setToIcon(to);
    from->addToLink(l);
    to->addFromLink(l);
    OrderedCltn list;
    for (const FloatPoint& p : points) list.add(new FloatPoint(p));
    l->setPoints(list);
    l->buildIcon();
    editor.addIcon(l);
    return l;
  }
  // Three nodes, a labelled link between two of them and a self-link on the third.
  static void threeNodesTwoLinks(GraphEditor& editor) {
    // The points meet the nodes' edges. Node a covers x 2 to 3, so ab leaves at x = 3 and arrives
    // at x = 9, where b begins. Node c is 3 wide from x = 5, so its self-link leaves at x = 8 and
    // bends back to (7, 13).
    IconNode* a = node(editor, "a", 2, 3);
    IconNode* b = node(editor, "b", 9, 3);
    IconNode* c = node(editor, "c", 5, 12, 3);
    a->comment() = "the start";
    ClassArc* ab = new ClassArc;
    ab->addLabel(String("send"));
    link(editor, ab, "ab", a, b, {{3, 3.5}, {6, 3.5}, {6, 4.5}, {9, 4.5}});
    link(editor, new IconArc, "cc", c, c, {{8, 12.5}, {10, 12.5}, {10, 14}, {7, 14}, {7, 13}});
  }
  // Offers a diagram the way the window does: the editor takes it out of the Assoc's key and
  // writes any refusal into the text. The result says whether the diagram was taken, not whether
  // it was accepted, since a refused one is taken and freed too. Callers must read message to tell
  // the two apart.
  static int load(GraphEditor& editor, Object* diagram, std::string& message) {
    String text;
    Assoc offer(diagram, &text);
    editor.window()->notifyCallbacks(GraphEdtGuiLoad, &offer);
    message = text.chars();
    return offer.key() == nil;
  }
  // Starts from -1 so that a callback that gives no answer differs from both 1, saved, and 0,
  // failed.
  static int save(GraphEditor& editor) {
    Integer saved(-1);
    editor.window()->notifyCallbacks(GraphEdtGuiSave, &saved);
    return saved.value();
  }
  // Fills values[0] and [1] from the horizontal scroll and values[2] and [3] from the vertical
  // one.
  static void scroll(GraphEditor& editor, double values[4]) {
    editor.window()->graphic()->horizontalScroll(values[0], values[1]);
    editor.window()->graphic()->verticalScroll(values[2], values[3]);
  }

  // The tests use plain relative file names, and what they save under dir_.path() is found by
  // listing the current directory. Being declared first, this member is constructed before top_
  // and destroyed after the members below.
  TempDir dir_;
  // The clipboard's window in the tests.
  CppTopLevel* top_ = new CppTopLevel("clipboard");
  std::vector<std::pair<CppTopLevel*, GraphEditor*>> editors_;
  Texts boxes_;
};

TEST_F(GraphEditorFiles, ASavedDiagramLoadsBackTheSameFromItsSixElementArray) {
  GraphEditor& first = open("plant.edt");
  threeNodesTwoLinks(first);
  first.window()->graphic()->world(0, 0, 60, 60);
  first.window()->graphic()->setHorizontalScroll(0.25, 0.5, 0);
  first.window()->graphic()->setVerticalScroll(0.125, 0.5, 0);
  double scrolled[4];
  // What the graphic reports is taken as the reference, not the values passed in above, so the
  // test does not depend on how the graphic adjusts them.
  scroll(first, scrolled);
  const Texts diagram = describe(*first.iconCltn());
  // The order matters: describe runs before the save, and the file is read after the editor is
  // closed. That leaves the texts in diagram and saved as the only record of the first editor.
  ASSERT_EQ(save(first), 1);
  EXPECT_EQ(first.semantic()->isModified(), 0);
  close(first);
  const std::string saved = TempDir::read("plant.edt");

  std::ifstream in("plant.edt");
  // Reads the file without an editor, to check the stored layout itself: the icons, then the
  // rules, then four scroll values. An editor that wrote and read the same wrong layout would
  // still pass the reload further down.
  ArrayOb* stored = static_cast<ArrayOb*>(readText(in, "ArrayOb"));
  ASSERT_EQ(stored->size(), 6u);
  EXPECT_TRUE((*stored)[0]->isMemberOf(class_Dictionary));
  EXPECT_TRUE((*stored)[1]->isMemberOf(class_Semantic));
  for (int i = 2; i < 6; ++i) EXPECT_TRUE((*stored)[i]->isMemberOf(class_Float)) << i;
  EXPECT_DOUBLE_EQ(static_cast<Float*>((*stored)[2])->value(), scrolled[0]);
  stored->destroyDeep();

  GraphEditor& again = open("plant.edt");
  EXPECT_EQ(describe(*again.iconCltn()), diagram);
  double reloaded[4];
  scroll(again, reloaded);
  // Comparing as vectors is exact, with no tolerance, so the scroll values must survive the trip
  // through text without losing any digits.
  EXPECT_EQ(std::vector<double>(reloaded, reloaded + 4), std::vector<double>(scrolled, scrolled + 4));
  EXPECT_EQ(again.semantic()->isModified(), 0);
  EXPECT_TRUE(boxes_.empty());
  // The loaded icons are back on the grid and in the view.
  IconNode* c = static_cast<IconNode*>(again.iconCltn()->assocAt(String("c")));
  // Node c starts at x = 5 and is 3 wide, so it covers columns 5 to 7. Asking at column 6 shows
  // that its whole width is on the grid, not just its origin.
  EXPECT_EQ(again.board()->iconAt(6, 12), c);
  EXPECT_TRUE(again.window()->graphic()->icons()->includes(*c->compositeIcon()));
  // Saved with no edit by the editor that opened it: the same bytes.
  ASSERT_EQ(save(again), 1);
  EXPECT_EQ(TempDir::read("plant.edt"), saved);
}

// Records of icons linked into a chain would nest as deep as the chain is long, beyond what a
// read accepts; the file names the linked icons instead.
TEST_F(GraphEditorFiles, ALongChainOfLinkedNodesLoadsBack) {
  GraphEditor& first = open("chain.edt");
  constexpr int kChain = 3000;
  IconNode* previous = node(first, "n0", 0, 0);
  for (int i = 1; i < kChain; ++i) {
    // Fifty nodes to a row, two cells apart: n50 starts the second row at (0, 2), and the last
    // one, n2999, stands at (98, 118).
    IconNode* next = node(first, ("n" + std::to_string(i)).c_str(), i % 50 * 2, i / 50 * 2);
    link(first, new IconArc, ("l" + std::to_string(i)).c_str(), previous, next,
         {{previous->x() + 0.5f, previous->y() + 0.5f}, {next->x() + 0.5f, next->y() + 0.5f}});
    previous = next;
  }
  // Loading puts nodes that lie beyond the rules object's size back inside it. With the chain
  // reaching (98, 118), 200 by 200 leaves the nodes where they are, so the two descriptions can
  // match.
  first.semantic()->setDiagramWidth(200);
  first.semantic()->setDiagramHeight(200);
  const Texts diagram = describe(*first.iconCltn());
  ASSERT_EQ(save(first), 1);
  // The diagram in memory keeps its own links.
  EXPECT_EQ(describe(*first.iconCltn()), diagram);
  close(first);
  GraphEditor& again = open("chain.edt");
  const Texts loaded = describe(*again.iconCltn());
  ASSERT_EQ(loaded.size(), diagram.size());
  // Compared line by line, stopping at the first difference, so a failure prints one icon and not
  // the nearly 6000 lines of both diagrams.
  for (size_t i = 0; i < loaded.size(); ++i) ASSERT_EQ(loaded[i], diagram[i]);
  EXPECT_TRUE(boxes_.empty()) << boxes_[0];
}

// "idle" and "recv" share a home slot in the icons' table. The file listed the table slot by slot,
// the two in the order they came, and reading placed them in the order listed, the other way
// round: each open and save in a fresh editor swapped them, and the same diagram made in another
// order was saved otherwise.
TEST_F(GraphEditorFiles, AnOpenAndSaveKeepsTheBytesWhicheverOrderTheIconsCameIn) {
  // Position and comment depend on the name alone: idle goes to x = 2, recv to 9 and send to 16.
  // The order of names therefore changes just the order of insertion, and any difference in the
  // bytes comes from that.
  const auto saveMade = [this](const char* file, const std::vector<const char*>& names) {
    GraphEditor& editor = open(file);
    for (const char* name : names) {
      const int at = name[0] == 'i' ? 2 : name[0] == 'r' ? 9 : 16;
      node(editor, name, at, 3)->comment() = name[0] == 'r' ? "waits for the reply" : "";
    }
    EXPECT_EQ(save(editor), 1);
    close(editor);
    return TempDir::read(file);
  };
  const std::string saved = saveMade("first.edt", {"idle", "recv", "send"});
  EXPECT_EQ(saveMade("other.edt", {"send", "recv", "idle"}), saved);
  // Runs twice on the same file, so that a save which alters the bytes on the first or on the
  // second round trip is caught.
  for (int reopening = 1; reopening <= 2; ++reopening) {
    GraphEditor& editor = open("first.edt");
    ASSERT_EQ(save(editor), 1);
    close(editor);
    EXPECT_EQ(TempDir::read("first.edt"), saved) << "reopening " << reopening;
  }
  EXPECT_EQ(boxes_, Texts{});
}

// A node that had three links coming in and lost the last kept an empty slot at the end of its
// link array, which the file held and reading cuts back: the first save after an open wrote
// another file.
TEST_F(GraphEditorFiles, ALinkTakenAwayLeavesNoSlotThatTheNextOpenCutsBack) {
  GraphEditor& editor = open("links.edt");
  IconNode* hub = node(editor, "hub", 10, 10);
  IconArc* last = nullptr;
  for (int i = 0; i < 3; ++i) {
    IconNode* from = node(editor, ("n" + std::to_string(i)).c_str(), 2, 2 + 4 * i);
    // The three nodes stand at y = 2, 6 and 10, so the links start at y = 2.5, 6.5 and 10.5 and
    // meet at the hub's left edge, x = 10.
    last = link(editor, new IconArc, ("l" + std::to_string(i)).c_str(), from, hub,
                {{3, 2.5f + 4 * i}, {10, 10.5}});
  }
  // Given an icon, cutIcons takes that one; given nullptr, it takes the selection. The link cut
  // here is the hub's last one, because a gap at the end of the link array is the case under test.
  editor.cutIcons(last);
  ASSERT_EQ(save(editor), 1);
  close(editor);
  const std::string saved = TempDir::read("links.edt");
  GraphEditor& again = open("links.edt");
  ASSERT_EQ(save(again), 1);
  EXPECT_EQ(TempDir::read("links.edt"), saved);
  EXPECT_EQ(boxes_, Texts{});
}

TEST_F(GraphEditorFiles, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
  GraphEditor& editor = open("plant.edt", &class_UnstorableRules);
  {
    // Written after the editor was opened, so the editor does not try to load this text as a
    // diagram. It stands for an earlier save that must survive.
    std::ofstream previous("plant.edt");
    previous << "the previous version";
  }
  node(editor, "a", 1, 1);
  editor.setChanged(1);
  EXPECT_EQ(save(editor), 0);
  std::ifstream in("plant.edt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous version");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("no room left"), std::string::npos) << boxes_[0];
  // The diagram is still marked as changed, because the edits have not reached the file.
  EXPECT_EQ(editor.isChanged(), 1);
}

// What a diagram offered by the window may be; each refusal leaves the open diagram as it was
// and frees all that was read.
TEST_F(GraphEditorFiles, ARefusedDiagramChangesNothing) {
  // Gives valid scroll values 0, 1, 0, 1 in elements 2 to 5, so that a case is refused for its own
  // defect and not for a missing element.
  auto scrollValues = [](ArrayOb& a) {
    for (int i = 2; i < 6; ++i) a[i] = new Float(i == 3 || i == 5 ? 1.0 : 0.0);
  };
  // Builds a complete six-element diagram from the given parts. Each case below spoils one thing
  // in it or in what it is given, and the expected message names that thing.
  auto diagramOf = [&](std::vector<IconNode*> icons, Object* rules) {
    ArrayOb* a = new ArrayOb(6);
    Dictionary* d = new Dictionary;
    for (IconNode* icon : icons) d->add(icon);
    (*a)[0] = d;
    (*a)[1] = rules;
    scrollValues(*a);
    return a;
  };
  // Makes p and q with the link pq recorded on both sides, which by itself is consistent. Nothing
  // belongs to a diagram yet, so a case can break one relation or leave an icon out.
  auto twoLinked = [](IconNode*& from, IconNode*& to, IconArc*& l) {
    from = new IconNode;
    to = new IconNode;
    from->setName(String("p"));
    to->setName(String("q"));
    l = new IconArc;
    l->setName(String("pq"));
    l->setFromIcon(from);
    l->setToIcon(to);
    from->addToLink(l);
    to->addFromLink(l);
    OrderedCltn points;
    points.add(new FloatPoint(1, 1));
    points.add(new FloatPoint(4, 1));
    l->setPoints(points);
  };
  struct Case {
    const char* name;
    std::function<ArrayOb*()> make;
    const char* message;
  };
  const Case cases[] = {
      {"five elements",
       [] {
         ArrayOb* a = new ArrayOb(5);
         (*a)[0] = new Dictionary;
         (*a)[1] = new Semantic;
         return a;
       },
       "Bad ArrayOb in file "},
      {"rules of another kind", [&] { return diagramOf({}, new WideRules); },
       "a rules object of class WideRules, not Semantic"},
      {"icons in a list", [&] {
         ArrayOb* a = diagramOf({}, new Semantic);
         delete (*a)[0];
         (*a)[0] = new OrderedCltn;
         return a;
       }, "the icons are a OrderedCltn"},
      {"a scroll value that is no number", [&] {
         ArrayOb* a = diagramOf({}, new Semantic);
         // The array does not free an element that is overwritten, so the old value is deleted
         // first. An Integer takes its place and is refused, although it holds a number: the
         // scroll values are stored as Float.
         delete (*a)[4];
         (*a)[4] = new Integer(3);
         return a;
       }, "a scroll position that is not a number"},
      {"something else among the icons", [&] {
         ArrayOb* a = diagramOf({}, new Semantic);
         // A Dictionary may hold a plain Assoc, so the collection itself is sound. The icons stand
         // in it directly and are found by name, and an Assoc among them is no icon.
         static_cast<Dictionary*>((*a)[0])->addAssoc(new String("x"), new Integer(1));
         return a;
       }, "an element of class Assoc among the icons"},
      {"a link to a node outside", [&] {
         IconNode *p, *q;
         IconArc* l;
         // Node q is left out of the dictionary, so it can be reached just through the link.
         twoLinked(p, q, l);
         return diagramOf({p, l}, new Semantic);
       }, "a link to something outside (pq)"},
      {"a link its node does not list", [&] {
         IconNode *p, *q;
         IconArc* l;
         twoLinked(p, q, l);
         // The link still names p as its start, but p no longer lists it. The icons are all
         // present; the two directions simply disagree.
         p->removeToLink(l);
         return diagramOf({p, q, l}, new Semantic);
       }, "a link its node does not list once (pq)"},
      {"a name in place of a node", [&] {
         IconNode *p, *q;
         IconArc* l;
         twoLinked(p, q, l);
         // The link is taken off q's list and q is replaced in the link by its name before q is
         // deleted, so nothing points to the deleted node. The name then matches no icon in the
         // diagram, which is the defect wanted here.
         q->removeFromLink(l);
         l->replaceLinkEntry(q, new String("q"));
         delete q;
         return diagramOf({p, l}, new Semantic);
       }, "a name in a link that names no icon"},
      {"links longer than any diagram", [&] {
         std::vector<IconNode*> icons;
         // Each link runs from x = 1 to x = 99000, about 99,000 cells, so the 25 of them cover
         // close to 2.5 million. The number added to the names gives p0, q0, pq0 and so on, as
         // icons are kept by name in one dictionary.
         for (int i = 0; i < 25; ++i) {
           IconNode *p, *q;
           IconArc* l;
           twoLinked(p, q, l);
           for (IconNode* icon : {p, q, static_cast<IconNode*>(l)})
             icon->setName(String((std::string(icon->name()->chars()) + std::to_string(i)).c_str()));
           *static_cast<FloatPoint*>(l->points()->last()) = FloatPoint(99000, 1);
           icons.insert(icons.end(), {p, q, l});
         }
         return diagramOf(icons, new Semantic);
       }, "icons covering too many cells"},
  };
  GraphEditor& editor = open("plant.edt");
  threeNodesTwoLinks(editor);
  const Texts diagram = describe(*editor.iconCltn());
  for (const Case& c : cases) {
    std::string message;
    // True is expected although the diagram is refused: the editor has taken it over, so the test
    // must not free it. The refusal itself shows in the message.
    EXPECT_TRUE(load(editor, c.make(), message)) << c.name;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(describe(*editor.iconCltn()), diagram) << c.name;
    // isMemberOf asks for the exact class. It would fail if the WideRules object had been
    // installed, where isKindOf would let it pass.
    EXPECT_TRUE(editor.semantic()->isMemberOf(class_Semantic));
  }
}

TEST_F(GraphEditorFiles, ALoadedDiagramComesIntoTheDiagramAndTheGridGrowsToItsLinks) {
  GraphEditor& source = open("wide.edt");
  IconNode* a = node(source, "a", 1, 1);
  IconNode* b = node(source, "b", 4, 1);
  link(source, new IconArc, "ab", a, b, {{2, 1.5}, {45, 1.5}, {45, 2.5}, {4, 1.5}});
  // A node beyond the rules object's size is put back inside it.
  IconNode* far = node(source, "far", 20, 20);
  // Moves the node directly after it was added, so the saved file really holds x = 80, far beyond
  // the width of 30 set next.
  far->setPosition(FloatPoint(80, 5));
  source.semantic()->setDiagramWidth(30);
  ASSERT_EQ(save(source), 1);
  close(source);
  GraphEditor& again = open("wide.edt");
  // The link's path reaches x = 45, and columns 0 to 45 make 46. The rules object and the visible
  // world must grow along with the grid.
  EXPECT_EQ(again.board()->width(), 46);
  EXPECT_EQ(again.semantic()->diagramWidth(), 46);
  EXPECT_DOUBLE_EQ(again.window()->graphic()->world().width(), 46);
  IconNode* moved = static_cast<IconNode*>(again.iconCltn()->assocAt(String("far")));
  // The node is put back by the saved width of 30, not by the grown 46. One cell wide at x = 28,
  // it leaves column 29, the last of the 30, free.
  EXPECT_EQ(moved->x(), 28);
}

std::string clipboardText(CppTopLevel& top) { return top.getClipboardText().chars(); }

// Turns the library's nil into nullptr, so that callers can test the result as an ordinary
// pointer.
IconNode* named(GraphEditor& editor, const char* name) {
  Object* found = editor.iconCltn()->assocAt(String(name));
  return found == nil ? nullptr : static_cast<IconNode*>(found);
}

// Gives the stored text form of an object, which the clipboard tests hand to the clipboard as if
// an editor had put it there.
std::string stored(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

TEST_F(GraphEditorFiles, ACutNodeComesBackWithItsLinkAndAnotherDiagramDropsTheLink) {
  GraphEditor& editor = open("one.edt");
  IconNode* a = node(editor, "a", 2, 3);
  IconNode* b = node(editor, "b", 9, 3);
  link(editor, new IconArc, "ab", a, b, {{3, 3.5}, {9, 3.5}});
  // Cutting a node takes its links along, so b and ab go together and a alone is left.
  editor.cutIcons(b);
  EXPECT_EQ(editor.iconCltn()->size(), 1u);
  EXPECT_EQ(slotsOf(a->toIcons()), "");
  // On the clipboard the node left behind is its name.
  EXPECT_NE(clipboardText(*top_).find("\"a\""), std::string::npos);

  editor.pasteIcons();
  IconNode* pasted = named(editor, "b");
  IconArc* ab = static_cast<IconArc*>(named(editor, "ab"));
  ASSERT_TRUE(pasted && ab);
  // The link comes back attached to the very node that stayed in the diagram, found by the name in
  // the clipboard text, and not to a copy of it.
  EXPECT_EQ(ab->fromIcon(), a);
  EXPECT_EQ(ab->toIcon(), pasted);
  EXPECT_EQ(slotsOf(a->toIcons()), "ab,");
  EXPECT_EQ(slotsOf(pasted->fromIcons()), "ab,");
  EXPECT_GT(ab->geoIcon()->size(), 0u);
  EXPECT_EQ(editor.selection().size(), 2u);
  EXPECT_EQ(editor.board()->iconAt(9, 3), pasted);

  GraphEditor& other = open("two.edt");
  // The clipboard still holds the cut after the first paste. This diagram has no node a, so the
  // link is dropped and b arrives with its list of incoming links empty.
  other.pasteIcons();
  ASSERT_EQ(other.iconCltn()->size(), 1u);
  EXPECT_EQ(slotsOf(named(other, "b")->fromIcons()), "");
  EXPECT_TRUE(boxes_.empty()) << boxes_[0];
}

TEST_F(GraphEditorFiles, EachPasteGetsNamesOfItsOwn) {
  GraphEditor& editor = open("one.edt");
  IconNode* a = node(editor, "7", 2, 3);
  IconNode* b = node(editor, "8", 9, 3);
  link(editor, new IconArc, "9", a, b, {{3, 3.5}, {9, 3.5}});
  editor.selection().add(a);
  editor.selection().add(b);
  editor.selection().add(named(editor, "9"));
  editor.cutIcons(nullptr);
  EXPECT_EQ(editor.iconCltn()->size(), 0u);
  // The cut emptied the diagram, so the first paste can take the names 7, 8 and 9 again. The
  // second paste finds them in use and has to choose others.
  editor.pasteIcons();
  editor.pasteIcons();
  ASSERT_EQ(editor.iconCltn()->size(), 6u);
  // The second copies are linked among themselves.
  const Texts lines = describe(*editor.iconCltn());
  // Just the first copy of node 8 may have link 9 as its sole incoming link. If the second link
  // had also been hung on that node, the count would be 0; if it had kept the name 9, the count
  // would be 2.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" in 9, ") != std::string::npos; }), 1);
  EXPECT_EQ(editor.selection().size(), 3u);
}

TEST_F(GraphEditorFiles, TheClipboardsKindTagIsDroppedAndTheSeparatorInsideANameKept) {
  GraphEditor& editor = open("one.edt");
  // The name contains the same characters that set the kind tag apart in the clipboard text, so
  // splitting at any occurrence would damage the icon's record.
  node(editor, "x#@$#y", 2, 3);
  editor.cutIcons(named(editor, "x#@$#y"));
  editor.pasteIcons();
  EXPECT_NE(named(editor, "x#@$#y"), nullptr);

  OrderedCltn icons;
  IconNode* tagged = new IconNode;
  tagged->setName(String("tagged"));
  icons.add(tagged);
  // The second argument adds a kind tag to the text, which pasting has to remove before it reads
  // the icons. The text is complete by then, so the icon can be deleted right after.
  top_->putClipboardText(String(stored(icons).c_str()), String("Icons"));
  icons.deleteContents();
  editor.pasteIcons();
  EXPECT_NE(named(editor, "tagged"), nullptr);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(GraphEditorFiles, ACutTooBigForTheClipboardRemovesNothing) {
  GraphEditor& editor = open("one.edt");
  for (int i = 0; i < 400; ++i) {
    IconNode* n = node(editor, std::to_string(1000 + i).c_str(), i % 20 * 2, i / 20 * 2);
    // The comment is 69 characters long, so 400 of them come to 27,600 characters before any
    // names, positions or other fields are counted.
    n->comment() = "a comment long enough to make the diagram too large for the clipboard";
    editor.selection().add(n);
  }
  top_->putClipboardText(String("before"));
  editor.cutIcons(nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("do not fit on the clipboard"), std::string::npos) << boxes_[0];
  EXPECT_EQ(editor.iconCltn()->size(), 400u);
  EXPECT_EQ(editor.selection().size(), 400u);
  // The size has to be settled before anything is changed: the earlier clipboard text, the icons,
  // the selection and the held cut all stay as they were.
  EXPECT_EQ(clipboardText(*top_), "before");
  EXPECT_EQ(editor.heldCut().size(), 0u);
}

TEST_F(GraphEditorFiles, ANodeRefusedForPlacementTakesItsPastedLinksAlong) {
  GraphEditor& source = open("one.edt");
  IconNode* fixed = node(source, "fixed", 2, 3);
  IconNode* free = node(source, "free", 9, 3);
  // A node that cannot move has to go back to (2, 3), where the other diagram has its blocker. The
  // movable node finds (9, 3) free, so one paste holds both a refused and an accepted node.
  fixed->setCanMove(0);
  link(source, new IconArc, "link", fixed, free, {{3, 3.5}, {9, 3.5}});
  for (IconNode* icon : iconsIn(*source.iconCltn())) source.selection().add(icon);
  source.cutIcons(nullptr);

  GraphEditor& target = open("two.edt");
  node(target, "blocker", 2, 3);
  target.pasteIcons();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Cannot paste, IconNode cannot place over another IconNode");
  IconNode* pasted = named(target, "free");
  ASSERT_NE(pasted, nullptr);
  // These are the blocker and the node free. The link lost one of its ends with the refused node,
  // so it must be neither in the diagram nor on the list of free.
  EXPECT_EQ(target.iconCltn()->size(), 2u);
  EXPECT_EQ(slotsOf(pasted->fromIcons()) + slotsOf(pasted->toIcons()), "");
}

TEST_F(GraphEditorFiles, HostileClipboardTextsPasteNothing) {
  IconNode* p = new IconNode;
  IconNode* q = new IconNode;
  IconArc* l = new IconArc;
  p->setName(String("p"));
  q->setName(String("q"));
  l->setName(String("l"));
  l->setFromIcon(p);
  l->setToIcon(q);
  p->addToLink(l);
  q->addFromLink(l);
  OrderedCltn points;
  points.add(new FloatPoint(1, 1));
  points.add(new FloatPoint(4, 1));
  l->setPoints(points);
  OrderedCltn linkAlone, twice, withInteger;
  linkAlone.add(l);
  twice.add(p);
  twice.add(p);
  withInteger.add(new Integer(4));
  String text("not icons");
  // In order: no text, a record that breaks off, an object that is no collection, a link without
  // its nodes, one node listed twice, and an element that is no icon. The array holds text, so the
  // objects behind it can be deleted below.
  const std::string texts[] = {"", "<OrderedCltn>16 1 <IconNode>", stored(text), stored(linkAlone), stored(twice),
                               stored(withInteger)};
  withInteger.deleteContents();
  // The nodes let go of the link before it is deleted, so neither is left listing a link that no
  // longer exists.
  p->removeAllLinks();
  q->removeAllLinks();
  delete l;
  delete p;
  delete q;

  GraphEditor& editor = open("one.edt");
  threeNodesTwoLinks(editor);
  const Texts diagram = describe(*editor.iconCltn());
  // The user sees the same short box whatever the text was; the exact reason goes to the error
  // stream, which is captured here to be checked after the loop.
  editortest::ErrorStreamCapture errors;
  for (const std::string& t : texts) {
    boxes_.clear();
    top_->putClipboardText(String(t.c_str()));
    editor.pasteIcons();
    EXPECT_EQ(boxes_, Texts{"No icons to paste"}) << t;
    EXPECT_EQ(describe(*editor.iconCltn()), diagram) << t;
  }
  EXPECT_NE(errors.text().find("Bad object pasted OrderedCltn: a link to something outside (l)"), std::string::npos)
      << errors.text();
}

// File names and node names of any text: Save As and Open through the File menu write the file
// under the name's own bytes, and the diagram, its window title and its edit lock keep them.
class GraphEditorTextNames : public GraphEditorFiles, public ::testing::WithParamInterface<texttest::TextSample> {
 protected:
  void SetUp() override {
    GraphEditorFiles::SetUp();
    platform::setFileDialogResponder([this](const OPENFILENAMEA&) { return chosen_; });
  }
  void TearDown() override {
    // Undone in reverse order of SetUp. This responder also holds a pointer to the fixture and
    // must not outlive it.
    platform::setFileDialogResponder(nullptr);
    GraphEditorFiles::TearDown();
  }
  // Picks a File menu item as the window would report it. The number passed is one more than the
  // item's index.
  static void choose(GraphEditor& editor, const char* item) {
    PulldownMenu* menu = editor.window()->fileMenu()->menu();
    String text(item);
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&text) + 1)));
  }
  // Names starting with a dot are skipped, which covers the entries "." and "..". readdir gives no
  // particular order, so the result is sorted for comparison.
  static Texts filesHere() {
    Texts names;
    DIR* dir = opendir(".");
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string title(const CppTopLevel* top) {
    char text[256] = {};
    GetWindowTextA(top->getHWnd(), text, sizeof text);
    return text;
  }

  std::optional<std::string> chosen_;
};

TEST_P(GraphEditorTextNames, SaveAsAndOpenKeepTheBytesOfTheNames) {
  const std::string& text = GetParam().text;
  const std::string file = text + ".edt";
  GraphEditor& first = open("start.edt");
  node(first, text.c_str(), 2, 3);
  // The second name has the sample text after a plain prefix, so the text is tried both as a whole
  // name and as part of one.
  node(first, ("b " + text).c_str(), 9, 3);
  const Texts diagram = describe(*first.iconCltn());
  chosen_ = dir_.path() + "/" + file;
  choose(first, "Save As...");
  // The lock file appears beside the saved diagram. A sample text may sort before or after its
  // name, so the expected list is sorted too. No start.edt is expected, as nothing was saved under
  // that name.
  Texts saved{file, "editfile.qor"};
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(filesHere(), saved);
  EXPECT_NE(title(editors_.back().first).find(text), std::string::npos) << title(editors_.back().first);
  // The lock holds the name: a second editor may not have the file.
  EXPECT_NE(std::string(registerEditedFile(String(file.c_str())).chars()), "");
  close(first);
  // The lock held that name alone: taking it out leaves no lock file.
  unregisterEditedFile(String(file.c_str()));
  EXPECT_EQ(filesHere(), Texts{file});

  GraphEditor& again = open("other.edt");
  choose(again, "Open...");
  EXPECT_EQ(describe(*again.iconCltn()), diagram);
  EXPECT_EQ(std::string(again.window()->fileName().chars()), *chosen_);
  EXPECT_EQ(boxes_, Texts{});
}

// A picture for the record, in QOR_SCREENSHOT_DIR (else the current directory): nodes and a link
// label of every sample text, under a title of a UTF-8 file name.
TEST_F(GraphEditorTextNames, PictureOfADiagramWithTextsOfEveryKind) {
  // This runs once and without a parameter, so GetParam() must not be called here; the samples are
  // walked in the loop.
  GraphEditor& editor = open("start.edt");
  int y = 2;
  std::vector<IconNode*> nodes;
  for (const texttest::TextSample& sample : texttest::textSamples()) {
    nodes.push_back(node(editor, sample.name, 2, y, 6));
    // As the Modify dialog sets a node's label.
    OrderedCltn labels, values;
    labels.add(new String("Icon label"));
    values.add(new String(sample.text.c_str()));
    nodes.back()->setParameters(labels, values);
    y += 4;
  }
  ClassArc* arc = new ClassArc;
  arc->addLabel(String("\xE2\x86\x92 \xC3\xA9t\xC3\xA0t \xE2\x82\xAC"));
  // The nodes are 6 wide from x = 2, so x = 5 is their middle. The link drops from y = 3 to the
  // top of the second node at y = 6, and needs at least two samples.
  link(editor, arc, "l", nodes[0], nodes[1], {{5, 3}, {5, 6}});
  chosen_ = dir_.path() + "/\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9t\xC3\xA9 \xE2\x82\xAC.edt";
  choose(editor, "Save As...");
  CppTopLevel* top = editors_.back().first;
  top->show();
  wintest::resizeWindow(top->getHWnd(), 640, 480);
  // Lets the pending resize and paint messages run before the picture is taken.
  wintest::runUntilIdle();
  EXPECT_NE(title(top).find("\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9t\xC3\xA9 \xE2\x82\xAC.edt"), std::string::npos);
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string png = std::string(dir ? dir : ".") + "/graph_editor_utf8_names.png";
  ASSERT_TRUE(wintest::writeWindowPng(top->getHWnd(), png.c_str()));
  std::printf("UTF-8 diagram picture: %s\n", png.c_str());
}

// The sample names become part of the test names, so they must be unique and consist of letters,
// digits and underscores, as the test framework requires.
INSTANTIATE_TEST_SUITE_P(Samples, GraphEditorTextNames, ::testing::ValuesIn(texttest::textSamples()),
                         [](const ::testing::TestParamInfo<texttest::TextSample>& info) { return info.param.name; });

}  // namespace
