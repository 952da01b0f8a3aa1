// Seeds of the diagram reader fuzz target: nodes, links, labelled links, rules objects and metadata
// in both stored forms, a small diagram whose links restore their ends, diagram files and clipboard
// texts, and crafted records of older and hostile layouts.
#include "tests/editor/fuzz/diagram_seeds.h"

#include <sstream>
#include <string>

#include "editor/chessbrd.h"
#include "editor/classarc.h"
#include "editor/diagcheck.h"
#include "editor/iconarc.h"
#include "editor/iconmdat.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawstr.h"
#include "zun/arrayob.h"
#include "zun/dictionary.h"
#include "zun/float.h"
#include "zun/iterator.h"
#include "zun/qorexcep.h"
#include "zun/storetext.h"

namespace {

// Makes the starting inputs for the reader and puts an object that was read through what an editor
// would do with it. The seed helpers append to one vector: live objects are stored through
// addBothForms, while crafted patterns go in as text only. On the reading side, exerciseRead hands
// a whole diagram to exerciseDiagram once the editor's checks accept it, then hands single nodes
// to exerciseNode. The two treat errors differently: a QorException passes out of exerciseDiagram,
// but exerciseNode catches and deletes it.
constexpr char kTextForm = '0';

void addLiveObjects(std::vector<FuzzSeed>& seeds) {
  // Each class is found by name and stored just as create() leaves it, so the seeds include
  // objects with no members set.
  for (const char* name : {"IconNode", "IconArc", "ClassArc", "Semantic", "IconMetaData"}) {
    Object* ob = findClass(name)->create();
    addBothForms(seeds, std::string("default-") + name, *ob);
    delete ob;
  }
  OrderedCltn diagram;
  IconNode* from = new IconNode;
  IconNode* to = new IconNode;
  IconArc* link = new IconArc;
  from->setName(String("from"));
  to->setName(String("to"));
  from->width(2);
  from->canScale(1);
  from->comment() = "a comment";
  from->commentIcon()->add(new DrawString(String("c"), 0, 0, 1));
  link->setFromIcon(from);
  link->setToIcon(to);
  // The tie is entered on both sides: the link holds its two ends, and each node lists the link.
  // Storing the diagram therefore meets the same objects by several paths.
  from->addToLink(link);
  to->addFromLink(link);
  OrderedCltn points;
  // The path has a corner: from (1.5, 0.5) to (1.5, 3.5), then across to (4.5, 3.5).
  points.add(new FloatPoint(1.5, 0.5));
  points.add(new FloatPoint(1.5, 3.5));
  points.add(new FloatPoint(4.5, 3.5));
  link->setPoints(points);
  diagram.add(from);
  diagram.add(link);
  diagram.add(to);
  addBothForms(seeds, "diagram", diagram);
  ClassArc labelled;
  labelled.addLabel(String("generic"));
  labelled.addLabel(String("a label line"));
  OrderedCltn labelledPoints;
  labelledPoints.add(new FloatPoint(0.5, 0.5));
  labelledPoints.add(new FloatPoint(6.5, 2.5));
  labelled.setPoints(labelledPoints);
  addBothForms(seeds, "labelled-link", labelled);
  Semantic rules;
  rules.setDiagramWidth(120);
  addBothForms(seeds, "rules-wide", rules);
  // The nodes and the link point at each other, so the nodes drop their links before
  // deleteContents deletes all three.
  from->removeAllLinks();
  to->removeAllLinks();
  IconNode::deleteMembers(from->commentIcon());
  diagram.deleteContents();
}

// Diagram files and clipboard texts: the stored six-element array, whose link slots name the
// linked icons, an array of older files that holds the icons themselves, icons cut to the
// clipboard naming a node left behind, and diagrams the load refuses.
void addDiagramFiles(std::vector<FuzzSeed>& seeds) {
  IconNode* from = new IconNode;
  IconNode* to = new IconNode;
  IconArc* link = new IconArc;
  from->setName(String("from"));
  to->setName(String("to"));
  to->setPosition(FloatPoint(4, 3));
  link->setName(String("link"));
  link->setFromIcon(from);
  link->setToIcon(to);
  from->addToLink(link);
  to->addFromLink(link);
  OrderedCltn points;
  points.add(new FloatPoint(1, 0.5));
  points.add(new FloatPoint(4.5, 3));
  link->setPoints(points);
  Dictionary* icons = new Dictionary;
  // A link is itself an IconNode, so it lies in the same dictionary as the nodes it joins.
  for (IconNode* icon : {from, to, static_cast<IconNode*>(link)}) icons->add(icon);
  ArrayOb* diagram = new ArrayOb(6);
  (*diagram)[0] = icons;
  (*diagram)[1] = new Semantic;
  // Slots 2 to 5 get 0, 1, 0, 1.
  for (int i = 2; i < 6; ++i) (*diagram)[i] = new Float(i % 2 ? 1.0 : 0.0);
  addBothForms(seeds, "file-with-icons", *diagram);
  String fromName("from"), toName("to"), linkName("link");
  // Swaps each pointer between node and link for a name, giving the layout whose link slots hold
  // strings. These strings are locals, so every swap must be undone before destroyDeep runs below.
  from->replaceLinkEntry(link, &linkName);
  to->replaceLinkEntry(link, &linkName);
  link->replaceLinkEntry(from, &fromName);
  link->replaceLinkEntry(to, &toName);
  addBothForms(seeds, "file-with-names", *diagram);
  ArrayOb five(5);
  // The array of five borrows the elements of diagram; its slots are set to nil after storing, so
  // that diagram alone still holds them when it is destroyed.
  for (int i = 0; i < 5; ++i) five[i] = (*diagram)[i];
  addBothForms(seeds, "file-five-elements", five);
  for (int i = 0; i < 5; ++i) five[i] = nil;
  OrderedCltn cut;
  cut.add(to);
  cut.add(link);
  // Only the tie between to and link becomes a pointer again. The link still names from by string,
  // and from is not in the cut.
  to->replaceLinkEntry(&linkName, link);
  link->replaceLinkEntry(&toName, to);
  addBothForms(seeds, "clipboard-cut-naming-a-node", cut);
  // The last tie is restored too, so the cut now reaches from by pointer though it is no member of
  // it. No slot refers to the local names any more.
  link->replaceLinkEntry(&fromName, from);
  from->replaceLinkEntry(&linkName, link);
  addBothForms(seeds, "clipboard-link-to-a-node-outside", cut);
  diagram->destroyDeep();
}

// Records no live node writes: "refused-" ones must end in a read error, the others read.
void addCraftedRecords(std::vector<FuzzSeed>& seeds) {
  // A String record gives the text's length and then that length plus one: 2 3 for n1, 0 1 for an
  // empty text.
  const std::string name = "<String>2 3 \"n1\"}";
  // The two link arrays of a node, two slots each, where @0 stands for no object. Other @ numbers
  // refer back to objects in the order they began: in a node record @1 is the node, @2 its name
  // and @3 its first array.
  const std::string arrays = "<ArrayOb>2@0 @0 }<ArrayOb>2@0 @0 }";
  // The tail of a node record. Its first @0 is the comment drawing's slot, which one pattern cuts
  // at to put a group there. Link patterns drop the closing brace instead, add their points and
  // texts, and close the record themselves.
  const std::string rest = "<String>1 2 \"t\"} 0 0 1 1  1 <String>0 1 \"\"}<String>0 1 \"\"}@0  0 0 1\n 1  1 }";
  const std::string simple = "0 0 <CppGC>3 0 0 1 0 0 1 <Symbol><String>5 6 \"black\"}}<Symbol><String>5 6 "
                             "\"white\"}}<Symbol><String>0 1 \"\"}}}<String>0 1 \"\"}";
  // Back references make the shared cases. In refused-link-points-twice the link is 1, its name 2,
  // the arrays 3 and 4, the three strings of the tail 5 to 7, the collection 8 and its first point
  // 9, so @9 lists that point again. In refused-labelled-link-text-shared, @2 makes the link's own
  // name one of its label lines.
  const struct {
    const char* name;
    std::string pattern;
  } crafted[] = {
      {"crafted-node-whole-label",
       "<IconNode>" + name + "@0 @0 <DrawString>" + simple + "3 1.8 <String>3 4 \"old\"}} 5  6 " +
           "<String>0 1 \"\"}<String>0 1 \"\"}@0  0.5 -0.5 1\n 1  0 }"},
      {"crafted-node-without-sizes", "<IconNode>" + name + arrays + "<String>4 5 \"text\"} 0.25 1.5 2 7  8 " +
                                         "<String>0 1 \"\"}<String>0 1 \"\"}@0  0 0 1\n 1  1 }"},
      {"crafted-node-stored-comment-group",
       "<IconNode>" + name + "@0 @0 @0  2 1 0.1 0 0 " + rest.substr(0, rest.find("@0")) +
           "<CompositeIcon>4 -1 <OrderedCltn>16 1 <DrawString>" + simple + "3 1.8 <String>1 2 \"c\"}}}}\n 1  1 }"},
      {"refused-node-only-to-links", "<IconNode>" + name + "@0 <ArrayOb>2@0 @0 }@0  1 1 0.1 0 0 " + rest},
      {"refused-node-huge-size", "<IconNode>" + name + arrays + "@0  1e30 1 0.1 0 0 " + rest},
      {"refused-node-array-twice", "<IconNode>" + name + "<ArrayOb>2@0 @0 }@3 @0  1 1 0.1 0 0 " + rest},
      {"crafted-node-holding-itself", "<IconNode>" + name + "<ArrayOb>2@1 @0 }<ArrayOb>2@0 @0 }@0  1 1 0.1 0 0 " + rest},
      {"refused-link-points-twice", "<IconArc>" + name + arrays + "@0  1 1 0.1 0 0 " + rest.substr(0, rest.size() - 1) +
                                        "<OrderedCltn>16 2 <FloatPoint>1 2 }@9 }}"},
      {"crafted-labelled-link", "<ClassArc>" + name + arrays + "@0  1 1 0.1 0 0 " + rest.substr(0, rest.size() - 1) +
                                    "<OrderedCltn>16 2 <FloatPoint>1 2 }<FloatPoint>3 4 }}" +
                                    "<OrderedCltn>16 2 <String>2 3 \"ab\"}<String>0 1 \"\"}}}"},
      {"refused-labelled-link-text-not-a-string",
       "<ClassArc>" + name + arrays + "@0  1 1 0.1 0 0 " + rest.substr(0, rest.size() - 1) +
           "<OrderedCltn>16 2 <FloatPoint>1 2 }<FloatPoint>3 4 }}<OrderedCltn>16 1 <FloatPoint>5 6 }}}"},
      {"refused-labelled-link-text-shared",
       "<ClassArc>" + name + arrays + "@0  1 1 0.1 0 0 " + rest.substr(0, rest.size() - 1) +
           "<OrderedCltn>16 2 <FloatPoint>1 2 }<FloatPoint>3 4 }}<OrderedCltn>16 2 <String>1 2 \"x\"}@2 }}"},
      {"refused-labelled-link-without-texts",
       "<ClassArc>" + name + arrays + "@0  1 1 0.1 0 0 " + rest.substr(0, rest.size() - 1) +
           "<OrderedCltn>16 2 <FloatPoint>1 2 }<FloatPoint>3 4 }}@0 }"},
      {"crafted-rules-large", "<Semantic> 5000  4000 }"},
      {"refused-rules-zero-width", "<Semantic> 0  30 }"},
      {"refused-rules-huge-height", "<Semantic> 30  99999999999 }"},
      {"refused-rules-one-size", "<Semantic> 30 }"},
      {"refused-link-without-points", "<IconArc>" + name + arrays + "@0  1 1 0.1 0 0 " +
                                          rest.substr(0, rest.size() - 1) + "@0 }"},
  };
  // The leading character is the byte by which the target chooses the form.
  for (const auto& c : crafted) seeds.push_back({c.name, kTextForm + records(c.pattern)});
}

// Building and storing have separate try blocks, so a node that cannot be drawn is still asked for
// its links and stored. Exceptions are thrown as pointers, and the catcher deletes them.
void exerciseNode(IconNode& node) {
  try {
    node.buildIcon();
    node.clearIcon();
  } catch (QorException* e) {
    delete e;
  }
  try {
    OrderedCltn from, to;
    node.fromLinks(from);
    node.toLinks(to);
    std::ostringstream out;
    storeObject(out, node);
  } catch (QorException* e) {
    delete e;
  }
}

// A diagram the checks accept builds, and its icons take their places on a grid; in a file, every
// link has its nodes.
void exerciseDiagram(Collection& icons, bool fromFile) {
  // Nothing is caught in this function: the checks have accepted the diagram, so an error from
  // here on is not an answer to be swallowed.
  ChessBoard board(30, 30);
  Iterator it(icons);
  while (Object* ob = it.next()) {
    IconNode& icon = *static_cast<IconNode*>(ob);
    icon.buildIcon();
    // The results are not used; asking for the ends is the test. Clipboard icons skip it, since a
    // cut link may only name a node left behind.
    if (fromFile && icon.isKindOf(class_IconArc)) {
      static_cast<IconArc&>(icon).fromIcon();
      static_cast<IconArc&>(icon).toIcon();
    }
    board.add(&icon);
  }
  // The board lets go of the icons before their drawings are cleared, in a second pass with a
  // fresh iterator.
  board.clear();
  Iterator clear(icons);
  while (Object* ob = clear.next()) static_cast<IconNode*>(ob)->clearIcon();
}

}  // namespace

// The fuzz target and the program that writes the seed folder both take their seeds from here.
std::vector<FuzzSeed> diagramSeeds() {
  std::vector<FuzzSeed> seeds;
  addLiveObjects(seeds);
  addDiagramFiles(seeds);
  addCraftedRecords(seeds);
  return seeds;
}

void exerciseRead(Object* ob) {
  // What a diagram editor would take from a file or the clipboard.
  if (ob->isMemberOf(class_ArrayOb)) {
    // An empty error text means accepted. Only then is element 0 cast to a Collection, so the cast
    // relies on the check having run first.
    if (diagramFileError(*static_cast<ArrayOb*>(ob), class_Semantic).length() == 0)
      exerciseDiagram(*static_cast<Collection*>((*static_cast<ArrayOb*>(ob))[0]), true);
  } else if (ob->isMemberOf(class_OrderedCltn)) {
    if (diagramIconsError(*static_cast<OrderedCltn*>(ob), 1).length() == 0)
      exerciseDiagram(*static_cast<Collection*>(ob), false);
  }
  // Reached whether or not the checks accepted the diagram, so icons of a refused clipboard text
  // are still exercised one by one. Links pass this test as well as nodes.
  if (ob->isKindOf(class_IconNode)) {
    exerciseNode(*static_cast<IconNode*>(ob));
  } else if (ob->isKindOf(class_Collection)) {
    // Looks one level deep only: the icons of a diagram file lie in the dictionary at element 0,
    // which is no IconNode, so this loop does not reach them.
    Iterator it(*static_cast<Collection*>(ob));
    while (Object* element = it.next())
      if (element->isKindOf(class_IconNode)) exerciseNode(*static_cast<IconNode*>(element));
  }
}
