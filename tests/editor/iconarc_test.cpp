// Diagram links: the cells a polyline crosses and its arrow head, taking over and copying control
// points, the link's own category values, and the stored form that restores the ends of links.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "editor/iconarc.h"
#include "editor/iconmdat.h"
#include "editor_support.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "zun/point.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

using namespace editortest;

namespace {

// Writes the cells in list order, so a comparison checks the path's direction as well as its
// cells.
std::string cells(const OrderedCltn& footprint) {
  std::string all;
  for (unsigned i = 0; i < footprint.size(); ++i) {
    const Point& p = *static_cast<Point*>(footprint.atIndex(static_cast<int>(i)));
    all += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
  }
  return all;
}

// The points are allocated here because a link takes over the first set it receives; the local
// list only carries them. Use it once per link: a later set is copied, which would leave these
// allocations without an owner.
void givePoints(IconArc& link, const std::vector<FloatPoint>& points) {
  OrderedCltn list;
  for (const FloatPoint& p : points) list.add(new FloatPoint(p));
  link.setPoints(list);
}

// The categories of the icon's metadata fields, in order.
std::string categories(IconNode& icon) {
  OrderedCltn& fields = static_cast<IconMetaData*>(icon.metaData().first())->fields();
  std::string all;
  for (unsigned i = 0; i < fields.size(); ++i)
    all += std::string(static_cast<IconField*>(fields.atIndex(static_cast<int>(i)))->category()) + " ";
  return all;
}

// Ends in a space because categories() puts one after each name, the last included.
const char kLinkCategories[] = "COMMENT FROMCOMMENT TOCOMMENT TITLE ";

// The lines of the drawing group as "x,y+dx,dy", the shapes only.
std::string lines(IconArc& link) {
  std::string all;
  const OrderedCltn& members = link.compositeIcon()->icons();
  char text[96];
  for (unsigned i = 0; i < members.size(); ++i) {
    Object* m = members.atIndex(static_cast<int>(i));
    // The group also has members of other classes, for which the cast below would be wrong.
    if (!m->isMemberOf(class_DrawLine)) continue;
    const DrawLine& l = *static_cast<DrawLine*>(m);
    // The offsets are rounded to thousandths, so that a residue such as 1e-17 prints as +0 and not
    // as itself. The forced sign doubles as the separator between y and dx.
    std::snprintf(text, sizeof text, "[%g,%g%+g,%+g]", l.x(), l.y(), std::round(l.dx() * 1000) / 1000,
                  std::round(l.dy() * 1000) / 1000);
    all += text;
  }
  return all;
}

const char* ID_A() { return "ID"; }

}  // namespace

TEST(IconArc, FootprintAndArrowHead) {
  // A null lines entry means that only the cells are checked. In the horizontal case the shaft
  // runs from 1.5 to 4.5, and the two head strokes start at its end, going 0.3 back and 0.15 to
  // either side. Where two segments meet, the corner cell is listed once, as (0,0) in the
  // three-point case. On the shallow diagonal y is about 0.83 at x 1.5 and 1.17 at x 2.5, so the
  // row changes between columns 1 and 2.
  const struct {
    std::vector<FloatPoint> points;
    const char* cells;
    const char* lines;
  } cases[] = {
      // Two equal points: no segment and the one cell of the point.
      {{FloatPoint(2.5, 3.5), FloatPoint(2.5, 3.5)}, "(2,3)", nullptr},
      {{FloatPoint(1.5, 2.5), FloatPoint(4.5, 2.5)}, "(1,2)(2,2)(3,2)(4,2)",
       "[1.5,2.5+3,+0][4.5,2.5-0.3,-0.15][4.5,2.5-0.3,+0.15]"},
      {{FloatPoint(2.5, 1.5), FloatPoint(2.5, 3.5)}, "(2,1)(2,2)(2,3)",
       "[2.5,1.5+0,+2][2.5,3.5+0.15,-0.3][2.5,3.5-0.15,-0.3]"},
      // Leftwards and upwards: truncation towards zero on both sides of the axes.
      {{FloatPoint(1.5, 0.5), FloatPoint(-1.5, 0.5)}, "(1,0)(0,0)(-1,0)", nullptr},
      {{FloatPoint(0.5, 2.5), FloatPoint(0.5, 0.5), FloatPoint(2.5, 0.5)}, "(0,2)(0,1)(0,0)(1,0)(2,0)",
       "[0.5,2.5+0,-2][0.5,0.5+2,+0][2.5,0.5-0.3,-0.15][2.5,0.5-0.3,+0.15]"},
      // A shallow diagonal: one cell per column, the row from the single-precision line.
      {{FloatPoint(0.5, 0.5), FloatPoint(3.5, 1.5)}, "(0,0)(1,0)(2,1)(3,1)", nullptr},
      // A steep one: one cell per row.
      {{FloatPoint(0.5, 0.5), FloatPoint(1.5, 3.5)}, "(0,0)(0,1)(1,2)(1,3)", nullptr},
  };
  for (const auto& c : cases) {
    // A fresh link for each case, since only a link without points takes over the ones givePoints
    // allocates.
    IconArc link;
    givePoints(link, c.points);
    link.buildIcon();
    EXPECT_EQ(cells(*link.geoIcon()), c.cells) << c.cells;
    if (c.lines) {
      EXPECT_EQ(lines(link), c.lines) << c.cells;
    }
    link.clearIcon();
  }
  // One point is accepted by setPoints but is too few to draw; the refusal comes only from
  // buildGraphic. Index 1 is then just past the end.
  IconArc one;
  givePoints(one, {FloatPoint(1, 1)});
  EXPECT_TRUE(mentions(raisedBy([&] { one.buildGraphic(); }), "points->size() > 1"));
  EXPECT_TRUE(mentions(raisedBy([&] { one.pointAt(1); }), "index >= 0 && index < points->size()"));
}

TEST(IconArc, FirstPointsAreTakenLaterOnesCopied) {
  IconArc link;
  FloatPoint* a = new FloatPoint(0, 0);
  FloatPoint* b = new FloatPoint(4, 2);
  OrderedCltn first;
  first.add(a);
  first.add(b);
  link.setPoints(first);
  EXPECT_EQ(link.firstPoint(), a);
  EXPECT_EQ(link.lastPoint(), b);
  link.commentIcon()->moveTo(2.5, 0);  // offset (0.5, -1) from the middle (2, 1)
  // These live on the stack, so the link must copy them: owning them would mean deleting objects
  // that were never allocated.
  FloatPoint c(2, 2), d(6, 6);
  OrderedCltn second;
  second.add(&c);
  second.add(&d);
  link.setPoints(second);
  EXPECT_NE(link.firstPoint(), &c);
  EXPECT_EQ(*link.firstPoint(), c);
  // The comment keeps its offset when the points change. The new middle of (2,2) and (6,6) is
  // (4,4), and adding (0.5,-1) gives (4.5,3).
  EXPECT_EQ(link.commentIcon()->x(), 4.5);
  EXPECT_EQ(link.commentIcon()->y(), 3);
}

TEST(IconArc, CategoryValuesAndRefusals) {
  IconNode from, to;
  String fromId("A"), toId("B");
  // The link's comment texts are put together from the ID values of its end nodes, so both nodes
  // need one before the link is asked.
  static_cast<IconMetaData*>(from.metaData().first())->addField(&fromId, ID_A, defaultFieldEdt());
  static_cast<IconMetaData*>(to.metaData().first())->addField(&toId, ID_A, defaultFieldEdt());
  IconArc link;
  link.setFromIcon(&from);
  link.setToIcon(&to);
  EXPECT_STREQ(static_cast<String*>(link.getIconFieldValue("TOCOMMENT"))->chars(), "Link to B");
  EXPECT_STREQ(static_cast<String*>(link.getIconFieldValue("FROMCOMMENT"))->chars(), "Link from A");
  EXPECT_STREQ(static_cast<String*>(link.getIconFieldValue("TITLE"))->chars(), "");
  // A link has comment fields for its two ends where a node has link lists, so looking up
  // FROMLINKS finds nothing and asking for the value of TOLINKS is refused.
  IconMetaData& md = *static_cast<IconMetaData*>(link.metaData().first());
  EXPECT_EQ(md.field("FROMLINKS"), nullptr);
  EXPECT_NE(md.field("FROMCOMMENT"), nullptr);
  EXPECT_TRUE(mentions(raisedBy([&] { link.getIconFieldValue("TOLINKS"); }), "strcmp( category, TOLINKS() ) != 0"));
  // The refusal comes back as a text and not as a raised error, and it is given for a link class
  // and a node class alike.
  EXPECT_STREQ(link.toLinkError(FloatPoint(), &class_IconArc), "Link icon cannot be the to icon for another link");
  EXPECT_STREQ(link.fromLinkError(FloatPoint(), &class_IconNode), "Link icon cannot be the from icon for another link");
}

// A diagram's nodes and link stored together come back with the link's ends in place.
TEST(IconArc, NewAndCopiedLinksHaveTheLinkFields) {
  IconArc made;
  EXPECT_EQ(categories(made), kLinkCategories);
  givePoints(made, {FloatPoint(1.5, 0.5), FloatPoint(4.5, 0.5)});
  // Both links are destroyed at the end of the test, so the copy may not delete points that the
  // first link also deletes.
  std::unique_ptr<IconArc> copy(static_cast<IconArc*>(made.copyShallow()));
  EXPECT_EQ(categories(*copy), kLinkCategories);
}

TEST(IconArc, StoredDiagramRestoresTheEnds) {
  IconNode* from = new IconNode;
  IconNode* to = new IconNode;
  IconArc* link = new IconArc;
  from->setName(String("from"));
  to->setName(String("to"));
  link->setName(String("link"));
  link->setFromIcon(from);
  link->setToIcon(to);
  // Setting the ends on the link is only half of the connection: the nodes keep their own lists of
  // links, and both directions are checked after reading.
  from->addToLink(link);
  to->addFromLink(link);
  givePoints(*link, {FloatPoint(1.5, 0.5), FloatPoint(4.5, 0.5)});
  link->commentIcon()->moveTo(3, -1);
  OrderedCltn diagram;
  // The link goes in ahead of its nodes, so its ends must be restored even though it comes first
  // in the list. The indices 0, 1 and 2 below rely on this order.
  diagram.add(link);
  diagram.add(from);
  diagram.add(to);
  std::ostringstream out;
  diagram.storeText(out);
  // Must be a writable array, because mkstemp replaces the six X characters in place with the name
  // it chose.
  char path[] = "/tmp/iconarcXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  storeBinary(&fd, diagram);
  // The originals are gone before anything is read, so the checks below can only be met by newly
  // made objects.
  diagram.deleteContents();

  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::istringstream in(out.str());
    // Writing left the file offset at the end, so the binary pass has to start again from 0; the
    // text pass is not affected.
    lseek(fd, 0, SEEK_SET);
    std::unique_ptr<OrderedCltn> back(
        static_cast<OrderedCltn*>(binary ? readBinary(&fd, "OrderedCltn") : readText(in, "OrderedCltn")));
    ASSERT_EQ(back->size(), 3u);
    IconArc* l = static_cast<IconArc*>(back->atIndex(0));
    IconNode* f = static_cast<IconNode*>(back->atIndex(1));
    IconNode* t = static_cast<IconNode*>(back->atIndex(2));
    EXPECT_STREQ(l->name()->chars(), "link");
    EXPECT_EQ(l->fromIcon(), f);
    EXPECT_EQ(l->toIcon(), t);
    EXPECT_EQ(f->toIcons()[0], l);
    EXPECT_EQ(t->fromIcons()[0], l);
    ASSERT_EQ(l->points()->size(), 2u);
    EXPECT_EQ(*l->lastPoint(), FloatPoint(4.5, 0.5));
    EXPECT_EQ(l->commentIcon()->x(), 3);
    EXPECT_EQ(categories(*l), kLinkCategories);
    EXPECT_EQ(categories(*f), "COMMENT FROMLINKS TOLINKS ");
    // The unique_ptr frees only the list, so the icons in it are deleted here.
    back->deleteContents();
  }
  close(fd);
  unlink(path);
}

TEST(IconArc, StoredPointsAreTheLinksOwn) {
  IconArc link;
  givePoints(link, {FloatPoint(1, 1), FloatPoint(2, 2)});
  std::ostringstream out;
  link.storeText(out);
  const std::string text = out.str();
  const std::string points = ":OrderedCltn.";
  const size_t at = text.find(points);
  ASSERT_NE(at, std::string::npos);
  // The stored text is cut into pieces: what comes before the point list, the list's header up to
  // its brace, and a point's header up to its brace. The refused inputs are put together from
  // these, so they differ from a valid record only in their points.
  const std::string node = text.substr(0, at);
  const std::string list = text.substr(at, text.find('{', at) + 1 - at);
  const std::string point = text.substr(text.find(":FloatPoint."), text.find('{', text.find(":FloatPoint.")) + 1 -
                                                                        text.find(":FloatPoint."));
  // Object numbers: the list is the next record after the node's, its first point the one after.
  int listNumber = 0;
  // Counts the records opened before the list, one brace for each. With 3 of them the list is
  // number 4 and its first point number 5, which is the listNumber + 2 used below.
  for (char ch : node) listNumber += ch == '{';
  // The second entry refers back to the first point, so the link would own one point twice.
  const std::string twice = node + list + "16 2 " + point + "1 2 }\n@" + std::to_string(listNumber + 2) + " }\n}\n";
  // A single point whose x of 1e30 is far beyond what an int cell coordinate can hold.
  const std::string beyond = node + list + "16 1 " + point + "1e30 2 }\n}\n}\n";
  // The reference @0 stands in the place of the list, so the link is read without points.
  const std::string none = node + "@0 }\n";
  const struct {
    std::string text;
    const char* message;
  } refused[] = {{twice, "a link point the link does not own"}, {beyond, "a link point out of range"},
                 {none, "a link without its points"}};
  for (const auto& bad : refused) {
    const Raised r = raisedBy([&] {
      std::istringstream in(bad.text);
      readText(in, "");
    });
    EXPECT_TRUE(mentions(r, bad.message)) << r.message;
  }
  // The uncut text still reads, which shows that the refusals come from the altered points and not
  // from the format.
  std::istringstream in(text);
  std::unique_ptr<IconArc> back(static_cast<IconArc*>(readText(in, "IconArc")));
  EXPECT_EQ(*back->lastPoint(), FloatPoint(2, 2));
}
