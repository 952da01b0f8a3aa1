// IconSelector: handle numbering, resizing with mirroring, hits, quarter turns and flips of every
// kind of drawing object, arc and polyline control points, colours for undo, refused storing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dynicon.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"
#include "tests/zun/raised.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

// A negative w or h is kept as it comes: the box then runs left or up from its anchor corner. {60,
// 30, -20, -10} covers x 40 to 60 and y 20 to 30.
struct Box {
  double x, y, w, h;
};

Box boxOf(const DrawIcon& icon) {
  Box b{};
  icon.getBoundingBox(b.x, b.y, b.w, b.h);
  return b;
}

void expectBox(const DrawIcon& icon, Box want, double tolerance = 1e-3) {
  const Box got = boxOf(icon);
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.w, want.w, tolerance);
  EXPECT_NEAR(got.h, want.h, tolerance);
}

// Handles count from 1, so a selector's control points begin at 9. The call leaves this handle
// current, so a test that goes on to resize or edit by another handle must set that one first.
FloatPoint handleCenter(IconSelector& s, int handle) {
  s.setCurrentHandle(handle);
  FloatPoint c;
  s.currentHandleCenter(c);
  return c;
}

// pointCount() leaves out the starting point, hence the <= in the loop: a line made at (0, 0) with
// two points added counts 2 and yields three vertices.
std::vector<FloatPoint> vertices(const PolyLine& line) {
  std::vector<FloatPoint> all;
  for (int i = 0; i <= line.pointCount(); ++i) {
    double x, y;
    line.vertexPosition(i, x, y);
    all.emplace_back(x, y);
  }
  return all;
}

// The colours of a group come as a list with one entry per member, itself a list where the member
// is a group. The entries go before their list, which is the only way to reach them.
void deleteColors(Object* colors) {
  if (colors->isKindOf(class_OrderedCltn)) {
    OrderedCltn* list = static_cast<OrderedCltn*>(colors);
    for (unsigned i = 0; i < list->size(); ++i) deleteColors(list->atIndex(static_cast<int>(i)));
  }
  delete colors;
}

TEST(IconSelectorHandles, FrameHandlesAreNumberedCornersFirstThenSideMiddles) {
  DrawRect rect(10, 20, 40, 20);
  IconSelector s(&rect, 4, String("red"));
  ASSERT_EQ(s.size(), 8u);
  const FloatPoint want[] = {{10, 20}, {50, 20}, {10, 40}, {50, 40}, {30, 20}, {10, 30}, {50, 30}, {30, 40}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(handleCenter(s, i + 1), want[i]);
    // The 12 and 22 are the frame's origin (10, 20) plus half the handle's side of 4, so handle 1,
    // centred on that origin, lies at (-2, -2).
    expectBox(*s.atIndex(i), Box{want[i].x() - 12, want[i].y() - 22, 4, 4});  // relative to the origin
    EXPECT_STREQ(s.atIndex(i)->foreground().chars(), "red");
  }
  expectBox(s, Box{10, 20, 40, 20});
  // The loop left handle 8 current, yet index() is still -1: the two are kept apart.
  EXPECT_EQ(s.index(), -1);
  EXPECT_EQ(s.savedFrame(), FloatRect(0, 0, 1, 1));
}

TEST(IconSelectorHandles, ControlPointsFollowPolylineVerticesAndArcEnds) {
  PolyLine line(10, 10);
  line.addPoint(30, 10);
  line.addPoint(30, 40);
  IconSelector s(&line, 4, String("red"));
  s.addControlPoints(String("blue"));
  ASSERT_EQ(s.size(), 11u);
  EXPECT_EQ(handleCenter(s, 9), FloatPoint(10, 10));
  EXPECT_EQ(handleCenter(s, 10), FloatPoint(30, 10));
  EXPECT_EQ(handleCenter(s, 11), FloatPoint(30, 40));
  // Depends on the handleCenter call just above, which left handle 11 current.
  EXPECT_TRUE(s.onControlPoint());
  s.addControlPoints(String("blue"));
  EXPECT_EQ(s.size(), 11u) << "a selector in control-point mode adds none";

  DrawArc arc(0, 0, 40, 20, 0, 90);
  IconSelector a(&arc, 4, String("red"));
  a.addControlPoints(String("blue"));
  ASSERT_EQ(a.size(), 10u);
  // The ellipse has its centre at (20, 10) and radii 20 and 10. Angles grow anticlockwise while y
  // grows downwards, so 0 degrees is (40, 10) and 90 degrees is (20, 0).
  const FloatPoint start = handleCenter(a, 9), end = handleCenter(a, 10);
  EXPECT_NEAR(start.x(), 40, 1e-4);
  EXPECT_NEAR(start.y(), 10, 1e-4);
  EXPECT_NEAR(end.x(), 20, 1e-4);
  EXPECT_NEAR(end.y(), 0, 1e-4);

  DrawRect rect(0, 0, 5, 5);
  IconSelector r(&rect, 4, String("red"));
  r.addControlPoints(String("blue"));
  EXPECT_EQ(r.size(), 8u);
}

TEST(IconSelectorHandles, TheLaterOfTwoOverlappingHandlesIsHitAndGivesTheGrabOffset) {
  DrawRect rect(0, 0, 2, 20);  // handles 1, 5 and 2 overlap along the top
  IconSelector s(&rect, 4, String("red"));
  // Handles 1, 2 and 5 are centred at x 0, 2 and 1 and reach 2 units each way, so all three hold
  // this point; 5 comes last in the list and wins. The offset is the pointer less that handle's
  // centre: (1 - 1, 0.5 - 0).
  EXPECT_EQ(s.hitHandle(1, 0.5), 5);
  EXPECT_EQ(s.grabOffset(), FloatPoint(0, 0.5));
  EXPECT_EQ(s.hitHandle(-2, -2), 1) << "edges count";
  EXPECT_EQ(s.hitHandle(40, 40), 0);
  EXPECT_EQ(s.grabOffset(), FloatPoint(-2, -2)) << "a miss keeps the last offset";
}

TEST(IconSelectorResize, EachHandleMovesItsEdgesAndMirroringSwapsTheHandle) {
  struct Case {
    int handle;
    double x, y;
    Box box;
  };
  // A corner handle moves two edges, a side's middle only one, so the 99 in rows 5 to 8 must have
  // no effect. In the last row the right and bottom edges stay at 40 and 20 while the corner goes
  // to (60, 30), which gives the sizes 40 - 60 = -20 and 20 - 30 = -10.
  const Case cases[] = {
      {1, 10, 5, {10, 5, 30, 15}}, {2, 50, 5, {0, 5, 50, 15}},   {3, 10, 30, {10, 0, 30, 30}},
      {4, 50, 30, {0, 0, 50, 30}}, {5, 99, 5, {0, 5, 40, 15}},   {6, 10, 99, {10, 0, 30, 20}},
      {7, 50, 99, {0, 0, 50, 20}}, {8, 99, 30, {0, 0, 40, 30}},  {1, 60, 30, {60, 30, -20, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    DrawRect rect(0, 0, 40, 20);
    IconSelector s(&rect, 4, String("red"));
    s.setCurrentHandle(c.handle);
    s.resize(c.x, c.y);
    expectBox(rect, c.box);
    expectBox(s, c.box);
  }
  DrawRect rect(0, 0, 40, 20);
  IconSelector s(&rect, 4, String("red"));
  s.setCurrentHandle(1);
  s.resize(60, 30);
  EXPECT_EQ(s.mirroredHandle(), 4) << "the top-left handle dragged past the bottom-right corner";
  // Handle 0 stands for no handle, as hitHandle answers on a miss; resizing by it must raise an
  // error.
  s.setCurrentHandle(0);
  EXPECT_EQ(raisedBy([&] { s.resize(1, 1); }).code, ASSERTFLD);
}

TEST(IconSelectorResize, MirroredHandleFollowsTheFrameSigns) {
  // Rows: the handle, then the answer for w >= 0 h < 0, w < 0 h >= 0, both negative.
  const int table[8][4] = {{1, 3, 2, 4}, {2, 4, 1, 3}, {3, 1, 4, 2}, {4, 2, 3, 1},
                           {5, 8, 5, 8}, {6, 6, 7, 7}, {7, 7, 6, 6}, {8, 5, 8, 5}};
  // The order must match the table: frames[column] is checked against row[column + 1].
  const Box frames[] = {{0, 0, 10, -10}, {0, 0, -10, 10}, {0, 0, -10, -10}};
  DrawRect rect(0, 0, 10, 10);
  IconSelector s(&rect, 4, String("red"));
  for (const auto& row : table) {
    // The row before left a frame with both sides negative. A positive one has to be set first, as
    // there each handle is its own mirror.
    s.setFrame(0, 0, 10, 10);
    s.setCurrentHandle(row[0]);
    EXPECT_EQ(s.mirroredHandle(), row[0]);
    for (int column = 0; column < 3; ++column) {
      s.setFrame(frames[column].x, frames[column].y, frames[column].w, frames[column].h);
      EXPECT_EQ(s.mirroredHandle(), row[column + 1]) << "handle " << row[0] << " column " << column;
    }
  }
  // The frame still has two negative sides here, so this shows that numbers past the eight frame
  // handles are not swapped.
  s.setCurrentHandle(9);
  EXPECT_EQ(s.mirroredHandle(), 9);
}

TEST(IconSelectorResize, ThinFramesAreRefusedExceptForAPlainLine) {
  DrawRect rect(0, 0, 40, 20);
  IconSelector s(&rect, 6, String("red"));
  // Handle 7 moves the right edge only, so x becomes the width and the y of 10 is ignored. With
  // handles of 6 the smallest width taken is 3, the limit itself included.
  s.setCurrentHandle(7);
  s.resize(2.9, 10);  // width 2.9 < 3
  expectBox(rect, Box{0, 0, 40, 20});
  s.resize(3, 10);
  expectBox(rect, Box{0, 0, 3, 20});

  DrawLine line(0, 0, 40, 20);
  IconSelector l(&line, 6, String("red"));
  l.setCurrentHandle(4);
  l.resize(0, 0);
  expectBox(line, Box{0, 0, 0, 0});
}

TEST(IconSelectorMoves, DragAndMoveCarryTheTarget) {
  DrawRect rect(10, 10, 20, 20);
  IconSelector s(&rect, 4, String("red"));
  // dragTo takes the grab offset off the pointer, 50 - 5 = 45 and 60 - 5 = 55, so the frame does
  // not jump under the pointer. moveTo below ignores the offset and puts the origin at the point
  // given.
  s.setGrabOffset(FloatPoint(5, 5));
  s.dragTo(50, 60);
  expectBox(rect, Box{45, 55, 20, 20});
  expectBox(s, Box{45, 55, 20, 20});
  s.moveTo(0, 0);
  expectBox(rect, Box{0, 0, 20, 20});
  EXPECT_EQ(handleCenter(s, 4), FloatPoint(20, 20));
  s.setFrameRect(FloatRect(5, 5, 10, 30));
  expectBox(rect, Box{5, 5, 10, 30});
  EXPECT_EQ(s.frameRect(), FloatRect(5, 5, 10, 30));
}

TEST(IconSelectorTurns, RectanglesAndLinesTurnAboutTheirCentre) {
  DrawRect rect(0, 0, 40, 20);
  IconSelector s(&rect, 4, String("red"));
  // A turn by 1 takes an offset (dx, dy) from the centre to (-dy, dx), clockwise on the screen.
  // About (20, 10), the corner (0, 0) goes to (30, -10) and (40, 20) to (10, 30), hence the width
  // of -20.
  s.rotate(1);
  expectBox(rect, Box{30, -10, -20, 40});
  expectBox(s, Box{30, -10, -20, 40});

  DrawLine line(0, 0, 40, 20);
  IconSelector::rotateIcon(&line, FloatPoint(20, 10), 1);
  expectBox(line, Box{30, -10, -20, 40});  // from (30, -10) to (10, 30)
  IconSelector::rotateIcon(&line, FloatPoint(20, 10), 0);
  expectBox(line, Box{0, 0, 40, 20});

  DrawRect off(0, 0, 10, 10);  // centre (5, 5) turned about (0, 0) goes to (-5, 5)
  IconSelector::rotateIcon(&off, FloatPoint(0, 0), 1);
  EXPECT_NEAR(off.center().x(), -5, 1e-4);
  EXPECT_NEAR(off.center().y(), 5, 1e-4);
}

TEST(IconSelectorTurns, ArcsTurnByTheirStartUnlessTheyAreFull) {
  DrawArc full(0, 0, 40, 20, 0, 360);
  IconSelector::rotateIcon(&full, FloatPoint(20, 10), 1);
  expectBox(full, Box{30, -10, -20, 40});
  EXPECT_EQ(full.startAngle(), 0);

  DrawArc part(0, 0, 40, 20, 0, 270);
  const Box before = boxOf(part);
  const FloatPoint c = part.center();
  IconSelector::rotateIcon(&part, c, 1);
  EXPECT_DOUBLE_EQ(part.startAngle(), -90);
  EXPECT_DOUBLE_EQ(part.extentAngle(), 270);
  // Unlike the full arc above, a partial one keeps a box of positive sizes and takes the turn in
  // its start angle: 40 by 20 about (20, 10) becomes 20 by 40 from (10, -10).
  expectBox(part, Box{c.x() - before.h / 2, c.y() - before.w / 2, before.h, before.w});
  IconSelector::rotateIcon(&part, c, 0);
  EXPECT_DOUBLE_EQ(part.startAngle(), 0);
  expectBox(part, before);
}

TEST(IconSelectorTurns, PolylinesTurnEveryVertexAndGroupsTurnTheirMembers) {
  PolyLine line(0, 0);
  line.addPoint(40, 0);
  line.addPoint(40, 20);
  IconSelector::rotateIcon(&line, FloatPoint(20, 10), 1);
  const std::vector<FloatPoint> turned = vertices(line);
  const FloatPoint want[] = {{30, -10}, {30, 30}, {10, 30}};
  ASSERT_EQ(turned.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(turned[i], want[i]) << i;

  DynamicIcon group(100, 100);
  DrawRect* member = new DrawRect(0, 0, 40, 20);
  group.add(member);
  // Members lie relative to the group at (100, 100), so the centre (120, 110) is (20, 10) to them.
  // The group stays where it is and the member gets the same box as the single rectangle turned
  // earlier.
  IconSelector::rotateIcon(&group, FloatPoint(120, 110), 1);
  EXPECT_EQ(group.x(), 100);
  expectBox(*member, Box{30, -10, -20, 40});

  // A plain CompositeIcon is left unturned, members included. It does not delete them either, so
  // this one can live on the stack.
  CompositeIcon plain(0, 0);
  DrawRect inside(0, 0, 40, 20);
  plain.add(&inside);
  IconSelector::rotateIcon(&plain, FloatPoint(20, 10), 1);
  expectBox(inside, Box{0, 0, 40, 20});
}

TEST(IconSelectorTurns, FlipsMirrorEveryKindInsideItsFrame) {
  DrawLine line(0, 0, 40, 20);
  IconSelector l(&line, 4, String("red"));
  l.flipHorizontal();
  expectBox(line, Box{40, 0, -40, 20});
  l.flipVertical();
  expectBox(line, Box{40, 20, -40, -20});

  PolyLine poly(0, 0);
  poly.addPoint(40, 0);
  poly.addPoint(40, 20);
  IconSelector p(&poly, 4, String("red"));
  p.flipHorizontal();
  const std::vector<FloatPoint> mirrored = vertices(poly);
  EXPECT_EQ(mirrored[0], FloatPoint(40, 0));
  EXPECT_EQ(mirrored[2], FloatPoint(0, 20));

  DynamicIcon group(0, 0);
  DrawRect* member = new DrawRect(0, 0, 10, 10);
  group.add(member);
  group.add(new DrawRect(30, 0, 10, 10));
  IconSelector g(&group, 4, String("red"));
  g.flipHorizontal();
  const Box moved = boxOf(*member);
  // The group spans x 0 to 40, so the member at 0 to 10 must end at 30 to 40. A flip may leave its
  // width negative, so the smaller end is taken, and the group's x is added because members are
  // relative to it.
  EXPECT_NEAR(std::min(moved.x, moved.x + moved.w) + group.x(), 30, 1e-4) << "the left member goes right";
}

TEST(IconSelectorArcs, ArcAngleAnswersEachQuadrant) {
  DrawArc arc(0, 0, 40, 20, 0, 90);  // centre (20, 10)
  struct Case {
    double x, y, degrees;
  };
  // Straight left of the centre the angle is -180, but a hair above that line it is close to 180.
  // Code that compares angles must expect this jump.
  for (const Case& c : {Case{20, 0, 90}, Case{20, 20, -90}, Case{40, 10, 0}, Case{0, 10, -180}}) {
    EXPECT_NEAR(IconSelector::arcAngle(&arc, c.x, c.y), c.degrees, 1e-9) << c.x << "," << c.y;
  }
  EXPECT_NEAR(IconSelector::arcAngle(&arc, 0, 9.99), 180, 0.1) << "just above the horizontal on the left";
}

TEST(IconSelectorArcs, MovingAControlPointKeepsTheOtherEnd) {
  DrawArc arc(0, 0, 40, 40, 0, 90);
  IconSelector s(&arc, 4, String("red"));
  s.addControlPoints(String("blue"));
  s.setCurrentHandle(9);
  // The sine is subtracted because y grows downwards. Only the start moves: the end stays at 90,
  // so the extent shrinks from 90 to 45.
  s.moveControlPoint(20 + 20 * std::cos(M_PI / 4), 20 - 20 * std::sin(M_PI / 4));  // the point at 45
  EXPECT_NEAR(arc.startAngle(), 45, 0.05);
  EXPECT_NEAR(arc.startAngle() + arc.extentAngle(), 90, 0.05);
  s.setCurrentHandle(10);
  s.moveControlPoint(0, 19.9);  // just above the left
  EXPECT_NEAR(arc.startAngle() + arc.extentAngle(), 180, 0.5);
  s.repositionControlPoints();
  EXPECT_NEAR(handleCenter(s, 10).x(), 0, 0.01);

  DrawArc back(0, 0, 40, 40, 0, 90);
  IconSelector::setArcEnd(-45, &back);  // past the start going back: a long way round
  EXPECT_DOUBLE_EQ(back.extentAngle(), 315);
  // The start is at 0, so an end at 0 would leave no extent; the arc keeps the one it had.
  IconSelector::setArcEnd(0, &back);
  EXPECT_DOUBLE_EQ(back.extentAngle(), 315) << "no turn changes nothing";
}

TEST(IconSelectorPolylines, InsertingAndRemovingVerticesKeepsHandlesOnThem) {
  PolyLine line(0, 0);
  line.addPoint(40, 0);
  line.addPoint(40, 20);
  IconSelector s(&line, 4, String("red"));
  s.addControlPoints(String("blue"));
  s.setCurrentHandle(10);
  // The new vertex goes in before the one the current handle marks, here (40, 0), making (0, 0),
  // (20, -10), (40, 0), (40, 20).
  s.insertControlPoint(FloatPoint(20, -10));
  ASSERT_EQ(line.pointCount(), 3);
  ASSERT_EQ(s.size(), 12u);
  const std::vector<FloatPoint> after = vertices(line);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(handleCenter(s, 9 + i), after[i]) << i;
  // The first step goes right and up, so the width is positive and the height negative: from y 20,
  // -30 reaches the top at -10.
  expectBox(s, Box{0, 20, 40, -30});  // anchored where the first step leads

  s.setCurrentHandle(9);
  s.insertControlPoint(FloatPoint(-10, -10));  // a new first vertex moves the origin
  const std::vector<FloatPoint> first = vertices(line);
  ASSERT_EQ(first.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(handleCenter(s, 9 + i), first[i]) << i;

  s.setCurrentHandle(9);
  s.removeControlPoint();
  const std::vector<FloatPoint> removed = vertices(line);
  ASSERT_EQ(s.size(), 12u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(handleCenter(s, 9 + i), removed[i]) << i;

  DrawRect rect(0, 0, 5, 5);
  IconSelector r(&rect, 4, String("red"));
  // A rectangle has no handle 9 and no vertices, so inserting and removing must both leave it
  // alone.
  r.setCurrentHandle(9);
  r.insertControlPoint(FloatPoint(1, 1));
  r.removeControlPoint();
  EXPECT_EQ(r.size(), 8u);
}

TEST(IconSelectorColors, SetColorsRestoresWhatColorsTook) {
  DynamicIcon group(0, 0);
  DrawRect* a = new DrawRect(0, 0, 5, 5, String("red"));
  CompositeIcon* inner = new CompositeIcon(0, 0);
  DrawLine* b = new DrawLine(0, 0, 5, 5, String("blue"));
  inner->add(b);
  group.add(a);
  group.add(inner);
  IconSelector s(&group, 4, String("red"));
  // The caller owns what colors() returns, and setColors does not take it over, so it is freed
  // after use.
  Object* saved = s.colors();
  group.foreground(String("green"));
  EXPECT_STREQ(b->foreground().chars(), "green");
  s.setColors(saved);
  EXPECT_STREQ(a->foreground().chars(), "red");
  EXPECT_STREQ(b->foreground().chars(), "blue");
  deleteColors(saved);

  // An empty list against a group of two members: the sizes must agree at each level.
  OrderedCltn tooShort;
  const Raised r = raisedBy([&] { s.setColors(&tooShort); });
  EXPECT_EQ(r.code, ASSERTFLD);
  EXPECT_NE(r.message.find("cltn->size() == compIcon->size()"), std::string::npos);

  DrawRect plain(0, 0, 1, 1, String("red"));
  IconSelector p(&plain, 4, String("red"));
  // An object that is no group gives a single String, not a list of one.
  Object* one = p.colors();
  EXPECT_TRUE(one->isMemberOf(class_String));
  delete one;
}

TEST(IconSelectorStoring, IsNeverStoredOrRead) {
  DrawRect rect(0, 0, 5, 5);
  IconSelector s(&rect, 4, String("red"));
  std::ostringstream out;
  EXPECT_EQ(raisedBy([&] { s.storer(out); }).code, ILLEGALMETHOD);
  // The cast picks the overload that takes an int pointer. Null will do, as the call raises the
  // error instead of storing.
  EXPECT_EQ(raisedBy([&] { s.storer(static_cast<int*>(nullptr)); }).code, ILLEGALMETHOD);
  EXPECT_EQ(raisedBy([] { IconSelector none; }).code, ASSERTFLD);
}

}  // namespace
