// The ink cache against a walk of the list: through appends, insertions, removals, slots written
// in place, objects standing twice, moved and forgotten objects, objects and group members that
// report their own changes, new objects where freed ones stood, and a new mapping, it names the
// same objects as measuring every listed object does, in list order; through scrolls it keeps its
// measures and misses none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/inkarea.h"
#include "zun/orderedc.h"
#include "zun/str.h"
#include "zun/translcoord.h"

namespace {

// Counts the measures of every such object: a measure asks for the bounding box.
int measures = 0;

template <typename Shape>
class Counted : public Shape {
 public:
  using Shape::Shape;
  void getBoundingBox(double& x, double& y, double& width, double& height) const override {
    ++measures;
    Shape::getBoundingBox(x, y, width, height);
  }
};

class InkCacheModel : public ::testing::Test {
 protected:
  InkCacheModel() {
    // An empty group draws nothing and is never met.
    objects.emplace_back(new CompositeIcon(10, 10));
    list.add(objects.back().get());
  }

  // Mostly small boxes, some lines across much of the view (reaching over many cells).
  class DrawIcon* fresh() {
    const double x = place(random), y = place(random);
    if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
      objects.emplace_back(new Counted<DrawLine>(x, y, place(random), place(random), String("red")));
    else
      objects.emplace_back(new Counted<DrawRect>(x, y, 1 + size(random), 1 + size(random), String("blue")));
    return objects.back().get();
  }
  class DrawIcon* listed(int i) { return static_cast<class DrawIcon*>(list.atIndex(i)); }
  int anyPosition() { return std::uniform_int_distribution<int>(0, static_cast<int>(list.size()) - 1)(random); }

  // One change of the list or of a listed object, as an editor makes them.
  void change() {
    switch (std::uniform_int_distribution<int>(0, 7)(random)) {
      case 0: list.add(fresh()); break;
      case 1: list.addAtIndex(anyPosition(), fresh()); break;
      case 2: list.removeAtIndex(anyPosition()); break;
      case 3: list.add(list.removeAtIndex(anyPosition())); break;  // brought to the front
      case 4: list[anyPosition()] = fresh(); break;
      case 5: list.add(listed(anyPosition())); break;  // the same object twice
      default: {
        class DrawIcon* moved = listed(anyPosition());
        cache.forget(moved);
        moved->moveBy(step(random), step(random));
      }
    }
    if (list.size() == 0) list.add(fresh());
  }

  std::vector<unsigned> walked(const RECT& area) {
    std::vector<unsigned> met;
    for (unsigned i = 0; i < list.size(); ++i)
      if (inkMeets(inkArea(*listed(static_cast<int>(i)), mapping, nullptr), area)) met.push_back(i);
    return met;
  }

  void expectTheWalksAnswers(int queries) {
    for (int q = 0; q < queries; ++q) {
      // Mostly one object's area, as a repaint asks; now and then a large part of the view.
      RECT area = inkArea(*listed(anyPosition()), mapping, nullptr);
      if (q % 5 == 4) area = RECT{0, 0, 700, 500};
      ASSERT_EQ(cache.meeting(list, area, mapping, nullptr), walked(area))
          << "area " << area.left << "," << area.top << " - " << area.right << "," << area.bottom;
    }
  }

  std::mt19937 random{20261216};
  std::uniform_real_distribution<double> place{0, 200};
  std::uniform_real_distribution<double> size{0, 12};
  std::uniform_real_distribution<double> step{-20, 20};
  std::vector<std::unique_ptr<class DrawIcon>> objects;
  // Held apart: the class library's destructors may throw, which a test fixture's may not.
  std::unique_ptr<OrderedCltn> listHeld{new OrderedCltn};
  std::unique_ptr<TranslCoord> mappingHeld{new TranslCoord(FloatRect(0, 0, 800, 600), FloatRect(0, 0, 200, 150))};
  OrderedCltn& list = *listHeld;
  TranslCoord& mapping = *mappingHeld;
  InkCache cache;
};

TEST_F(InkCacheModel, NamesWhatAWalkOfTheListMeetsThroughEveryKindOfChange) {
  for (int i = 0; i < 300; ++i) list.add(fresh());
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    change();
    expectTheWalksAnswers(3);
    if (round == 700) mapping.world(FloatRect(50, 40, 60, 45));  // zoomed in: every area changes
  }
}

// Scrolls by whole and partial pixels, the view's origin on both sides of the world's: nothing is
// measured again, and beside what the walk meets only objects whose ink lies within a few pixels
// of the area are named (what rounding may shift the object's measure and the area by, each at
// the mapping it was measured at and at the one now).
TEST_F(InkCacheModel, AScrollKeepsEveryMeasureAndMissesNothing) {
  for (int i = 0; i < 300; ++i) list.add(fresh());
  expectTheWalksAnswers(1);
  std::uniform_real_distribution<double> origin{-30, 30};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const bool changed = round % 3 == 0;
    if (changed) change();
    // Whole pixels on even rounds, partial ones on odd.
    const double x = origin(random), y = origin(random);
    mapping.worldX(round % 2 == 0 ? std::round(x) : x);
    mapping.worldY(round % 2 == 0 ? std::round(y) : y);
    for (int q = 0; q < 3; ++q) {
      RECT area = q == 2 ? RECT{0, 0, 700, 500} : inkArea(*listed(anyPosition()), mapping, nullptr);
      const std::vector<unsigned> met = walked(area);
      const int measuredBefore = measures;
      const std::vector<unsigned> found = cache.meeting(list, area, mapping, nullptr);
      if (q > 0 || !changed) {
        ASSERT_EQ(measures, measuredBefore) << "measured again";
      }
      ASSERT_TRUE(std::includes(found.begin(), found.end(), met.begin(), met.end()));
      for (unsigned p : found) {
        const RECT ink = inkArea(*listed(static_cast<int>(p)), mapping, nullptr);
        ASSERT_TRUE(inkMeets(RECT{ink.left - 7, ink.top - 7, ink.right + 7, ink.bottom + 7}, area)) << p;
      }
    }
  }
}

TEST_F(InkCacheModel, ObjectsRepaintedAgainAndAgainInPlaceStayFound) {
  for (int i = 0; i < 2000; ++i) list.add(fresh());
  expectTheWalksAnswers(1);
  list.add(listed(1));  // standing twice, the second time added since the last search
  // Past the grid's rebuilding, with objects moving back and forth between the same places.
  for (int round = 0; round < 5000; ++round) {
    class DrawIcon* moved = listed(round % 40);
    cache.forget(moved);
    moved->moveBy(round % 2 == 0 ? 30 : -30, 0);
    if (round % 50 == 0) expectTheWalksAnswers(20);
  }
  expectTheWalksAnswers(50);
}

// An object made where a freed one stood, as the heap hands a freed block out again, with no
// search between: the cache must not take it for the object it measured there. Few changes were
// reported, so the cache follows them one by one.
TEST_F(InkCacheModel, ANewObjectWhereAFreedOneStoodIsMeasuredAnew) {
  constexpr int kRooms = 40;
  alignas(DrawRect) unsigned char rooms[kRooms][sizeof(DrawRect)];
  auto makeIn = [&](int room) {
    return new (rooms[room]) DrawRect(place(random), place(random), 1 + size(random), 1 + size(random));
  };
  for (int i = 0; i < 300; ++i) list.add(fresh());
  for (int room = 0; room < kRooms; ++room) list.addAtIndex(anyPosition(), makeIn(room));
  expectTheWalksAnswers(1);
  for (int room = 0; room < kRooms; ++room) {
    auto* gone = reinterpret_cast<DrawRect*>(rooms[room]);
    list.removeSame(*gone);
    gone->~DrawRect();
  }
  for (int room = 0; room < kRooms; ++room) list.addAtIndex(anyPosition(), makeIn(room));
  expectTheWalksAnswers(60);
  for (int room = 0; room < kRooms; ++room) {
    auto* made = reinterpret_cast<DrawRect*>(rooms[room]);
    list.removeSame(*made);
    made->~DrawRect();
  }
}

// A new scale measures every object again, once: the groups' members listed with the new
// measures do not count as grown past what was listed before and have everything measured anew.
TEST_F(InkCacheModel, AZoomMeasuresEveryObjectOnce) {
  constexpr int kGroups = 800;
  for (int i = 0; i < kGroups; ++i) {
    auto* group = new CompositeIcon(0, 0);
    objects.emplace_back(group);
    group->add(fresh());
    group->add(fresh());
    list.add(group);
  }
  const RECT view{0, 0, 800, 600};
  cache.meeting(list, view, mapping, nullptr);
  mapping.world(FloatRect(50, 40, 60, 45));
  const int beforeZoom = measures;
  cache.meeting(list, view, mapping, nullptr);
  EXPECT_EQ(measures - beforeZoom, 2 * kGroups);
  const int afterZoom = measures;
  cache.meeting(list, view, mapping, nullptr);
  EXPECT_EQ(measures, afterZoom) << "measured again";
}

// Objects of the library's own classes, groups nested in groups among them, change with nobody
// forgetting them: moved, resized, members moved, added and taken out, one group in two others,
// and now and then more changes at once than the cache follows one by one.
TEST_F(InkCacheModel, ObjectsThatReportTheirChangesNeedNoForgetting) {
  std::vector<class DrawIcon*> leaves;
  std::vector<CompositeIcon*> groups;
  auto box = [&] {
    objects.emplace_back(new DrawRect(place(random), place(random), 1 + size(random), 1 + size(random)));
    leaves.push_back(objects.back().get());
    return leaves.back();
  };
  auto group = [&] {
    auto* g = new CompositeIcon(place(random) - 100, place(random) - 75);
    objects.emplace_back(g);
    for (int i = 0; i < 3; ++i) g->add(box());
    groups.push_back(g);
    return g;
  };
  for (int i = 0; i < 200; ++i) list.add(i % 3 == 0 ? static_cast<class DrawIcon*>(group()) : box());
  for (int i = 0; i < 20; ++i) groups[static_cast<size_t>(i)]->add(group());  // nested
  groups[3]->add(groups[30]);  // in two groups at once
  DrawRect bystander(0, 0, 1, 1);
  auto any = [&](auto& from) { return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)]; };
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    switch (round % 6) {
      case 0: any(leaves)->moveBy(step(random), step(random)); break;
      case 1: any(leaves)->setWidth(1 + size(random)); break;
      case 2: any(groups)->moveBy(step(random), step(random)); break;
      case 3: any(groups)->add(box()); break;
      case 4: {
        CompositeIcon* g = any(groups);
        if (g->size() > 1) g->removeLast();
        break;
      }
      default:
        if (round % 300 == 5) {
          // A change of a listed group's first member (never taken out), then so many of an
          // object out of the list that the cache no longer learns of the first.
          leaves[0]->moveBy(step(random), step(random));
          for (int i = 0; i < 5000; ++i) bystander.moveBy(0, 0);
        } else {
          any(leaves)->setHeight(1 + size(random));
        }
    }
    expectTheWalksAnswers(3);
  }
}

}  // namespace
