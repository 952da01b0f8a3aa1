// Point, FloatPoint, FloatRect and TranslCoord: arithmetic, comparison, printing and mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "raised.h"
#include "zun/floatrect.h"
#include "zun/object.h"
#include "zun/translcoord.h"

namespace {

// Goes through operator<<, so the tests compare the exact text, spaces and line breaks included.
template <typename T>
std::string printed(const T& ob) {
  std::ostringstream out;
  out << ob;
  return out.str();
}

TEST(Point, ArithmeticComparisonAndPrinting) {
  // y decides first and the result is the difference: 5 - 2 gives 3. With equal y, x decides: 1 -
  // 4 gives -3.
  EXPECT_EQ(Point(1, 5).compare(Point(9, 2)), 3);
  EXPECT_EQ(Point(1, 2).compare(Point(4, 2)), -3);
  EXPECT_EQ(printed(Point(3, -4)), "(3 @ -4)");
  EXPECT_TRUE((Point(1, 2) + Point(3, 4)).isEqual(Point(4, 6)));
  EXPECT_TRUE((2 * Point(1, 2)).isEqual(Point(2, 4)));
  EXPECT_TRUE(Point(1, 7).max(Point(3, 2)).isEqual(Point(3, 7)));
  EXPECT_DOUBLE_EQ(Point(0, 0).distance(Point(3, 4)), 5);
  EXPECT_EQ(Point(2, 6).hashValue(), 4u);
  EXPECT_EQ(raisedBy([] { Point(1, 1).compare(FloatPoint(1, 1)); }).code, BADARGSPM);
}

TEST(FloatPoint, StoredAsFloatsPrintedWithG) {
  EXPECT_EQ(printed(FloatPoint(0.5, 2)), "(0.5 @ 2)");
  EXPECT_TRUE(FloatPoint(0.1, 0) == FloatPoint(0.1, 0));
  // The double 0.1 is narrowed when stored, so x() gives back 0.1f widened, which is not equal to
  // 0.1.
  EXPECT_EQ(FloatPoint(0.1, 0).x(), static_cast<double>(0.1f));
  EXPECT_EQ(FloatPoint(1, 2).compare(FloatPoint(5, 1)), 1);
  // Equal y leaves it to x here too, but the result is a sign: 1 against 5 gives -1, not -4.
  EXPECT_EQ(FloatPoint(1, 2).compare(FloatPoint(5, 2)), -1);
  EXPECT_TRUE(class_FloatPoint.checkSignature(273));
  EXPECT_FALSE(class_FloatPoint.checkSignature(274));
}

TEST(FloatRect, ReversedRectangles) {
  // The last two arguments are width and height, so this rectangle runs from (10, 10) back to (5,
  // 5).
  FloatRect r(10, 10, -5, -5);
  EXPECT_DOUBLE_EQ(r.area(), 25);
  EXPECT_TRUE(r.contains(FloatPoint(7, 7)));
  EXPECT_TRUE(r.normalized().rawOrigin() == FloatPoint(5, 5));
  EXPECT_TRUE(r.normalized().rawCorner() == FloatPoint(10, 10));
  EXPECT_EQ(printed(r), "FloatRect( 10 10 -5 -5 )");
  FloatRect moved(0, 0, 4, 4);
  // Moves the left edge alone: the corner stays at x = 4, so the width shrinks to 3.
  moved.x(1);
  EXPECT_DOUBLE_EQ(moved.width(), 3);
}

TEST(FloatRect, IntersectionMergeAndTouching) {
  const FloatRect a(0, 0, 1, 1);
  // Without overlap the result is empty and sits at the larger origin, instead of having a
  // negative size.
  const FloatRect disjoint = a.intersection(FloatRect(2, 2, 1, 1));
  EXPECT_TRUE(disjoint.rawOrigin() == FloatPoint(2, 2));
  EXPECT_TRUE(disjoint.rawCorner() == FloatPoint(2, 2));
  EXPECT_FALSE(a.intersects(FloatRect(2, 2, 1, 1)));
  EXPECT_TRUE(a.intersects(FloatRect(1, 1, 1, 1)));
  // The reversed argument covers x 2 to 3 and y -1 to 0, so the union runs from (0, -1) to (3, 1).
  EXPECT_TRUE(a.merge(FloatRect(3, -1, -1, 1)) == FloatRect(0, -1, 3, 2));
  FloatRect c(0, 0, 2, 2);
  EXPECT_TRUE(c.centerAt(FloatPoint(5, 5)) == FloatPoint(5, 5));
  EXPECT_TRUE(c == FloatRect(4, 4, 2, 2));
}

TEST(FloatRect, ACopyRegistersItsCornersAsLive) {
  const FloatRect r(1, 2, 3, 4);
  // Taken once r exists, so r's own markers are in the baseline that both copies must return to.
  const size_t live = liveObjectPages.markers();
  for (bool deep : {false, true}) {
    Object* copy = deep ? r.deepCopy() : r.copyShallow();
    EXPECT_TRUE(*static_cast<FloatRect*>(copy) == r);
    delete copy;
    // One marker too many unregistered would make live objects of the same page look deleted.
    EXPECT_EQ(live, liveObjectPages.markers()) << (deep ? "deep copy" : "shallow copy");
  }
}

TEST(TranslCoord, MappingTable) {
  const TranslCoord identity;
  EXPECT_EQ(identity.absX(3.2), 3);
  EXPECT_EQ(identity.absX(3.5), 4);
  // Not the nearest integer, -2: adding a half gives -1.2, which truncates toward zero.
  EXPECT_EQ(identity.absX(-1.7), -1);
  EXPECT_DOUBLE_EQ(identity.worldXOf(3), 3);
  // A stored drawing may hold any finite number: pixels stay in a range whose differences fit.
  EXPECT_EQ(identity.absX(1e30), 1 << 29);
  EXPECT_EQ(identity.absDY(-1e30), -(1 << 29));
  EXPECT_EQ(identity.absY(std::nan("")), 0);

  // Absolute rectangle first, then world: ax is 200 / 20 = 10 and bx is 0 - (-10 * 10) = 100.
  // Lengths skip the offset, so absDX(1.25) is 12.5, rounded to 13.
  const TranslCoord t(FloatRect(0, 0, 200, 100), FloatRect(-10, -5, 20, 10));
  EXPECT_DOUBLE_EQ(t.ax(), 10);
  EXPECT_DOUBLE_EQ(t.ay(), 10);
  EXPECT_DOUBLE_EQ(t.bx(), 100);
  EXPECT_DOUBLE_EQ(t.by(), 50);
  EXPECT_EQ(t.absX(0), 100);
  EXPECT_EQ(t.absY(5), 100);
  EXPECT_EQ(t.absDX(1.25), 13);
  EXPECT_DOUBLE_EQ(t.worldXOf(150), 5);

  // A world of zero width has no scale: every x lands on the absolute origin, and the way back
  // gives 0 instead of dividing by zero.
  TranslCoord flat(FloatRect(7, 0, 100, 100), FloatRect(0, 0, 0, 1));
  EXPECT_EQ(flat.absX(123), 7);
  EXPECT_EQ(flat.worldXOf(50), 0);
  EXPECT_EQ(flat.worldDXOf(50), 0);

  // The negative world height turns y over: ay is 100 / -10 = -10 and by is 100, so world 10 maps
  // to pixel 0.
  const TranslCoord mirrored(FloatRect(0, 0, 100, 100), FloatRect(0, 10, 10, -10));
  EXPECT_LT(mirrored.ay(), 0);
  EXPECT_EQ(mirrored.absY(10), 0);
  EXPECT_EQ(mirrored.absY(0), 100);
}

TEST(TranslCoord, EqualityHashAndPrinting) {
  TranslCoord a(FloatRect(0, 0, 200, 100), FloatRect(-10, -5, 20, 10));
  TranslCoord b(a);
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_EQ(a.hashValue(), b.hashValue());
  b.worldX(0);
  EXPECT_FALSE(a.isEqual(b));
  EXPECT_EQ(printed(TranslCoord()),
            "TranslCoord[\n  ABSOLUTE:  FloatRect( 0 0 1 1 )\n     WORLD:  FloatRect( 0 0 1 1 )\n    MATRIX ax:1 "
            "bx:0 ay:1 by:0\n]");
}

}  // namespace
