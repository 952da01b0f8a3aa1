// Diagram nodes: a new node, its footprint and drawing, its link slots, the stored text form with
// its older layouts, hostile stored texts, link entry and exit points, and category values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "editor/iconarc.h"
#include "editor/iconmdat.h"
#include "editor_support.h"
#include "kelvarin/compicon.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawstr.h"
#include "zun/point.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/symbol.h"

using namespace editortest;

namespace {

// The text form of the object, in the same notation as the records written by hand in the tests
// below.
std::string stored(const Object& ob) {
  std::ostringstream out;
  ob.storeText(out);
  return out.str();
}

// The caller owns the object that is read and must know its class before casting it. Malformed
// text raises an error instead of returning.
Object* readBack(const std::string& text) {
  std::istringstream in(text);
  return readText(in, "");
}

// The opening of a record of a class met for the first time in a stored graph.
std::string opening(const Class& cls) {
  // The signature is asked of the class and not written out, so the records composed below agree
  // with the class as it is built. Later records of a class already met use "#" and its number
  // instead of this opening.
  return ":" + std::string(cls.name()) + "." + std::to_string(cls.signature()) + "{";
}

// Keeps the order of the collection, so a comparison checks the sequence of the footprint cells as
// well as their positions.
std::string cells(const OrderedCltn& footprint) {
  std::string all;
  for (unsigned i = 0; i < footprint.size(); ++i) {
    const Point& p = *static_cast<Point*>(footprint.atIndex(static_cast<int>(i)));
    all += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
  }
  return all;
}

struct LabelState {
  std::string text;
  double x, baseline, width;
};

// The label is positioned by its baseline but reports the y of its box, so the height is added
// back. A label set with setText(text, 0.5, 1.25, 1.5) then shows the 1.25 it was given.
LabelState labelOf(IconNode& n) {
  const DrawString& l = *n.label();
  return {l.text().chars(), l.x(), l.y() + l.height(), l.width()};
}

}  // namespace

TEST(IconNode, NewNodeDefaults) {
  IconNode node;
  char address[32];
  // An unnamed node is named after its own address, printed as a signed decimal. Two nodes alive
  // at the same time therefore have different default names.
  std::snprintf(address, sizeof address, "%ld", reinterpret_cast<long>(&node));
  EXPECT_STREQ(node.name()->chars(), address);
  EXPECT_EQ(node.width(), 1.0);
  EXPECT_EQ(node.height(), 1.0);
  EXPECT_FLOAT_EQ(node.fontSize(), 0.1);
  EXPECT_EQ(node.canDelete(), 1);
  EXPECT_EQ(node.canMove(), 1);
  EXPECT_EQ(node.canScale(), 0);
  EXPECT_EQ(node.canScaleFont(), 0);
  ASSERT_EQ(node.metaData().size(), 1u);
  IconMetaData& md = *static_cast<IconMetaData*>(node.metaData().first());
  EXPECT_EQ(md.size(), 3u);
  // The fields refer to the live node: COMMENT to its comment string, and both link fields to the
  // node itself, which works out the links when asked.
  EXPECT_EQ(md.field("COMMENT")->value(0), &node.comment());
  EXPECT_EQ(md.field("FROMLINKS")->value(0), &node);
  EXPECT_EQ(md.field("TOLINKS")->value(0), &node);
  // This counts slots, not links. A new node has two empty slots for entering links.
  EXPECT_EQ(node.fromIcons().size(), 2u);
  // Sizes change only for positive arguments; the answer is the value held before.
  EXPECT_EQ(node.width(0), 1.0);
  EXPECT_EQ(node.width(-1), 1.0);
  // A setter answers the value held before, so this still reports 1.0 and the new 2.5 shows only
  // in the next call. The canScale flag behaves the same way.
  EXPECT_EQ(node.width(2.5), 1.0);
  EXPECT_EQ(node.width(), 2.5);
  EXPECT_EQ(node.canScale(1), 0);
  EXPECT_EQ(node.canScale(), 1);
}

TEST(IconNode, BuildAndClearTheIcon) {
  IconNode node;
  node.width(2.4);
  node.height(1.5);
  node.buildIcon();
  // The footprint is made of whole cells, with sizes taken to the nearest number: a width of 2.4
  // gives columns 0 and 1, and a height of 1.5 gives rows 0 and 1. Cells are listed column by
  // column.
  EXPECT_EQ(cells(*node.geoIcon()), "(0,0)(0,1)(1,0)(1,1)");
  EXPECT_EQ(node.compositeIcon()->size(), 3u);  // rectangle, label, comment group
  EXPECT_STREQ(node.label()->text().chars(), "icon");
  node.clearIcon();
  EXPECT_EQ(node.geoIcon()->size(), 0u);
  EXPECT_EQ(node.compositeIcon()->size(), 0u);
}

TEST(IconNode, LinkSlotsAndTheirStoredForm) {
  IconNode node;
  IconArc a, b, c;
  node.addFromLink(&a);
  node.addFromLink(&b);
  node.addFromLink(&c);
  // The third link finds both original slots taken, so the array has grown to four and one slot is
  // empty.
  EXPECT_EQ(node.fromIcons().size(), 4u);
  // Removing a link empties its slot. Code that walks fromIcons() must expect nil entries, while
  // fromLinks collects just the links that are there, here b alone.
  node.removeFromLink(&a);
  node.removeFromLink(&c);
  OrderedCltn links;
  EXPECT_EQ(node.fromLinks(links).size(), 1u);
  // fromLinks appends to the caller's collection and insists that it is empty. The list still
  // holds b from the call above, so a second use of it raises an error.
  EXPECT_TRUE(mentions(raisedBy([&] { node.fromLinks(links); }), "cltn.size() == 0"));
  // getIconFieldValue answers one list, refilled at every call.
  Object* first = node.getIconFieldValue("FROMLINKS");
  node.addFromLink(&a);
  EXPECT_EQ(node.getIconFieldValue("FROMLINKS"), first);
  // The pointer obtained earlier now shows b and the newly added a. A caller that needs the old
  // contents has to copy them before asking again.
  EXPECT_EQ(first->size(), 2u);
  // The arcs were declared after the node and are destroyed before it, so the node has to let go
  // of them here.
  node.removeAllLinks();
}

// Each stored form read back: the text form, and the binary one through a temporary file.
Object* roundTrip(const Object& ob, bool binary) {
  if (!binary) return readBack(stored(ob));
  char path[] = "/tmp/iconnodeXXXXXX";
  // mkstemp writes the chosen name over the X characters, which is why path is a writable array
  // and not a pointer to a literal.
  int fd = mkstemp(path);
  // An ASSERT would not compile here, because it returns without a value and this function returns
  // a pointer.
  EXPECT_GE(fd, 0);
  storeBinary(&fd, ob);
  // Writing left the file position at the end, so reading must start by going back to the
  // beginning.
  lseek(fd, 0, SEEK_SET);
  Object* back = readBinary(&fd, "");
  close(fd);
  unlink(path);
  return back;
}

// The settings differ from those of a new node, for example canDelete is 0 where the default is 1.
// A value lost on the way would come back as its default and be noticed.
TEST(IconNode, RoundTripsKeepWhatIsStored) {
  IconNode node;
  node.setName(String("start"));
  node.width(2);
  node.height(3);
  node.fontSize(0.25);
  node.canScale(1);
  node.canScaleFont(1);
  node.setCanDelete(0);
  node.setCanMove(0);
  node.label()->setText(String("Start"), 0.5, 1.25, 1.5);
  node.setX(7);
  node.setY(9);
  node.comment() = "a comment";
  node.auxText() = "aux";
  node.commentIcon()->moveTo(1.5, -2);
  // The group's position survives storing but its contents do not: this "c" comes back as a single
  // empty text. The members of both groups are released by hand with deleteMembers.
  node.commentIcon()->add(new DrawString(String("c"), 0, 0, 1));

  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::unique_ptr<IconNode> back(static_cast<IconNode*>(roundTrip(node, binary)));
    EXPECT_STREQ(back->name()->chars(), "start");
    EXPECT_EQ(back->width(), 2);
    EXPECT_EQ(back->height(), 3);
    EXPECT_FLOAT_EQ(back->fontSize(), 0.25);
    EXPECT_EQ(back->canScale(), 1);
    EXPECT_EQ(back->canScaleFont(), 1);
    EXPECT_EQ(back->canDelete(), 0);
    EXPECT_EQ(back->canMove(), 0);
    const LabelState label = labelOf(*back);
    EXPECT_EQ(label.text, "Start");
    EXPECT_FLOAT_EQ(label.x, 0.5);
    EXPECT_FLOAT_EQ(label.baseline, 1.25);
    EXPECT_FLOAT_EQ(label.width, 1.5);
    EXPECT_EQ(back->x(), 7);
    EXPECT_EQ(back->y(), 9);
    EXPECT_STREQ(back->comment().chars(), "a comment");
    EXPECT_STREQ(back->auxText().chars(), "aux");
    EXPECT_EQ(back->commentIcon()->x(), 1.5);
    EXPECT_EQ(back->commentIcon()->y(), -2);
    // A group that had members comes back holding one empty text.
    ASSERT_EQ(back->commentIcon()->size(), 1u);
    EXPECT_STREQ(static_cast<DrawString*>(back->commentIcon()->first())->text().chars(), "");
    EXPECT_EQ(back->geoIcon()->size(), 0u);  // the footprint is built, not stored
    IconMetaData& md = *static_cast<IconMetaData*>(back->metaData().first());
    EXPECT_EQ(md.size(), 3u);
    // The field must refer to the comment of the node just read, not to that of the node that was
    // stored.
    EXPECT_EQ(md.field("COMMENT")->value(0), &back->comment());
    IconNode::deleteMembers(back->commentIcon());
  }
  IconNode::deleteMembers(node.commentIcon());

  IconNode plain;
  for (bool binary : {false, true}) {
    std::unique_ptr<IconNode> plainBack(static_cast<IconNode*>(roundTrip(plain, binary)));
    // An empty group stays empty, so the single placeholder text stands for a group that had
    // members.
    EXPECT_EQ(plainBack->commentIcon()->size(), 0u);
  }
}

// Three older layouts, as files written before sizes, before the comment group's position and
// before the link arrays held anything.
TEST(IconNode, OlderLayoutsRead) {
  const std::string str = opening(class_String);
  // Classes are numbered in the order a text first meets them, here IconNode 1 and String 2, and
  // later records write "#2{" for a String. "@0" is nil, and any other "@" number names an object
  // already read.
  const std::string head = opening(class_IconNode) + str + "2 3 \"n1\"}\n";
  // Fits only directly inside a DrawString record. That class is then number 3, which makes CppGC
  // 4 and Symbol 5, the numbers the second and third symbols rely on.
  const std::string context = opening(class_CppGC) + "3 0 0 1 0 0 1 " + opening(class_Symbol) +
                              "#2{21 22 \"defaultIconForeground\"}\n}\n#5{#2{21 22 \"defaultIconBackground\"}\n}\n"
                              "#5{#2{15 16 \"defaultIconFont\"}\n}\n}\n";
  // The label as a whole text object, nil link arrays.
  const std::string wholeLabel = head + "@0 @0 " + opening(class_DrawString) + "1 0.2 " + context +
                                 "#2{0 1 \"\"}\n3 1.8 #2{3 4 \"old\"}\n#2{0 1 \"\"}\n}\n"
                                 " 5  6 #2{1 2 \"c\"}\n#2{0 1 \"\"}\n@0  0.5 -0.5 1\n 1  0 }\n";
  std::unique_ptr<IconNode> a(static_cast<IconNode*>(readBack(wholeLabel)));
  EXPECT_STREQ(a->label()->text().chars(), "old");
  // Sizes absent from the stored text come back as 0, not as the 1.0 and 0.1 of a new node.
  EXPECT_EQ(a->width(), 0);
  EXPECT_EQ(a->height(), 0);
  EXPECT_EQ(a->fontSize(), 0);
  // A nil link array is replaced by a real one with a single slot, so fromIcons() and toIcons()
  // can be used after reading.
  EXPECT_EQ(a->fromIcons().size(), 1u);
  EXPECT_EQ(a->toIcons().size(), 1u);
  EXPECT_EQ(a->x(), 5);
  EXPECT_EQ(a->y(), 6);
  EXPECT_EQ(a->canMove(), 0);

  // The label text alone, without sizes.
  const std::string noSizes = head + opening(class_ArrayOb) + "2@0 @0 }\n#3{2@0 @0 }\n#2{4 5 \"text\"}\n"
                              " 0.25 1.5 2 7  8 #2{0 1 \"\"}\n#2{0 1 \"\"}\n@0  0 0 1\n 1  1 }\n";
  // The record after the two link arrays tells the layouts apart in these texts: a DrawString is
  // the whole label, a String is the label's text without sizes, and nil is followed by the sizes.
  std::unique_ptr<IconNode> b(static_cast<IconNode*>(readBack(noSizes)));
  const LabelState label = labelOf(*b);
  EXPECT_EQ(label.text, "text");
  EXPECT_FLOAT_EQ(label.x, 0.25);
  EXPECT_FLOAT_EQ(label.baseline, 1.5);
  EXPECT_FLOAT_EQ(label.width, 2);
  EXPECT_EQ(b->width(), 0);
  EXPECT_EQ(b->x(), 7);

  // A stored comment group in place of its position.
  const std::string storedGroup = head + "@0 @0 @0  2 1 0.1 0 0 #2{1 2 \"g\"}\n 0 0 1 1  1 #2{0 1 \"\"}\n#2{0 1 \"\"}\n" +
                                  opening(class_CompositeIcon) + "4 -1 " + opening(class_OrderedCltn) + "16 0}\n}\n 1  1 }\n";
  // The group record carries its own position, 4 and -1, which becomes the position of the node's
  // comment group.
  std::unique_ptr<IconNode> c(static_cast<IconNode*>(readBack(storedGroup)));
  EXPECT_EQ(c->width(), 2);
  EXPECT_EQ(c->commentIcon()->x(), 4);
  EXPECT_EQ(c->commentIcon()->y(), -1);
  EXPECT_EQ(c->commentIcon()->size(), 0u);
}

// On the clipboard a node names the links it left behind; the names read back in their slots.
TEST(IconNode, LinkNamesOfTheClipboardFormReadBack) {
  const std::string text = opening(class_IconNode) + opening(class_String) + "2 3 \"n1\"}\n" +
                           opening(class_ArrayOb) + "2#2{2 3 \"L7\"}\n@0 }\n#3{2@0 @0 }\n@0  1 1 0.1 0 0 " +
                           "#2{1 2 \"t\"}\n 0 0 1 1  1 #2{0 1 \"\"}\n#2{0 1 \"\"}\n@0  0 0 1\n 1  1 }\n";
  std::unique_ptr<Object> back(readBack(text));
  // The accessor gives a const array. The cast is needed because the test has to take the name out
  // of its slot again.
  auto& slots = const_cast<ArrayOb&>(static_cast<IconNode*>(back.get())->fromIcons());
  ASSERT_TRUE(slots[0]->isMemberOf(class_String));
  EXPECT_EQ(*static_cast<String*>(slots[0]), String("L7"));
  // The slot holds a String where a link normally stands. It is deleted and set to nil so that the
  // node is not destroyed with a dangling entry.
  delete slots[0];
  slots[0] = nil;
}

TEST(IconNode, HostileStoredTextsFailClearly) {
  const std::string head = opening(class_IconNode) + opening(class_String) + "2 3 \"n1\"}\n";
  // As the third class met after IconNode and String, ArrayOb is "#3" in the second array below.
  // In the case whose name is nil no String comes first, so there the array is "#2".
  const std::string arrays = opening(class_ArrayOb) + "2@0 @0 }\n";
  const std::string rest = "#2{1 2 \"t\"}\n 0 0 1 1  1 #2{0 1 \"\"}\n#2{0 1 \"\"}\n@0  0 0 1\n 1  1 }\n";
  // Each text breaks one thing in an otherwise well-formed record. Objects are numbered as they
  // are read, node 1, name 2, first array 3, so "@3" offers the first array again as the second
  // one, and "@2" offers the name as the label's text. Both are refused because the node would own
  // one object twice.
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {head + "@0 " + arrays + "@0  1 1 0.1 0 0 " + rest, "to_icons == nil"},
      {head + arrays + "#3{2@0 @0 }\n@0  1e30 1 0.1 0 0 " + rest, "size out of range"},
      {head + arrays + "#3{2@0 @0 }\n@0  nan 1 0.1 0 0 " + rest, ""},
      {head + arrays + "#3{2@0 @0 }\n@0  1 1 0.1 0 0 #2{1 2 \"t\"}\n 0 0 1 1e300  1 ", "cell out of range"},
      {head + arrays + "#3{2@0 @0 }\n#3{2@0 @0 }\n 0 0 1 1  1 ", "String"},
      {head + arrays + "#3{2@0 @0 }\n@0  1 1 0.1 0 0 #2{1 2 \"t\"}\n 0 0 1 1  1 #2{0 1 \"\"}\n#2{0 1 \"\"}\n#2{1 2 \"x\"}\n",
       "CompositeIcon"},
      // Records a node owns may not be named twice, nor taken from elsewhere.
      {head + arrays + "@3 @0  1 1 0.1 0 0 " + rest, "RDREFERR"},
      {head + opening(class_ArrayOb) + "2#2{1 2 \"x\"}\n@0 }\n@4 @0  1 1 0.1 0 0 " + rest,
       "a link array the node does not own"},
      {opening(class_IconNode) + "@0 " + arrays + "#2{2@0 @0 }\n@0  1 1 0.1 0 0 " + rest, "String"},
      {head + arrays + "#3{2@0 @0 }\n@0  1 1 0.1 0 0 @2  0 0 1 1  1 ", "RDREFERR"},
  };
  for (const auto& c : cases) {
    // The object is not kept, since reading is expected to raise an error before there is one to
    // return.
    const Raised r = raisedBy([&] { readBack(c.text); });
    EXPECT_TRUE(r.thrown) << c.text;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

// The node covers x 2 to 3 and y 3 to 4, with y growing downwards. The points lie in the middle of
// a side and 0.01 outside it, so the top is (2.5, 2.99) and the left side (1.99, 3.5). Only the
// direction from a to b matters: top and bottom are used when the vertical distance is the larger,
// the sides otherwise. With equal points, entry and exit are both on the left.
TEST(IconNode, EntryAndExitPoints) {
  IconNode node;
  node.setX(2);
  node.setY(3);
  const struct {
    FloatPoint a, b;
    double entryX, entryY, exitX, exitY;
  } cases[] = {
      {FloatPoint(0, 0), FloatPoint(0, 5), 2.5, 2.99, 2.5, 4.01},   // down: enters top, leaves bottom
      {FloatPoint(0, 5), FloatPoint(0, 0), 2.5, 4.01, 2.5, 2.99},   // up
      {FloatPoint(0, 0), FloatPoint(5, 1), 1.99, 3.5, 3.01, 3.5},   // right
      {FloatPoint(5, 0), FloatPoint(0, 1), 3.01, 3.5, 1.99, 3.5},   // left
      {FloatPoint(0, 0), FloatPoint(2, 2), 1.99, 3.5, 3.01, 3.5},   // a diagonal uses the sides
      {FloatPoint(1, 1), FloatPoint(1, 1), 1.99, 3.5, 1.99, 3.5},   // no direction
  };
  for (const auto& c : cases) {
    FloatPoint entry, exit;
    node.entryPoint(entry, c.a, c.b);
    node.exitPoint(exit, c.a, c.b);
    EXPECT_FLOAT_EQ(entry.x(), c.entryX);
    EXPECT_FLOAT_EQ(entry.y(), c.entryY);
    EXPECT_FLOAT_EQ(exit.x(), c.exitX);
    EXPECT_FLOAT_EQ(exit.y(), c.exitY);
  }
}

TEST(IconNode, CategoryValues) {
  IconNode node;
  node.comment() = "text";
  EXPECT_EQ(node.getIconFieldValue("COMMENT"), &node.comment());
  ErrorStreamCapture err;
  // ID has no handler in a plain node: the category is named on the error stream and an error is
  // raised, instead of nil being returned.
  EXPECT_TRUE(mentions(raisedBy([&] { node.getIconFieldValue("ID"); }), "0"));
  EXPECT_EQ(err.text(), "IconNode::getIconFieldValue: no handler implemented for dynamic field ID\n");
}

TEST(IconNode, ParametersOfAPlainNode) {
  IconNode node;
  OrderedCltn labels, values;
  node.getParameters(labels, values);
  ASSERT_EQ(values.size(), 1u);
  *static_cast<String*>(values.first()) = "  Name  ";
  // The edited value becomes the label with the blanks around it removed. The call also empties
  // the list of values, so they cannot be read or reused afterwards.
  node.setParameters(labels, values);
  EXPECT_STREQ(node.label()->text().chars(), "Name");
  EXPECT_FLOAT_EQ(node.label()->width(), 0.8);
  EXPECT_EQ(values.size(), 0u);
}

TEST(IconNode, ACopyIsANewNodeOfTheSameSize) {
  IconNode node;
  node.width(3);
  node.setCanMove(0);
  node.comment() = "kept";
  IconArc link;
  node.addFromLink(&link);
  std::unique_ptr<IconNode> copy(static_cast<IconNode*>(node.deepCopy()));
  // The copy does not take over the name, so names still tell the two nodes apart.
  EXPECT_STRNE(copy->name()->chars(), node.name()->chars());
  EXPECT_EQ(copy->width(), 3);
  EXPECT_EQ(copy->canMove(), 0);
  EXPECT_STREQ(copy->comment().chars(), "kept");
  // Links stay with the original; the copy starts unconnected.
  EXPECT_EQ(copy->fromIcons()[0], nil);
  ASSERT_EQ(copy->metaData().size(), 1u);
  // The copy's metadata must refer to its own comment. A pointer to the original's would show the
  // wrong text and dangle once the original is gone.
  EXPECT_EQ(static_cast<IconMetaData*>(copy->metaData().first())->field("COMMENT")->value(0), &copy->comment());
  node.removeAllLinks();
}
