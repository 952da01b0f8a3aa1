// The checked reference: its object while it lives, null once it went, also when another object
// has taken its address since; the watch and its object may go in either order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "raised.h"
#include "reused_place.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/objectwatch.h"
#include "zun/str.h"

namespace {

TEST(ObjectWatch, AnswersItsObjectUntilItGoesAndNeverTheNextAtItsAddress) {
  auto* first = new Integer(1);
  const ObjectWatch watch(first);
  EXPECT_EQ(watch.watched(), first);
  first->notifyCallbacks(AnyCback, nullptr);
  EXPECT_EQ(watch.watched(), first) << "nothing fired on the object touches the watch";
  const void* place = first;
  delete first;
  EXPECT_EQ(watch.watched(), nullptr);
  // Released places are taken again once enough later releases passed (from the C run time under
  // the address sanitizer, maybe never): where one is, the newcomer is not the watched one.
  const std::vector<std::unique_ptr<Integer>> later = madeAt<Integer>(place);
  for (const std::unique_ptr<Integer>& one : later) EXPECT_NE(watch.watched(), one.get());
  EXPECT_EQ(watch.watched(), nullptr);
}

TEST(ObjectWatch, AWatchThatGoesFirstLeavesNothingOnItsObject) {
  String object("kept");
  { const ObjectWatch watch(&object); }
  EXPECT_FALSE(object.hasCallback(AnyCback));
  const ObjectWatch again(&object);
  EXPECT_TRUE(object.hasCallback(AnyCback));
  EXPECT_EQ(again.watched(), &object);
}

TEST(ObjectWatch, IsNeitherMadeEmptyNorCopied) {
  String object("kept");
  const ObjectWatch watch(&object);
  EXPECT_NE(raisedBy([] { ObjectWatch none; }).message.find("creator"), std::string::npos);
  EXPECT_NE(raisedBy([&] { delete watch.copyShallow(); }).message.find("copy"), std::string::npos);
}

}  // namespace
