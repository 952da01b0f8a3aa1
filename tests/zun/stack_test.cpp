// Stack: the fixed capacity, the top as first element and the top-down walk.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "zun/iterator.h"
#include "zun/stack.h"

namespace {

TEST(Stack, AFixedStackRefusesToGrow) {
  Counted one(1), two(2), three(3);
  // With 0 as second argument the capacity of 2 is final, so the third push raises STACKFULL. The
  // message prints the stack from the top, still with its two elements.
  Stack fixed(2, 0);
  fixed.push(&one);
  fixed.push(&two);
  const Raised r = raisedBy([&] { fixed.push(&three); });
  EXPECT_EQ(r.code, STACKFULL);
  EXPECT_EQ(r.message, "[STACKFULL] Attempt to resize unresizable stack\nStack[\n  2\n  1\n]");
  EXPECT_EQ(fixed.size(), 2u);
  // An explicit resize of a fixed stack leaves the capacity as it was and raises nothing.
  fixed.reSize(1);
  EXPECT_EQ(fixed.capacity(), 2u);

  // A second argument other than 0 lets the stack grow: the third push takes the capacity from 2
  // to 34.
  Stack growing(2, 1);
  for (Object* ob : {&one, &two, &three}) growing.push(ob);
  EXPECT_EQ(growing.capacity(), 34u);

  // Its slots are made as they are needed, up to the capacity and no further.
  std::vector<std::unique_ptr<Counted>> elements;
  Stack ten(10, 0);
  for (int i = 0; i < 10; ++i) {
    elements.push_back(std::make_unique<Counted>(i));
    ten.push(elements.back().get());
  }
  Counted eleven(10);
  EXPECT_EQ(raisedBy([&] { ten.push(&eleven); }).code, STACKFULL);
  EXPECT_EQ(ten.capacity(), 10u);
  // The refused push left the tenth element on top.
  EXPECT_EQ(ten.top(), elements.back().get());
}

TEST(Stack, TheTopCountsAsTheFirstElement) {
  Counted zero(0), one(1), two(2), three(3);
  Stack s;
  // addFirst puts each element on top, as push does, so the last one added is first. addLast below
  // slides its element in under the bottom.
  for (Object* ob : {&one, &two, &three}) s.addFirst(ob);
  EXPECT_EQ(s.top(), &three);
  EXPECT_EQ(s.first(), &three);
  EXPECT_EQ(s.last(), &one);
  s.addLast(&zero);
  EXPECT_EQ(walk(s), (std::vector<Object*>{&three, &two, &one, &zero}));
  std::ostringstream out;
  out << s;
  EXPECT_EQ(out.str(), "Stack[\n  3\n  2\n  1\n  0\n]");
  EXPECT_EQ(s.removeLast(), &zero);
  EXPECT_EQ(s.removeFirst(), &three);
  EXPECT_EQ(s.pop(), &two);
  EXPECT_FALSE(s.isFifo());
}

TEST(Stack, RemovingTheCurrentElementDuringAWalk) {
  Counted one(1), two(2), three(3);
  Stack s;
  for (Object* ob : {&one, &two, &three}) s.push(ob);

  // Popping the top that was just returned leaves the rest of the walk below it intact.
  std::vector<Object*> seen;
  Iterator it(s);
  while (Object* p = it.next()) {
    seen.push_back(p);
    if (p == &three) s.pop();
  }
  EXPECT_EQ(seen, (std::vector<Object*>{&three, &two, &one}));

  // Puts back the element popped by the walk above, so that a second iterator can start from the
  // full stack.
  s.push(&three);
  Iterator again(s);
  again.next();
  EXPECT_EQ(again.next(), &two);
  // Unlike the popped top, this element has another one above it, so its removal shifts the
  // positions the walk counts on. The removal itself succeeds; the error comes from the following
  // next(), whose message already lacks the 2.
  s.removeSame(two);
  const Raised r = raisedBy([&] { again.next(); });
  EXPECT_EQ(r.code, ITEREMOVE);
  EXPECT_EQ(r.message, "[ITEREMOVE] Cannot remove an object from a Stack during an iteration\nStack[\n  3\n  1\n]");
}

}  // namespace
