// Groups: the union box with its signs, scaling, drawing and erasing relative to the origin with
// every member put back (also when drawing fails), membership, colours, copies, and stored
// groups, including ones that hold themselves or unfold without end.
#include "kelvarin/compicon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/polyline.h"
#include "recording_drawer.h"
#include "stored_forms.h"
#include "tests/kelvarin/fuzz/shape_seeds.h"
#include "tests/zun/raised.h"
#include "zun/collection.h"
#include "zun/integer.h"

namespace {

// Width and height carry a sign: a negative width means that the box runs to the left from x. The
// comparison is exact, so it suits values that come out without rounding; other tests compare
// field by field with a tolerance.
struct Box {
  double x, y, width, height;
  bool operator==(const Box& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

// Reads the box with its signs, which normalizedBoundingBox would remove.
Box boxOf(const DrawIcon& icon) {
  Box b;
  icon.getBoundingBox(b.x, b.y, b.width, b.height);
  return b;
}

// A group that deletes its members with itself.
struct OwningGroup {
  // The members must come from new, since the destructor deletes them through the group before the
  // group itself goes.
  CompositeIcon group;
  OwningGroup(double x, double y, std::vector<DrawIcon*> members) : group(x, y) {
    for (DrawIcon* m : members) group.add(m);
  }
  ~OwningGroup() { group.destroyContents(); }
};

TEST(Groups, BoundingBoxIsTheUnionOfSizedMembers) {
  // The signs decide which corner is the box's origin. In the case with two signs the members
  // cover -2 to 0 and 5 to 7, together -2 to 7; the first is negative, so the box starts at 7 and
  // has the width -9. Where the first member has no width, a later one gives that sign, so a line
  // of height 5 followed by one of width -4 yields (-4, 5).
  const struct {
    const char* what;
    double x, y;
    std::function<std::vector<DrawIcon*>()> members;
    Box box;
  } cases[] = {
      {"one rectangle", 10, 20, [] { return std::vector<DrawIcon*>{new DrawRect(0, 0, 5, 5)}; }, {10, 20, 5, 5}},
      {"an empty text does not pull the box to the origin", 100, 200,
       [] { return std::vector<DrawIcon*>{new DrawString("", 0, 0, 10, 10), new DrawRect(4, 4, 2, 2)}; },
       {104, 204, 2, 2}},
      {"the only sized member grows left", 1, 1, [] { return std::vector<DrawIcon*>{new DrawRect(10, 0, -5, 3)}; },
       {11, 1, -5, 3}},
      {"no members", 7, 8, [] { return std::vector<DrawIcon*>{}; }, {7, 8, 0, 0}},
      {"only members without size", 7, 8,
       [] { return std::vector<DrawIcon*>{new DrawString("", 1, 1, 5, 5), new CompositeIcon(3, 3)}; }, {7, 8, 0, 0}},
      {"the first sized member gives both signs", 0, 0,
       [] { return std::vector<DrawIcon*>{new DrawRect(0, 0, -2, -2), new DrawRect(5, 5, 2, 2)}; }, {7, 7, -9, -9}},
      {"each sign from the first member with that extent", 0, 0,
       [] { return std::vector<DrawIcon*>{new DrawLine(0, 0, 0, 5), new DrawLine(0, 0, -4, 0)}; }, {0, 0, -4, 5}},
      {"a width of 0 everywhere counts as not positive", 0, 0,
       [] { return std::vector<DrawIcon*>{new DrawLine(2, 0, 0, 5), new DrawLine(6, 1, 0, 5)}; }, {6, 0, -4, 6}},
      {"a nested group adds its origin", 10, 10,
       [] {
         // The three offsets add up: 10 for the outer group, 5 for the inner and 1 for the
         // rectangle make 16.
         auto* inner = new CompositeIcon(5, 5);
         inner->add(new DrawRect(1, 1, 2, 2));
         return std::vector<DrawIcon*>{inner};
       },
       {16, 16, 2, 2}},
      {"an arc counts with its tight box", 0, 0,
       [] { return std::vector<DrawIcon*>{new FillArc(0, 0, 100, 50, -45, 90), new DrawRect(0, 0, 10, 10)}; },
       {0, 0, 100, 42.677669529663689}},
  };
  // The arc's height needs the tolerance: it ends 45 degrees from the axis of an ellipse with its
  // centre at 25 and a half height of 25, so the box reaches 25 + 25 * sin 45° = 42.6777.
  for (const auto& c : cases) {
    OwningGroup g(c.x, c.y, c.members());
    const Box b = boxOf(g.group);
    EXPECT_NEAR(b.x, c.box.x, 1e-9) << c.what << " " << b;
    EXPECT_NEAR(b.y, c.box.y, 1e-9) << c.what << " " << b;
    EXPECT_NEAR(b.width, c.box.width, 1e-6) << c.what << " " << b;
    EXPECT_NEAR(b.height, c.box.height, 1e-6) << c.what << " " << b;
  }
}

TEST(Groups, ScalingMovesTheOriginAndScalesEveryMember) {
  OwningGroup g(10, 20, {new DrawRect(0, 0, 10, 10), new DrawRect(20, 0, 10, 5)});
  // Both factors are 2 when this box goes to 60 by 20. The second member's offset is scaled along
  // with its size: 20 becomes 40 and 10 by 5 becomes 20 by 10, still relative to the group's
  // origin.
  ASSERT_EQ(boxOf(g.group), (Box{10, 20, 30, 10}));
  g.group.setBoundingBox(0, 0, 60, 20);
  EXPECT_EQ(boxOf(g.group), (Box{0, 0, 60, 20}));
  EXPECT_EQ(boxOf(*g.group.atIndex(1)), (Box{40, 0, 20, 10}));

  // No factor can be taken from a width of 0, so the width stays 60 while the height is doubled
  // from 20 to 40.
  g.group.setBoundingBox(5, 5, 0, 40);
  EXPECT_EQ(boxOf(g.group), (Box{5, 5, 60, 40})) << "a width of 0 scales only vertically";
  g.group.setWidth(30);
  EXPECT_EQ(boxOf(g.group), (Box{5, 5, 30, 40}));
  g.group.setHeight(-40);
  EXPECT_EQ(boxOf(g.group), (Box{5, 5, 30, -40})) << "a negative height turns the members over";
  // The box now runs from y = 5 up to -35, so -30 is inside and 10, which was inside before the
  // flip, is not.
  EXPECT_TRUE(g.group.contains(20, -30));
  EXPECT_FALSE(g.group.contains(20, 10));
}

// Where the leaves of the group lie: the normalised box's corner of each member that is not a
// group, its groups' origins added.
std::vector<std::pair<double, double>> leafCorners(const CompositeIcon& group, double dx = 0, double dy = 0) {
  std::vector<std::pair<double, double>> corners;
  for (unsigned i = 0; i < group.size(); ++i) {
    const DrawIcon& m = *group.atIndex(static_cast<int>(i));
    // A group adds its origin for everything below it but no corner of its own, so the list holds
    // leaves alone, in drawing order. An empty group adds nothing.
    if (m.isKindOf(class_CompositeIcon)) {
      const auto inner = leafCorners(static_cast<const CompositeIcon&>(m), dx + group.x(), dy + group.y());
      corners.insert(corners.end(), inner.begin(), inner.end());
      continue;
    }
    double x, y, w, h;
    m.normalizedBoundingBox(x, y, w, h);
    corners.emplace_back(dx + group.x() + x, dy + group.y() + y);
  }
  return corners;
}

// Deletes what the group holds, its groups' members first.
void destroyNested(CompositeIcon& group) {
  // The inner groups have to be cleared first: once destroyContents has deleted them, their own
  // members can no longer be reached.
  for (unsigned i = 0; i < group.size(); ++i)
    if (group.atIndex(static_cast<int>(i))->isKindOf(class_CompositeIcon))
      destroyNested(*static_cast<CompositeIcon*>(group.atIndex(static_cast<int>(i))));
  group.destroyContents();
}

// A mark: a line of no length.
DrawLine* mark(double x, double y) { return new DrawLine(x, y, 0, 0); }

// A group's box leaves out its marks: a member group of marks alone, or of marks beside one
// upright line, has no width, so its own factor there was 1 and its marks kept their distance to
// its origin while the rest was scaled. Scaled as a member, it takes the holding group's factors.
TEST(Groups, AMemberGroupOfNoSizeTakesItsMarksAlongWithTheScaling) {
  // The corners are worked out in the outer group's coordinates. A mark at 30 in a group at 10
  // lies at 40: halved it must come to 20, and flipped across a width of 100 to 100 - 40 = 60. If
  // the group's own factor stayed 1, its marks would keep their distance of 30.
  const struct {
    const char* what;
    std::function<DrawIcon*()> member;
    Box to;
    std::vector<std::pair<double, double>> corners;
  } cases[] = {
      {"marks alone, halved",
       [] {
         auto* marks = new CompositeIcon(10, 10);
         marks->add(mark(0, 0)), marks->add(mark(30, 5));
         return marks;
       },
       {0, 0, 50, 50}, {{0, 0}, {5, 5}, {20, 7.5}}},
      {"marks alone, flipped",
       [] {
         auto* marks = new CompositeIcon(10, 10);
         marks->add(mark(0, 0)), marks->add(mark(30, 5));
         return marks;
       },
       {100, 0, -100, 100}, {{0, 0}, {90, 10}, {60, 15}}},
      {"a mark beside an upright line, halved",
       [] {
         // The line gives this group a height but no width, so the vertical factor can be had from
         // its own box and the horizontal one cannot.
         auto* wall = new CompositeIcon(10, 10);
         wall->add(new DrawLine(0, 0, 0, 20)), wall->add(mark(30, 5));
         return wall;
       },
       {0, 0, 50, 50}, {{0, 0}, {5, 5}, {20, 7.5}}},
      {"a group of a group of marks, flipped upside down",
       [] {
         // Two origins add up here: the first mark lies at 10 + 5 = 15 both ways, and turned
         // upside down in a height of 100 it comes to y = 85. The factor has to pass through both
         // groups.
         auto* marks = new CompositeIcon(5, 5);
         marks->add(mark(0, 0)), marks->add(mark(30, 5));
         auto* block = new CompositeIcon(10, 10);
         block->add(marks);
         return block;
       },
       {0, 100, 100, -100}, {{0, 0}, {15, 85}, {45, 80}}},
  };
  for (const auto& c : cases) {
    DrawIcon* member = c.member();
    // The rectangle fixes the outer box at 100 by 100, so the target sizes read directly as
    // factors: 50 is a half and -100 a flip.
    OwningGroup g(0, 0, {new DrawRect(0, 0, 100, 100), member});
    g.group.setBoundingBox(c.to.x, c.to.y, c.to.width, c.to.height);
    const auto corners = leafCorners(g.group);
    ASSERT_EQ(corners.size(), c.corners.size()) << c.what;
    // Index 0 is that rectangle; the member's own leaves start at 1.
    for (size_t i = 1; i < corners.size(); ++i) {
      EXPECT_NEAR(corners[i].first, c.corners[i].first, 1e-4) << c.what << " " << i;
      EXPECT_NEAR(corners[i].second, c.corners[i].second, 1e-4) << c.what << " " << i;
    }
    // Frees what the member holds. The member itself is left for g, which deletes it at the end of
    // the round.
    destroyNested(*static_cast<CompositeIcon*>(member));
  }
}

// Without marks, such a group scales as it always did: its sized members lie on its one line, and
// its origin and members stay as stored drawings hold them.
TEST(Groups, AMemberGroupOfNoWidthWithoutMarksKeepsItsOriginAndMembers) {
  auto* wall = new CompositeIcon(10, 10);
  DrawLine* line = new DrawLine(4, 0, 0, 20);
  wall->add(line);
  OwningGroup g(0, 0, {new DrawRect(0, 0, 100, 100), wall});
  g.group.setBoundingBox(0, 0, 50, 50);
  // The line stood at 10 + 4 = 14 and has to land at 7. Its offset of 4 is not scaled, so the
  // origin goes to 3 and not to 5. Vertically there is a size to scale by, so the origin goes from
  // 10 to 5 and the line from 20 to 10.
  EXPECT_EQ(wall->x(), 3);
  EXPECT_EQ(wall->y(), 5);
  EXPECT_EQ(boxOf(*line), (Box{4, 0, 0, 10}));
  destroyNested(*wall);
}

// A flip gives a frame of no width the width -0. A group without marks takes it as before: its
// origin and members stay exactly as stored drawings hold them, not mirrored onto themselves.
TEST(Groups, AGroupOfNoWidthWithoutMarksFlippedKeepsItsOriginAndMembers) {
  auto* inner = new CompositeIcon(2, 0);
  inner->add(new DrawLine(2, 5, 0, 10));
  // Both lines stand at x = 14, one at 10 + 4 and the other at 10 + 2 + 2, so the whole group has
  // no width and the box set below is the one it already has, but for the sign of its zero.
  OwningGroup g(10, 10, {new DrawLine(4, 0, 0, 20), inner});
  g.group.setBoundingBox(14, 10, -0.0, 20);
  EXPECT_EQ(g.group.x(), 10);
  EXPECT_EQ(g.group.y(), 10);
  EXPECT_EQ(boxOf(*g.group.atIndex(0)), (Box{4, 0, 0, 20}));
  // -0.0 == 0.0 holds, so the box comparison above cannot see a zero that took on the sign;
  // signbit can.
  EXPECT_FALSE(std::signbit(boxOf(*g.group.atIndex(0)).width));
  EXPECT_EQ(boxOf(*inner), (Box{4, 5, 0, 10}));
  destroyNested(*inner);
}

// The members live on the stack, which works because a group does not delete them. The filled
// rectangle is drawn at 10 + 3 + 1 = 14 and 20 + 3 + 1 = 24, both origins added. Erasing goes the
// other way round, so the nested member comes first.
TEST(Groups, MembersAreDrawnRelativeToTheOriginAndPutBack) {
  CompositeIcon inner(3, 3);
  FillRect fill(1, 1, 1, 1);
  inner.add(&fill);
  DrawRect rect(0, 0, 5, 5);
  DrawLine line(1, 1, 2, 2);
  CompositeIcon group(10, 20);
  group.add(&rect);
  group.add(&line);
  group.add(&inner);
  kt::RecordingDrawer drawer;
  group.draw(&drawer);
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"drawRect 10 20 5 5 0", "drawLine 11 21 2 2", "drawRect 14 24 1 1 1"}));
  EXPECT_EQ(rect.x(), 0);
  EXPECT_EQ(inner.y(), 3);
  EXPECT_EQ(fill.x(), 1);
  group.erase(&drawer);
  EXPECT_EQ(drawer.erased, (std::vector<const void*>{&fill, &line, &rect})) << "last to first";
}

// Members at positions that a shift by the origin and back would not restore exactly.
struct Scene {
  // Adding 1e7 to 0.1 rounds off its last digits, and subtracting it again does not bring them
  // back. The positions therefore match exactly only if drawing restores saved values instead of
  // shifting back.
  CompositeIcon inner{0.3, 0.7};
  CompositeIcon group{1e7, 3.3};
  DrawRect rect{0.1, 0.2, 5, 5};
  DrawLine line{1.1, -0.9, 2, 2};
  FillRect fill{0.1, 0.1, 1, 1};
  Scene() {
    inner.add(&fill);
    group.add(&rect);
    group.add(&line);
    group.add(&inner);
  }
  std::vector<FloatPoint> positions() const {
    return {FloatPoint(rect.x(), rect.y()), FloatPoint(line.x(), line.y()), FloatPoint(inner.x(), inner.y()),
            FloatPoint(fill.x(), fill.y())};
  }
};

TEST(Groups, MembersReturnExactlyWhereTheyWere) {
  Scene scene;
  const std::vector<FloatPoint> before = scene.positions();
  kt::RecordingDrawer drawer;
  scene.group.draw(&drawer);
  EXPECT_EQ(scene.positions(), before);
  scene.group.erase(&drawer);
  EXPECT_EQ(scene.positions(), before);
}

// A driver that fails at its n-th call.
class FailingDrawer : public kt::RecordingDrawer {
 public:
  // Drawing and erasing calls share one count starting at 1, and the failure comes before the call
  // is recorded. Just the n-th call throws; later ones go through.
  explicit FailingDrawer(size_t failAt) : failAt_(failAt) {}
  void drawRect(CppGC** gc, double x, double y, double width, double height, int fill) override {
    failHere();
    RecordingDrawer::drawRect(gc, x, y, width, height, fill);
  }
  void drawLine(CppGC** gc, double x, double y, double dx, double dy) override {
    failHere();
    RecordingDrawer::drawLine(gc, x, y, dx, dy);
  }
  void erase(CppGC** gc, DrawIcon* icon) override {
    failHere();
    RecordingDrawer::erase(gc, icon);
  }

 private:
  void failHere() {
    if (++count_ == failAt_) throw std::runtime_error("output failed");
  }
  size_t failAt_;
  size_t count_ = 0;
};

TEST(Groups, AFailedDrawingLeavesEveryMemberInPlace) {
  // The scene has three leaves, so 1 to 3 covers a failure at each. The filled rectangle in the
  // inner group is the third to be drawn and the first to be erased; a failure there comes while
  // both groups are at work and both have to put their members back.
  for (size_t failAt = 1; failAt <= 3; ++failAt) {
    Scene scene;
    const std::vector<FloatPoint> before = scene.positions();
    FailingDrawer drawing(failAt);
    EXPECT_THROW(scene.group.draw(&drawing), std::runtime_error);
    EXPECT_EQ(scene.positions(), before) << "draw failing at call " << failAt;
    // Erasing needs a drawer of its own, since the first one's count has already passed failAt.
    FailingDrawer erasing(failAt);
    EXPECT_THROW(scene.group.erase(&erasing), std::runtime_error);
    EXPECT_EQ(scene.positions(), before) << "erase failing at call " << failAt;
  }
}

// A group whose members lie flat one way, a pair of rails, has no sign of its own there: its side
// counts negative however it is turned. First in a drawing, it gave the drawing that sign, so the
// drawing's box did not turn over with the drawing, and the Undo of a resize that had turned an
// imported drawing over left it mirrored, 648 units off.
TEST(Groups, TheBoxTurnsOverWithTheDrawingWhereAGroupLyingFlatComesFirst) {
  // Each rail has no extent across, so none of them can give the group a sign that way; the
  // distance of 4 between them is all the extent there is.
  const struct {
    const char* what;
    bool across;
    DrawLine *first, *second;
  } cases[] = {
      {"upright rails, turned over across", true, new DrawLine(0, 0, 0, 20), new DrawLine(4, 0, 0, 20)},
      {"level rails, turned upside down", false, new DrawLine(0, 0, 20, 0), new DrawLine(0, 4, 20, 0)},
  };
  for (const auto& c : cases) {
    auto* rails = new CompositeIcon(10, 10);
    rails->add(c.first), rails->add(c.second);
    OwningGroup g(0, 0, {rails, new DrawRect(0, 0, 100, 100)});
    const Box b = boxOf(g.group);
    // Names the same area from the opposite side: a box (0, 0, 100, 100) turned across is (100, 0,
    // -100, 100). It is built from the box as read, so the test does not depend on which sign the
    // drawing starts with.
    const Box turned = c.across ? Box{b.x + b.width, b.y, -b.width, b.height} : Box{b.x, b.y + b.height, b.width, -b.height};
    // Goes to the turned box and then back to the first one, as an Undo would. Reading the box
    // after each step shows whether its sign followed the members.
    for (const Box& to : {turned, b}) {
      g.group.setBoundingBox(to.x, to.y, to.width, to.height);
      const Box now = boxOf(g.group);
      EXPECT_NEAR(now.x, to.x, 1e-4) << c.what << " " << now;
      EXPECT_NEAR(now.y, to.y, 1e-4) << c.what << " " << now;
      EXPECT_NEAR(now.width, to.width, 1e-4) << c.what << " " << now;
      EXPECT_NEAR(now.height, to.height, 1e-4) << c.what << " " << now;
    }
    destroyNested(*rails);
  }
}

TEST(Groups, Membership) {
  DrawRect a(0, 0, 1, 1), b(1, 1, 1, 1), c(2, 2, 1, 1);
  CompositeIcon group(0, 0);
  EXPECT_EQ(group.add(&a), &a);
  group.addLast(&b);
  // The order is now c, a, b, which the indices below rely on.
  group.addFirst(&c);
  EXPECT_EQ(group.size(), 3u);
  EXPECT_EQ(group.first(), &c);
  EXPECT_EQ(group.last(), &b);
  EXPECT_EQ(group.atIndex(1), &a);
  EXPECT_EQ(group.indexOf(&b), 2);
  // Has the same coordinates as a, so a search by value would have found it.
  DrawRect absent(0, 0, 1, 1);
  EXPECT_EQ(group.indexOf(&absent), -1) << "members are found by identity";
  EXPECT_EQ(group.remove(&a), &a);
  EXPECT_EQ(group.removeFirst(), &c);
  EXPECT_EQ(group.removeLast(), &b);

  CompositeIcon other(0, 0);
  other.add(&a);
  other.add(&b);
  group.addAll(other);
  // Has to work from the size before the call, or the list would grow ahead of the loop for ever.
  // The two members become four.
  group.addAll(group);
  EXPECT_EQ(group.size(), 4u) << "a group adds its own members once more";
  OrderedCltn mixed;
  Integer number(3);
  mixed.add(&c);
  mixed.add(&number);
  // The drawing object comes first in the list and the number second, so the classes must be
  // checked before the first member is added; otherwise the size would be 5.
  EXPECT_EQ(raisedBy([&] { group.addAll(mixed); }).code, CASTBADCL);
  EXPECT_EQ(group.size(), 4u) << "nothing added from a collection holding something else";
  mixed.removeLast();
  group.addAll(mixed);
  EXPECT_EQ(group.last(), &c);
  // Forgets the members without deleting them; they are on the stack and a is used again below.
  group.empty();
  EXPECT_EQ(group.size(), 0u);

  // The calls run on the group just emptied: taking from an end reports an empty collection, an
  // index reports its range, and removing an absent member reports that it was not found.
  const struct {
    std::function<void()> call;
    int code;
  } errors[] = {
      {[&] { group.remove(&a); }, OBNOTFOUND}, {[&] { group.first(); }, CLTNEMPTY},
      {[&] { group.last(); }, CLTNEMPTY},      {[&] { group.removeFirst(); }, CLTNEMPTY},
      {[&] { group.removeLast(); }, CLTNEMPTY}, {[&] { group.atIndex(0); }, INDEXRANGE},
      {[&] { group.compare(number); }, BADARGCLM},
  };
  for (const auto& e : errors) EXPECT_EQ(raisedBy(e.call).code, e.code);
  // A drawing object that is no group is refused just like the number.
  EXPECT_EQ(raisedBy([&] { group.compare(a); }).code, BADARGCLM);
  CompositeIcon lower(5, 1);
  EXPECT_EQ(lower.compare(group), 1);
}

TEST(Groups, ColoursAndRasterFunctionActOnEveryMember) {
  CompositeIcon empty(0, 0);
  // An empty group has no member to ask, so it answers with an empty colour and -1.
  EXPECT_EQ(empty.foreground(), "");
  EXPECT_EQ(empty.drawFunction(), -1);

  CompositeIcon nested(0, 0);
  DrawRect a(0, 0, 1, 1, "red");
  DrawLine b(0, 0, 1, 1);
  CompositeIcon group(0, 0);
  group.add(&nested);
  group.add(&a);
  group.add(&b);
  EXPECT_EQ(group.foreground(), "red") << "the first member that has one";
  EXPECT_EQ(group.drawFunction(), 3) << "the empty group answers -1 and is passed over";
  group.foreground("blue");
  group.background("yellow");
  group.drawFunction(6);
  EXPECT_EQ(a.foreground(), "blue");
  EXPECT_EQ(b.background(), "yellow");
  EXPECT_EQ(b.drawFunction(), 6);
  // The highlight must remember the colour it replaces: after it the members return to blue, the
  // colour last set, not to the red that a started with.
  group.highLight("orange");
  EXPECT_EQ(a.foreground(), "orange");
  group.unhighLight();
  EXPECT_EQ(a.foreground(), "blue");
  EXPECT_EQ(b.foreground(), "blue");
  // The parts run from 0 to 1, so 1.0 for red is written as FF.
  group.setForeground(1.0, 0.0, 0.0);
  EXPECT_EQ(b.foreground(), "#FF0000");
  EXPECT_EQ(group.background(), "yellow");
}

TEST(Groups, CopiesShareOrCopyMembers) {
  auto* inner = new CompositeIcon(1, 1);
  inner->add(new DrawRect(0, 0, 2, 2, "green"));
  auto* group = new CompositeIcon(5, 5);
  group->add(inner);
  group->add(new DrawLine(1, 2, 3, 4));

  // The copy constructor goes one level down: the members are new objects, but a copied group
  // holds the same members as its source, and a copied line shares the context of the original.
  CompositeIcon copy(*group);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_NE(copy.atIndex(0), inner);
  EXPECT_EQ(static_cast<CompositeIcon*>(copy.atIndex(0))->atIndex(0), inner->atIndex(0))
      << "a copied group member shares the members it copies";
  EXPECT_EQ(static_cast<SimpleIcon*>(copy.atIndex(1))->context(), static_cast<SimpleIcon*>(group->atIndex(1))->context());
  EXPECT_EQ(boxOf(copy), boxOf(*group));

  // This copy has the same member objects in a separate list, so taking one out must leave the
  // group's size at 2.
  std::unique_ptr<CompositeIcon> shallow(static_cast<CompositeIcon*>(group->copyShallow()));
  shallow->removeLast();
  EXPECT_EQ(group->size(), 2u) << "a shallow copy has a list of its own";
  // Here the line is a new object too, and the copy shares no members with the source, so it can
  // be destroyed with all it holds.
  Object* deep = group->deepCopy();
  EXPECT_NE(static_cast<CompositeIcon*>(deep)->atIndex(1), group->atIndex(1));
  deep->destroyDeep();

  // The copy made these two objects and its destructor would leave them. Deleting the copied inner
  // group leaves the green rectangle alone, which still belongs to inner.
  delete copy.removeFirst();
  delete copy.removeFirst();
  // Fetched before the group goes, because afterwards nothing else leads to the line.
  DrawIcon* line = group->last();
  delete group;  // the members stay alive
  EXPECT_EQ(inner->size(), 1u);
  delete line;
  inner->deleteContents();
  delete inner;
}

// What a case makes: drawing objects deleted one by one (a group never deletes its members), and
// copies and groups read back deleted with all they hold.
struct Scratch {
  // An object belongs in one of the two lists, not both, or it would be deleted twice. Objects in
  // made may be members of several groups, since the groups do not delete them; whole takes the
  // top object of a tree that shares nothing with made.
  std::vector<std::unique_ptr<DrawIcon>> made;
  std::vector<Object*> whole;
  template <typename T, typename... Args>
  T* make(Args&&... args) {
    made.emplace_back(new T(std::forward<Args>(args)...));
    return static_cast<T*>(made.back().get());
  }
  // The cast is not checked, so the object handed in must be a group.
  CompositeIcon* keepWhole(Object* ob) {
    whole.push_back(ob);
    return static_cast<CompositeIcon*>(ob);
  }
  ~Scratch() {
    for (Object* ob : whole) ob->destroyDeep();
  }
};

// The sizes walked member by member, from the members' classes.
void expectSizesAsWalked(const CompositeIcon& group, const char* what) {
  // Groups and polylines are counted by number and not by bytes, as their size can change after
  // they joined. The others add the size of their class. Inner groups are checked in their own
  // right, so the group must not hold itself.
  CompositeIcon::MemberSizes walked;
  for (unsigned i = 0; i < group.size(); ++i) {
    const DrawIcon& m = *group.atIndex(static_cast<int>(i));
    if (m.isKindOf(class_CompositeIcon) || m.isKindOf(class_PolyLine)) ++walked.withParts;
    else walked.plainBytes += m.isA()->size();
    if (m.isKindOf(class_CompositeIcon)) expectSizesAsWalked(static_cast<const CompositeIcon&>(m), what);
  }
  const CompositeIcon::MemberSizes kept = group.memberSizes();
  EXPECT_EQ(kept.plainBytes, walked.plainBytes) << what;
  EXPECT_EQ(kept.withParts, walked.withParts) << what;
}

// A group made by the thousand, as a selection frame is, that counts its member sizes when asked.
struct CountedWhenAsked : CompositeIcon {
  // The switch is made in the constructor, before the first member is added.
  CountedWhenAsked() : CompositeIcon(0, 0) { countSizesOnlyWhenAsked(); }
};

TEST(Groups, TheMemberSizesAGroupKeepsAreTheWalkedOnesAfterEveryChange) {
  // Each case answers a group holding every group it changed.
  const auto mixed = [](Scratch& s) {
    // Gives line, rectangle, polyline, group and text, in that order: three plain members and two
    // with parts. The cases below count on this.
    CompositeIcon* g = s.make<CompositeIcon>(0, 0);
    g->add(s.make<DrawRect>(0, 0, 4, 3));
    g->addFirst(s.make<DrawLine>(0, 0, 5, 5));
    g->addLast(s.make<PolyLine>(1, 1));
    g->add(s.make<CompositeIcon>(2, 2));
    g->add(s.make<DrawString>(String("text"), 0, 0, 10));
    return g;
  };
  const struct {
    const char* what;
    std::function<CompositeIcon*(Scratch&)> run;
  } cases[] = {
      {"added each way", mixed},
      {"taken out each way",
       [&](Scratch& s) {
         // Takes out the rectangle, the line, the text and then the group. The polyline stays, so
         // the bytes must be back at 0 and the count of members with parts at 1.
         CompositeIcon* g = mixed(s);
         g->remove(g->atIndex(1));
         g->removeFirst();
         g->removeLast();
         g->remove(g->last());
         return g;
       }},
      {"a member group and a polyline changed after joining",
       [](Scratch& s) {
         CompositeIcon* outer = s.make<CompositeIcon>(0, 0);
         CompositeIcon* inner = s.make<CompositeIcon>(0, 0);
         PolyLine* line = s.make<PolyLine>(0, 0);
         // Both join while empty and change afterwards. The outer group must go on counting two
         // members with parts and no bytes, while the inner one ends with the bytes of a single
         // filled rectangle.
         outer->add(inner);
         outer->add(line);
         inner->add(s.make<DrawRect>(0, 0, 1, 1));
         inner->add(s.make<FillRect>(0, 0, 1, 1));
         inner->removeFirst();
         line->addPoint(5, 5);
         return outer;
       }},
      {"members shared by two groups, taken out of one",
       [](Scratch& s) {
         CompositeIcon* both = s.make<CompositeIcon>(0, 0);
         CompositeIcon* a = s.make<CompositeIcon>(0, 0);
         CompositeIcon* b = s.make<CompositeIcon>(0, 0);
         DrawIcon* rect = s.make<DrawRect>(0, 0, 1, 1);
         // The rectangle is in three groups and b in two. Taking the rectangle out of a must lower
         // a's bytes and leave those of both and b alone.
         both->add(a), both->add(b), both->add(rect);
         a->add(rect), a->add(b), b->add(rect), b->add(s.make<DrawArc>(0, 0, 3, 3, 0, 90));
         a->remove(rect);
         return both;
       }},
      {"both forms of addAll, a group adding its own members",
       [&](Scratch& s) {
         // Five members, doubled to ten by the group adding itself, and two from the list make
         // twelve: seven plain and five with parts.
         CompositeIcon* g = s.make<CompositeIcon>(0, 0);
         g->addAll(*mixed(s));
         g->addAll(*g);
         OrderedCltn list;
         list.add(s.make<DrawRect>(0, 0, 1, 1));
         list.add(s.make<PolyLine>(0, 0));
         g->addAll(list);
         return g;
       }},
      {"emptied and filled again",
       [&](Scratch& s) {
         CompositeIcon* g = mixed(s);
         // The sizes must start again from zero here; the former members stay alive in the
         // scratch.
         g->empty();
         g->add(s.make<DrawRect>(0, 0, 1, 1));
         return g;
       }},
      {"its members deleted, then one added",
       [](Scratch& s) {
         CompositeIcon* g = s.make<CompositeIcon>(0, 0);
         // Made with plain new because deleteContents deletes it; from the scratch it would be
         // deleted twice.
         g->add(new PolyLine(0, 0));
         g->deleteContents();
         g->add(s.make<DrawLine>(0, 0, 1, 1));
         return g;
       }},
      {"copied with its members, the copy changed",
       [&](Scratch& s) {
         CompositeIcon* copy = s.make<CompositeIcon>(*mixed(s));
         // The copied members are new objects that nobody else deletes. They are handed over
         // before removeLast, which would put one of them out of reach.
         for (unsigned i = 0; i < copy->size(); ++i) s.made.emplace_back(copy->atIndex(static_cast<int>(i)));
         copy->removeLast();
         return copy;
       }},
      {"copied sharing its members, the copy changed",
       [&](Scratch& s) {
         CompositeIcon* original = mixed(s);
         CompositeIcon* copy = static_cast<CompositeIcon*>(original->copyShallow());
         // The members are shared with the original and already in the scratch, so just the copy
         // itself is added.
         s.made.emplace_back(copy);
         copy->removeFirst();
         // Brings the original and the copy under one group, so the check also sees that changing
         // the copy left the original's sizes alone.
         CompositeIcon* both = s.make<CompositeIcon>(0, 0);
         both->add(original), both->add(copy);
         return both;
       }},
      {"copied deep", [&](Scratch& s) { return s.keepWhole(mixed(s)->deepCopy()); }},
      {"counted when asked, then changed",
       [](Scratch& s) {
         CompositeIcon* g = s.make<CountedWhenAsked>();
         g->add(s.make<DrawRect>(0, 0, 1, 1));
         g->add(s.make<PolyLine>(0, 0));
         // Asking here makes the group count once in the middle; the changes after it show whether
         // the sizes are kept up from then on.
         expectSizesAsWalked(*g, "counted when asked");
         g->removeFirst();
         g->add(s.make<DrawString>(String("text"), 0, 0, 10));
         return g;
       }},
      {"read back from text",
       [](Scratch& s) {
         const std::string text = kt::storedText(*s.keepWhole(pictureOfEveryShape(true)));
         return s.keepWhole(kt::readBackText(text).release());
       }},
      {"read back from bytes",
       [](Scratch& s) {
         const std::string bytes = kt::storedBytes(*s.keepWhole(pictureOfEveryShape(false)));
         return s.keepWhole(kt::readBackBytes(bytes).release());
       }},
  };
  for (const auto& c : cases) {
    // The scratch has to outlive the check, since it owns the group that the case answers.
    Scratch scratch;
    expectSizesAsWalked(*c.run(scratch), c.what);
  }
}

// Answers the calls as text, so two groups compare equal when they draw alike although their
// members are different objects. The group is erased as well, so one read back must stand both
// passes.
std::vector<std::string> drawingOf(CompositeIcon& group) {
  kt::RecordingDrawer drawer;
  group.draw(&drawer);
  group.erase(&drawer);
  return drawer.calls;
}

TEST(Groups, StoredGroupsReadBack) {
  for (bool binary : {false, true}) {
    CompositeIcon* group = pictureOfEveryShape(!binary);
    std::unique_ptr<Object> back = binary ? kt::readBackBytes(kt::storedBytes(*group))
                                          : kt::readBackText(kt::storedText(*group));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->isA(), &class_CompositeIcon);
    // Released because the pointer would delete the group without its members; destroyDeep below
    // frees both.
    CompositeIcon& read = static_cast<CompositeIcon&>(*back.release());
    EXPECT_EQ(drawingOf(read), drawingOf(*group)) << (binary ? "binary" : "text");
    EXPECT_EQ(boxOf(read), boxOf(*group));
    EXPECT_EQ(read.first(), read.last()) << "the shared member is read once";
    read.destroyDeep();
    group->destroyDeep();
  }
}

// Stored groups come from outside: a member list that leads back to a group being read, holds
// something else than drawing objects, or unfolds into endless drawing is refused, and the refused
// read frees what it built.
TEST(Groups, HostileStoredGroupsAreRefused) {
  OwningGroup one(0, 0, {new DrawRect(1, 1, 2, 2)});
  const std::string stored = kt::storedText(one.group);
  const size_t member = stored.find(":DrawRect.");
  const size_t memberEnd = stored.rfind("}\n}\n}");
  // The last run of three closing braces starts with the member's own, so the cut after two more
  // characters removes exactly the rectangle's record and leaves the group's end whole.
  ASSERT_NE(memberEnd, std::string::npos) << stored;
  auto withMember = [&](const std::string& replacement) {
    return stored.substr(0, member) + replacement + stored.substr(memberEnd + 2);
  };
  // @1 refers back to the group being read, which would then be its own member. The Integer below
  // is written with the signature of its class, so that what it is, not a broken record, is the
  // reason for the refusal.
  EXPECT_NE(kt::refusedText(withMember("@1 ")).find("holding itself"), std::string::npos);
  EXPECT_NE(kt::refusedText(withMember("@0 ")).find("other than drawing objects"), std::string::npos);
  EXPECT_NE(kt::refusedText(withMember(":Integer." + std::to_string(class_Integer.signature()) + "{5 }\n"))
                .find("other than drawing objects"),
            std::string::npos);

  // A group inside that leads back to the outer one.
  OwningGroup outer(0, 0, {new CompositeIcon(1, 1)});
  static_cast<CompositeIcon*>(outer.group.first())->add(new DrawRect(1, 1, 2, 2));
  std::string cycle = kt::storedText(outer.group);
  const size_t innerMember = cycle.find(":DrawRect.");
  // Replaces the rectangle inside the inner group by the reference to the outer one, so the loop
  // closes over two levels and a check against the direct holder would miss it.
  cycle.replace(innerMember, cycle.find("}\n}\n}", innerMember) + 2 - innerMember, "@1 ");
  EXPECT_NE(kt::refusedText(cycle).find("holding itself"), std::string::npos) << cycle;

  // Each group holding the one below twice: a small record that would draw 2^24 times.
  CompositeIcon* doubling = new CompositeIcon(0, 0);
  doubling->add(new DrawRect(0, 0, 1, 1));
  // Each round doubles the drawings and adds one group to the text, so 25 groups and one rectangle
  // unfold to 2^24 = 16,777,216 drawings. The size of the text gives no hint of it, so the reader
  // has to count what would be drawn.
  for (int i = 0; i < 24; ++i) {
    auto* next = new CompositeIcon(0, 0);
    next->add(doubling);
    next->add(doubling);
    doubling = next;
  }
  const std::string shared = kt::storedText(*doubling);
  EXPECT_LT(shared.size(), 4000u);
  EXPECT_NE(kt::refusedText(shared).find("too many drawings"), std::string::npos);
  doubling->destroyDeep();

  // Groups nested a thousand deep read; deeper than that, no picture is.
  CompositeIcon* deep = new CompositeIcon(0, 0);
  // Starts at 1 because the first group is already there: 999 rounds make 1000 levels, the deepest
  // that is read.
  for (int i = 1; i < 1000; ++i) {
    auto* next = new CompositeIcon(0, 0);
    next->add(deep);
    deep = next;
  }
  std::unique_ptr<Object> fits = kt::readBackText(kt::storedText(*deep));
  ASSERT_TRUE(fits);
  // One group more makes 1001 levels. It holds deep without owning it, so deep is destroyed on its
  // own at the end.
  CompositeIcon deeper(0, 0);
  deeper.add(deep);
  EXPECT_NE(kt::refusedText(kt::storedText(deeper)).find("nested too deep"), std::string::npos);
  fits.release()->destroyDeep();
  deep->destroyDeep();
}

}  // namespace
