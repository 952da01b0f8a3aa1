// Orthogonal routing of state-transition links: attachment points, the sixteen pairs of sides with
// corners worked out by hand from the routing rules, shared trunks and segments of sibling links,
// and links that follow a moved icon.
#include <gtest/gtest.h>

#include "statetra_support.h"
#include "zun/floatpoint.h"

using namespace sttest;

namespace {

// The attachment points of an icon at (10, 10) and one at (20, 20).
const FloatPoint kLeftA(10, 10.5), kRightA(14, 10.5), kTopA(12, 10), kBottomA(12, 11);
const FloatPoint kLeftB(20, 20.5), kRightB(24, 20.5), kTopB(22, 20), kBottomB(22, 21);

void expectPath(const IconArc& link, const std::vector<FloatPoint>& expected) {
  const std::vector<FloatPoint> got = pointsOf(link);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x(), expected[i].x(), 1e-4) << "point " << i;
    EXPECT_NEAR(got[i].y(), expected[i].y(), 1e-4) << "point " << i;
  }
}

TEST(StateRoute, BorderPointsSnapToTheEightAttachmentPoints) {
  StateIcon icon;
  icon.setPosition(FloatPoint(10, 10));
  struct Row {
    FloatPoint press;
    FloatPoint attached;
    int side;
  };
  const Row rows[] = {
      {{10.2f, 10.9f}, {10, 10.5}, 0},  // less than half a cell from the left end
      {{13.7f, 10.1f}, {14, 10.5}, 1},  // likewise at the right end
      {{11.4f, 10.2f}, {11, 10}, 2},    // the upper half: the nearest top offset
      {{12.6f, 10.4f}, {13, 10}, 2},
      {{11.6f, 10.6f}, {12, 11}, 3},    // the lower half: the bottom
      {{10.2f, 9.5f}, {11, 10}, 2},     // above the left end
      {{13.9f, 11.5f}, {13, 11}, 3},    // below the right end
      {{10, 10.5}, {10, 10.5}, 0},      // border points map to themselves
      {{13, 11}, {13, 11}, 3},
  };
  for (const Row& row : rows) {
    FloatPoint got;
    icon.exitPoint(got, row.press, FloatPoint());
    EXPECT_EQ(got, row.attached) << row.press.x() << "," << row.press.y();
    icon.entryPoint(got, FloatPoint(), row.press);
    EXPECT_EQ(got, row.attached);
    EXPECT_EQ(icon.sideOf(got), row.side);
  }
}

// Plain coordinates: a parameter of a test must not hold library objects, whose destructors may raise.
struct XY {
  float x, y;
};

struct SideCase {
  const char* name;
  XY start;
  XY end;
  std::vector<XY> corners;
};

const XY kLeftA_{10, 10.5f}, kRightA_{14, 10.5f}, kTopA_{12, 10}, kBottomA_{12, 11};
const XY kLeftB_{20, 20.5f}, kRightB_{24, 20.5f}, kTopB_{22, 20}, kBottomB_{22, 21};

// A at (10, 10) and B at (20, 20), each 4 x 1 with clearances of 0.9.
const SideCase kSideCases[] = {
    {"right-left", kRightA_, kLeftB_, {{19.1f, 10.5f}, {19.1f, 20.5f}}},
    {"right-right", kRightA_, kRightB_, {{24.9f, 10.5f}, {24.9f, 20.5f}}},
    {"right-top", kRightA_, kTopB_, {{22, 10.5f}}},
    {"right-bottom", kRightA_, kBottomB_, {{19.1f, 10.5f}, {19.1f, 21.9f}, {22, 21.9f}}},
    {"left-left", kLeftA_, kLeftB_, {{9.1f, 10.5f}, {9.1f, 20.5f}}},
    {"left-right", kLeftA_, kRightB_, {{9.1f, 10.5f}, {9.1f, 19.1f}, {24.9f, 19.1f}, {24.9f, 20.5f}}},
    {"left-top", kLeftA_, kTopB_, {{9.1f, 10.5f}, {9.1f, 19.1f}, {22, 19.1f}}},
    {"left-bottom", kLeftA_, kBottomB_, {{9.1f, 10.5f}, {9.1f, 21.9f}, {22, 21.9f}}},
    {"top-left", kTopA_, kLeftB_, {{12, 9.1f}, {14.9f, 9.1f}, {14.9f, 20.5f}}},
    {"top-right", kTopA_, kRightB_, {{12, 9.1f}, {24.9f, 9.1f}, {24.9f, 20.5f}}},
    {"top-top", kTopA_, kTopB_, {{12, 9.1f}, {22, 9.1f}}},
    {"top-bottom", kTopA_, kBottomB_, {{12, 9.1f}, {19.1f, 9.1f}, {19.1f, 21.9f}, {22, 21.9f}}},
    {"bottom-left", kBottomA_, kLeftB_, {{12, 20.5f}}},
    {"bottom-right", kBottomA_, kRightB_, {{12, 11.9f}, {24.9f, 11.9f}, {24.9f, 20.5f}}},
    {"bottom-top", kBottomA_, kTopB_, {{12, 19.1f}, {22, 19.1f}}},
    {"bottom-bottom", kBottomA_, kBottomB_, {{12, 21.9f}, {22, 21.9f}}},
};

class SideCombination : public ::testing::TestWithParam<SideCase> {};

TEST_P(SideCombination, RunsThroughTheCornersOfItsRoute) {
  const SideCase& c = GetParam();
  Diagram d;
  StateIcon* a = d.add<StateIcon>(10, 10);
  ProcessIcon* b = d.add<ProcessIcon>(20, 20);
  int rerouted = -1;
  const FloatPoint start(c.start.x, c.start.y), end(c.end.x, c.end.y);
  TransitionLink* link = d.link(a, b, start, end, &rerouted);
  std::vector<FloatPoint> path{start};
  for (const XY& corner : c.corners) path.push_back(FloatPoint(corner.x, corner.y));
  path.push_back(end);
  expectPath(*link, path);
  EXPECT_EQ(rerouted, 0) << "a lone link moves no other";
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, SideCombination, ::testing::ValuesIn(kSideCases),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST(StateRoute, IconsSideBySideAndOneAboveTheOther) {
  Diagram d;
  StateIcon* a = d.add<StateIcon>(0, 5);
  StateIcon* b = d.add<StateIcon>(6, 5);
  expectPath(*d.link(a, b, FloatPoint(4, 5.5), FloatPoint(6, 5.5)), {{4, 5.5}, {5.1f, 5.5}, {5.1f, 5.5}, {6, 5.5}});
  StateIcon* c = d.add<StateIcon>(0, 8);
  StateIcon* e = d.add<StateIcon>(1, 11);
  // Both right sides: out 0.9 beyond the wider reach, the lower icon reaching to 5.
  expectPath(*d.link(c, e, FloatPoint(4, 8.5), FloatPoint(5, 11.5)), {{4, 8.5}, {5.9f, 8.5}, {5.9f, 11.5}, {5, 11.5}});
}

TEST(StateRoute, LinksFromOneSidePointToTopSidesShareATrunk) {
  Diagram d;
  StateIcon* a = d.add<StateIcon>(10, 10);
  StateIcon* b = d.add<StateIcon>(10, 20);
  StateIcon* c = d.add<StateIcon>(28, 15);
  // B's top lies left of the step out of A: three corners through A's clearance.
  TransitionLink* first = d.link(a, b, kRightA, FloatPoint(13, 20));
  expectPath(*first, {kRightA, {14.9f, 10.5f}, {14.9f, 19.1f}, {13, 19.1f}, {13, 20}});
  int rerouted = 0;
  TransitionLink* second = d.link(a, c, kRightA, FloatPoint(30, 15), &rerouted);
  EXPECT_EQ(rerouted, 1);
  // The trunk at the mean of 13 and 30, the corridor at the higher approach line, 15 - 0.9.
  expectPath(*second, {kRightA, {21.5f, 10.5f}, {21.5f, 14.1f}, {30, 14.1f}, {30, 15}});
  expectPath(*first, {kRightA, {21.5f, 10.5f}, {21.5f, 14.1f}, {13, 14.1f}, {13, 20}});
}

TEST(StateRoute, LinksFromOneBottomPointToTopSidesShareTheirSegment) {
  Diagram d;
  StateIcon* a = d.add<StateIcon>(10, 10);
  StateIcon* b = d.add<StateIcon>(20, 20);
  StateIcon* c = d.add<StateIcon>(2, 16);
  TransitionLink* first = d.link(a, b, kBottomA, kTopB);
  expectPath(*first, {kBottomA, {12, 19.1f}, {22, 19.1f}, kTopB});
  int rerouted = 0;
  TransitionLink* second = d.link(a, c, kBottomA, FloatPoint(4, 16), &rerouted);
  EXPECT_EQ(rerouted, 1);
  expectPath(*second, {kBottomA, {12, 15.1f}, {4, 15.1f}, {4, 16}});
  expectPath(*first, {kBottomA, {12, 15.1f}, {22, 15.1f}, kTopB});
}

TEST(StateRoute, ALoneSiblingAlwaysFollowsAndSiblingsOnTheLineStay) {
  Diagram d;
  StateIcon* a = d.add<StateIcon>(10, 10);
  StateIcon* b = d.add<StateIcon>(20, 20);
  StateIcon* c = d.add<StateIcon>(30, 20);
  StateIcon* e = d.add<StateIcon>(40, 20);
  d.link(a, b, kBottomA, kTopB);
  int rerouted = -1;
  d.link(a, c, kBottomA, FloatPoint(32, 20), &rerouted);
  EXPECT_EQ(rerouted, 1) << "the one sibling is routed again though its line does not move";
  d.link(a, e, kBottomA, FloatPoint(42, 20), &rerouted);
  EXPECT_EQ(rerouted, 0) << "both siblings already run at 19.1";
}

TEST(StateRoute, ALinkToAnIconOfAnotherKindIsRefused) {
  StateIcon a;
  IconNode other;
  OrderedCltn points;
  const Raised r = raisedBy([&] { a.linkPath(points, &other, kRightA, kLeftB, nullptr); });
  EXPECT_NE(r.message.find("to->isKindOf(class_StateTransIcon)"), std::string::npos);
  points.deleteContents();
}

}  // namespace
