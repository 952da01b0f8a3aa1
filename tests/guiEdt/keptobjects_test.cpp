// What the history counts for the objects it keeps: a group takes its member list and its own
// blocks, whether its members are counted from the group's kept sizes or walked one by one.
#include "guiEdt/keptobjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"
#include "zun/orderedc.h"

namespace {

// A list holding the group's members walks each of them.
size_t ownShare(const CompositeIcon& group) {
  const OrderedCltn members(group.icons());
  return KeptObjects::bytesOf(&group) - KeptObjects::bytesOf(&members);
}

TEST(KeptObjects, AGroupTakesItsMembersAsAListOfThemDoes) {
  std::vector<std::unique_ptr<DrawIcon>> made;
  const auto make = [&](DrawIcon* icon) { return made.emplace_back(icon).get(); };
  const auto group = [&] { return static_cast<CompositeIcon*>(make(new CompositeIcon(0, 0))); };
  const size_t emptyShare = ownShare(*group());
  const struct {
    const char* what;
    std::function<CompositeIcon*()> make;
  } cases[] = {
      {"members of several classes holding no parts",
       [&] {
         CompositeIcon* g = group();
         for (int i = 0; i < 40; ++i) g->add(make(i % 3 == 0 ? new DrawLine(0, 0, 1, 1) : new DrawRect(0, 0, 1, 1)));
         g->add(make(new FillRect(0, 0, 2, 2)));
         g->removeFirst();
         return g;
       }},
      {"a polyline among them",
       [&] {
         CompositeIcon* g = group();
         auto* line = static_cast<PolyLine*>(make(new PolyLine(0, 0)));
         g->add(make(new DrawRect(0, 0, 1, 1)));
         g->add(line);
         line->addPoint(3, 3);
         return g;
       }},
      {"a member group changed after joining, sharing a member",
       [&] {
         CompositeIcon* outer = group();
         CompositeIcon* inner = group();
         DrawIcon* shared = make(new DrawRect(0, 0, 1, 1));
         outer->add(inner);
         outer->add(shared);
         inner->add(shared);
         inner->add(make(new FillRect(0, 0, 1, 1)));
         return outer;
       }},
  };
  for (const auto& c : cases) EXPECT_EQ(ownShare(*c.make()), emptyShare) << c.what;
}

}  // namespace
