// Point lists: offsets from vertex to vertex, vertex edits that keep the neighbours in place, the
// cached box through edits, moves and scaling, drawing modes, and stored forms, including stored
// point lists that try to share their points.
#include "kelvarin/polyline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "recording_drawer.h"
#include "stored_forms.h"
#include "tests/zun/raised.h"

namespace {

using Vertices = std::vector<FloatPoint>;

// pointCount() counts the offsets between vertices, and vertex 0 is the position itself, so the
// loop runs up to and including it: two offsets give three vertices.
Vertices verticesOf(const PolyLine& line) {
  Vertices v;
  for (int i = 0; i <= line.pointCount(); ++i) {
    double x, y;
    line.vertexPosition(i, x, y);
    v.emplace_back(x, y);
  }
  return v;
}

std::string text(const Vertices& v) {
  std::string s;
  for (const FloatPoint& p : v) s += "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ") ";
  return s;
}

// A polyline through absolute points, built without a cached box.
std::unique_ptr<PolyLine> through(const Vertices& v) {
  OrderedCltn points;
  for (const FloatPoint& p : v) points.add(new FloatPoint(p));
  auto line = std::make_unique<PolyLine>(points);
  // The line keeps offsets of its own, so the absolute points can go once it is built.
  points.deleteContents();
  return line;
}

// Width and height carry a sign: x and y are the corner where the box is anchored, and a negative
// width runs left from x. The comparison is exact.
struct Box {
  double x, y, width, height;
  bool operator==(const Box& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// Besides reading the box this fills the line's cache, though the icon is const; tests call it for
// that effect alone.
Box boxOf(const DrawIcon& icon) {
  Box b;
  icon.getBoundingBox(b.x, b.y, b.width, b.height);
  return b;
}

std::string text(const Box& b) {
  return std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.width) + " " +
         std::to_string(b.height);
}

// (10, 10), (20, 10), (20, 30).
std::unique_ptr<PolyLine> corner() {
  auto line = std::make_unique<PolyLine>(10, 10);
  line->addPoint(20, 10);
  line->addPoint(FloatPoint(20, 30));
  return line;
}

TEST(PointLists, VerticesAreOffsetsAndTheBoxFollowsTheFirstStep) {
  const auto line = corner();
  double dx, dy;
  line->point(1, dx, dy);
  EXPECT_EQ(FloatPoint(dx, dy), FloatPoint(10, 0));
  line->point(2, dx, dy);
  EXPECT_EQ(FloatPoint(dx, dy), FloatPoint(0, 20));
  EXPECT_EQ(line->size(), 3u);
  EXPECT_EQ(line->pointCount(), 2);
  EXPECT_EQ(boxOf(*line), (Box{10, 10, 10, 20}));
  EXPECT_EQ(verticesOf(*through({{10, 10}, {20, 10}, {20, 30}})), verticesOf(*line));

  // A first step to the left anchors the box on the right.
  PolyLine leftwards(10, 10);
  leftwards.addPoint(0, 10);
  EXPECT_EQ(boxOf(leftwards), (Box{10, 10, -10, 0}));
  EXPECT_EQ(leftwards.boundingRect(), FloatRect(0, 10, 10, 0));
  // x runs from -3 to 4 and first changes to the left, so the anchor is the right edge 4 with
  // width -7. y runs from -5 to 2 and first changes downwards in value, so the anchor is 2 with
  // height -7.
  EXPECT_EQ(boxOf(*through({{0, 0}, {0, -5}, {-3, 2}, {4, 1}})), (Box{4, 2, -7, -7})) << "x first moves at the second step";
  EXPECT_EQ(boxOf(PolyLine(4, 5)), (Box{4, 5, 0, 0}));
}

TEST(PointLists, EditsKeepTheNeighboursInPlace) {
  // Moving vertex 1 to (15, 0) changes two offsets, to (5, -10) and (5, 30), which leaves the last
  // vertex at (20, 30). setPoint(1, 5, 5) changes one: the offset (0, 20) after it stays, so the
  // last vertex shifts to (15, 35).
  const struct {
    const char* what;
    std::function<void(PolyLine&)> edit;
    Vertices after;
  } cases[] = {
      {"move the middle vertex", [](PolyLine& l) { l.movePoint(1, 15, 0); }, {{10, 10}, {15, 0}, {20, 30}}},
      {"move the position", [](PolyLine& l) { l.movePoint(0, FloatPoint(0, 0)); }, {{0, 0}, {20, 10}, {20, 30}}},
      {"move the last vertex", [](PolyLine& l) { l.movePoint(2, 0, 50); }, {{10, 10}, {20, 10}, {0, 50}}},
      {"set an offset: the rest follows", [](PolyLine& l) { l.setPoint(1, 5, 5); }, {{10, 10}, {15, 15}, {15, 35}}},
      {"remove the position", [](PolyLine& l) { l.removePoint(0); }, {{20, 10}, {20, 30}}},
      {"remove the middle vertex", [](PolyLine& l) { l.removePoint(1); }, {{10, 10}, {20, 30}}},
      {"remove the last vertex", [](PolyLine& l) { l.removePoint(2); }, {{10, 10}, {20, 10}}},
      {"remove the last offset", [](PolyLine& l) { l.removeLastPoint(); }, {{10, 10}, {20, 10}}},
      {"insert a new position", [](PolyLine& l) { l.insertPoint(0, 5, 5); },
       {{5, 5}, {10, 10}, {20, 10}, {20, 30}}},
      {"insert in the middle", [](PolyLine& l) { l.insertPoint(1, FloatPoint(15, 15)); },
       {{10, 10}, {15, 15}, {20, 10}, {20, 30}}},
      {"insert before the last", [](PolyLine& l) { l.insertPoint(2, 0, 0); }, {{10, 10}, {20, 10}, {0, 0}, {20, 30}}},
      {"insert just past the end", [](PolyLine& l) { l.insertPoint(3, 0, 0); }, {{10, 10}, {20, 10}, {20, 30}, {0, 0}}},
      {"insert far past the end", [](PolyLine& l) { l.insertPoint(5, 0, 0); }, {{10, 10}, {20, 10}, {20, 30}, {0, 0}}},
      {"append", [](PolyLine& l) { l.addPoint(-5, 30); }, {{10, 10}, {20, 10}, {20, 30}, {-5, 30}}},
  };
  for (const auto& c : cases) {
    auto line = corner();
    boxOf(*line);  // fills the cache, which the edit must drop
    c.edit(*line);
    EXPECT_EQ(verticesOf(*line), c.after) << c.what << ": " << text(verticesOf(*line));
    EXPECT_EQ(boxOf(*line), boxOf(*through(c.after))) << c.what << ": " << text(boxOf(*line));
  }
}

TEST(PointLists, VertexIndexesOutsideTheListAreRefused) {
  // A position without offsets. It cannot be removed, since a line keeps at least its position,
  // and the last check sees that the refusals left it as it was.
  PolyLine single(0, 0);
  // Index 3 is one past the last vertex of corner(). point() and setPoint() also refuse 0, because
  // the position has no offset, while movePoint() takes it. -1 fails "index <= sz" since it is
  // compared as an unsigned number.
  const struct {
    std::function<void()> call;
    const char* condition;
  } cases[] = {
      {[] { corner()->movePoint(3, 0, 0); }, "index <= sz"},
      {[] { corner()->movePoint(-1, 0, 0); }, "index <= sz"},
      {[] { corner()->setPoint(0, 1, 1); }, "index > 0 && index <= pts.size()"},
      {[] { corner()->setPoint(3, 1, 1); }, "index > 0 && index <= pts.size()"},
      {[] {
         double dx, dy;
         corner()->point(3, dx, dy);
       },
       "index > 0 && index <= pts.size()"},
      {[] {
         double x, y;
         corner()->vertexPosition(3, x, y);
       },
       "index <= sz"},
      {[] { corner()->removePoint(3); }, "sz > 0 && index <= sz"},
      {[&] { single.removePoint(0); }, "sz > 0 && index <= sz"},
      {[&] { single.removeLastPoint(); }, "!pts.isEmpty()"},
  };
  for (const auto& c : cases) {
    const Raised raised = raisedBy(c.call);
    EXPECT_EQ(raised.code, ASSERTFLD) << c.condition;
    EXPECT_NE(raised.message.find(c.condition), std::string::npos) << raised.message;
  }
  EXPECT_EQ(verticesOf(single), (Vertices{{0, 0}}));
}

TEST(PointLists, TheBoxSurvivesMovesAndScaling) {
  auto line = corner();
  line->addPoint(0, 20);  // (10, 10), (20, 10), (20, 30), (0, 20)
  EXPECT_EQ(boxOf(*line), (Box{0, 10, 20, 20}));
  line->moveTo(100, 200);
  EXPECT_EQ(boxOf(*line), (Box{90, 200, 20, 20})) << "the cached box is relative to the position";

  // Scaling is about the position, x = 100. The factor is 40 / 20 = 2, so the left edge goes from
  // 10 to 20 before it, at 80.
  line->setWidth(40);
  EXPECT_EQ(boxOf(*line), (Box{80, 200, 40, 20}));
  // Rebuilding from the vertices shows that they were scaled too, not just the cached box.
  EXPECT_EQ(boxOf(*line), boxOf(*through(verticesOf(*line))));
  line->setHeight(-10);
  EXPECT_EQ(boxOf(*line), (Box{80, 200, 40, -10})) << "a negative height turns the vertices over";
  EXPECT_EQ(boxOf(*line), boxOf(*through(verticesOf(*line))));

  const Box before = boxOf(*line);
  // A factor of 0 would bring the vertices together on one line, and no later scaling could spread
  // them again.
  line->setWidth(0);
  line->setHeight(0);
  EXPECT_EQ(boxOf(*line), before) << "a size of 0 changes nothing";

  line->setBoundingBox(1, 2, 8, 6);
  EXPECT_EQ(boxOf(*line), (Box{1, 2, 8, 6}));
  EXPECT_EQ(boxOf(*line), boxOf(*through(verticesOf(*line))));
  line->setBoundingBox(-4, 2, 0, 6);
  EXPECT_EQ(boxOf(*line), (Box{-4, 2, 8, 6})) << "a width of 0 moves without scaling";

  // Sizes asked for without a cached box are computed, not cached.
  auto fresh = through({{0, 0}, {-6, 3}});
  EXPECT_EQ(fresh->width(), -6);
  EXPECT_EQ(fresh->height(), 3);
  fresh->setWidth(3);
  EXPECT_EQ(boxOf(*fresh), (Box{0, 0, 3, 3}));
}

TEST(PointLists, CopiesOwnTheirPoints) {
  auto line = corner();
  // The box is cached before copying, so the copies may take it along; the edits below must reach
  // neither their vertices nor their boxes.
  boxOf(*line);
  PolyLine copy(*line);
  std::unique_ptr<PolyLine> shallow(static_cast<PolyLine*>(line->copyShallow()));
  std::unique_ptr<PolyLine> deep(static_cast<PolyLine*>(line->deepCopy()));
  line->movePoint(1, 0, 0);
  line->addPoint(7, 7);
  for (const PolyLine* c : {&copy, shallow.get(), deep.get()}) {
    EXPECT_EQ(verticesOf(*c), (Vertices{{10, 10}, {20, 10}, {20, 30}}));
    EXPECT_EQ(boxOf(*c), (Box{10, 10, 10, 20}));
    EXPECT_EQ(c->context(), line->context());
  }
}

TEST(PointLists, DrawingModes) {
  const Vertices v{{1, 2}, {4, 2}, {4, -1}};
  PolyLine open(v[0].x(), v[0].y());
  Polygon closed(1, 2, "red");
  FillPoly filled(1, 2, 0.0, 0.0, 1.0);
  const struct {
    PolyLine& line;
    // The position comes first, then the offsets: (1, 2) to (4, 2) is 3 0, and on to (4, -1) is 0
    // -3. The last number is the sole difference: 0 open, 1 closed, 2 filled.
    const char* call;
  } cases[] = {{open, "drawPoints 1 2 3 0 0 -3 0"}, {closed, "drawPoints 1 2 3 0 0 -3 1"},
               {filled, "drawPoints 1 2 3 0 0 -3 2"}};
  for (const auto& c : cases) {
    c.line.addPoint(4, 2);
    c.line.addPoint(4, -1);
    kt::RecordingDrawer drawer;
    c.line.draw(&drawer);
    c.line.erase(&drawer);
    EXPECT_EQ(drawer.calls, (std::vector<std::string>{c.call, "erase"}));
  }
}

TEST(PointLists, StoredFormsReadBack) {
  PolyLine open(0.5, -1, "green");
  Polygon closed(3, 4);
  FillPoly filled(3, 4);
  for (PolyLine* line : {static_cast<PolyLine*>(&open), static_cast<PolyLine*>(&closed),
                         static_cast<PolyLine*>(&filled)}) {
    line->addPoint(10, -1);
    line->addPoint(0.25, 7);
    boxOf(*line);
  }
  for (const PolyLine* line : {static_cast<PolyLine*>(&open), static_cast<PolyLine*>(&closed),
                               static_cast<PolyLine*>(&filled), static_cast<PolyLine*>(&open)}) {
    std::unique_ptr<Object> fromText = kt::readBackText(kt::storedText(*line));
    std::unique_ptr<Object> fromBytes = kt::readBackBytes(kt::storedBytes(*line));
    ASSERT_TRUE(fromText && fromBytes);
    for (Object* ob : {fromText.get(), fromBytes.get()}) {
      // Asserted, because the casts below are valid only for an object of the expected class.
      ASSERT_EQ(ob->isA(), line->isA());
      EXPECT_EQ(verticesOf(static_cast<PolyLine&>(*ob)), verticesOf(*line));
      EXPECT_EQ(boxOf(static_cast<PolyLine&>(*ob)), boxOf(*line));
    }
    EXPECT_EQ(static_cast<PolyLine&>(*fromText).foreground(), line->foreground());
  }
  // The two polygons differ only in their class.
  std::string polygon = kt::storedText(closed);
  polygon.replace(polygon.find("Polygon"), 7, "FillPoly");
  EXPECT_EQ(polygon, kt::storedText(filled));
}

// A point list owns its points: a stored list that shares one with another owner, or lists
// something else, is refused, and the refused read frees all it built.
TEST(PointLists, StoredListsMustOwnTheirPoints) {
  PolyLine line(0, 0);
  line.addPoint(10, 0);
  line.addPoint(20, 0);
  const std::string stored = kt::storedText(line);
  const size_t first = stored.find(":FloatPoint.");
  // The first point spells out its class name; the next "#" opens the record of the second, which
  // ends at the first "}" after it. Replacing that stretch leaves the rest of the form intact.
  const size_t second = stored.find("#", first);
  ASSERT_NE(second, std::string::npos) << stored;
  const size_t secondEnd = stored.find("}", second) + 1;
  // "@" and a record number refer back to an object already read, and "@0" is nil.
  const std::string firstRef = "@" + std::to_string(kt::recordNumberAt(stored, first)) + " ";

  std::string listedTwice = stored;
  listedTwice.replace(second, secondEnd - second, firstRef);
  EXPECT_NE(kt::refusedText(listedTwice).find("does not own"), std::string::npos);

  std::string nilPoint = stored;
  nilPoint.replace(second, secondEnd - second, "@0 ");
  EXPECT_NE(kt::refusedText(nilPoint).find("other than points"), std::string::npos);

  // A point read before the list, in an enclosing collection.
  OrderedCltn outer(2);
  FloatPoint loose(1, 1);
  outer.add(&loose);
  outer.add(&line);
  std::string sharedBefore = kt::storedText(outer);
  // The search starts 3 characters before the brace to reach the "#" that opens the line's first
  // point. It is replaced by "@2 ", the loose point: the outer collection is record 1 and its
  // first element record 2.
  const size_t inList = sharedBefore.find("#", sharedBefore.find("{10 0 }") - 3);
  ASSERT_NE(inList, std::string::npos);
  sharedBefore.replace(inList, sharedBefore.find("}", inList) + 1 - inList, "@2 ");
  EXPECT_NE(kt::refusedText(sharedBefore).find("does not own"), std::string::npos) << sharedBefore;

  // A record after the list that refers to one of its points.
  OrderedCltn after(2);
  after.add(&line);
  after.add(&loose);
  std::string sharedAfter = kt::storedText(after);
  // The loose point was added last, so the last "#" opens its record.
  const size_t loosePoint = sharedAfter.rfind("#");
  const int pointNumber = kt::recordNumberAt(sharedAfter, sharedAfter.find("{10 0 }") - 3);
  sharedAfter.replace(loosePoint, sharedAfter.find("}", loosePoint) + 1 - loosePoint,
                      "@" + std::to_string(pointNumber) + " ");
  // Here the list is read first and takes its point, so the later reference is what fails, with
  // another error than above.
  EXPECT_NE(kt::refusedText(sharedAfter).find("RDREFERR"), std::string::npos) << sharedAfter;

  // Far more points announced than the record holds.
  std::string huge = stored;
  // The count goes from 2 to 2000000000 while the record still holds two points, so the reader
  // must not reserve room on the word of the count.
  huge.replace(huge.find("{16 2"), 5, "{16 2000000000");
  kt::refusedText(huge);

  // Points that are not finite numbers.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
    std::string bytes = kt::storedBytes(line);
    // The last four bytes are a coordinate of the last point. A NaN fails comparisons with any
    // number, so it would spoil the search for the smallest and largest coordinates of the box.
    std::memcpy(&bytes[bytes.size() - 4], &bad, 4);
    std::string error;
    EXPECT_FALSE(kt::readBackBytes(bytes, &error));
    EXPECT_NE(error.find("not a finite number"), std::string::npos) << error;
  }
}

}  // namespace
