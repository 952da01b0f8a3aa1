// DynamicIcon: the owner link kept by the member-list operations, members owned and deleted,
// copies independent of their original, and the stored forms with their owner links.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/valueicon.h"
#include "kelvarin/drawline.h"
#include "tests/kelvarin/stored_forms.h"
#include "tests/zun/fuzz/fuzz_seeds.h"

namespace {

// The four adds leave the members in the order b, a, c, rectangle, and the removals below rely on
// it: removeFirst yields b, remove(a) takes a from the front, and removeLast yields the rectangle
// and then c. A removed member is handed back alive with its owner cleared, so the test has to
// delete it or add it again.
TEST(DynamicIconMembers, TheListOperationsKeepTheOwnerLink) {
  DynamicIcon holder(0, 0);
  DynamicIcon other(0, 0);
  auto* a = new DynamicIcon(1, 1);
  auto* b = new DynamicIcon(2, 2);
  auto* c = new DynamicIcon(3, 3);
  holder.add(a);
  holder.addFirst(b);
  holder.addLast(c);
  holder.add(new DrawRect(0, 0, 5, 5));
  EXPECT_EQ(a->owner(), &holder);
  EXPECT_EQ(b->owner(), &holder);
  EXPECT_EQ(c->owner(), &holder);
  EXPECT_EQ(holder.removeFirst(), b);
  EXPECT_EQ(b->owner(), nullptr);
  EXPECT_EQ(holder.remove(a), a);
  EXPECT_EQ(a->owner(), nullptr);
  other.add(a);
  EXPECT_EQ(a->owner(), &other);
  delete holder.removeLast();  // the rectangle
  EXPECT_EQ(holder.removeLast(), c);
  EXPECT_EQ(c->owner(), nullptr);

  // A plain list sets no owner, so b and c still have none until addAll puts them into holder.
  OrderedCltn loose(16);
  loose.add(b);
  loose.add(c);
  holder.addAll(loose);
  EXPECT_EQ(b->owner(), &holder);
  EXPECT_EQ(c->owner(), &holder);
  // The cast passes holder as a group of members. Nothing is taken out of holder: b and c are now
  // listed in both icons, while their single owner link names the one that added them last.
  other.addAll(static_cast<CompositeIcon&>(holder));
  EXPECT_EQ(b->owner(), &other);
  // Emptying drops the members without deleting them. Both icons are emptied before either deletes
  // its contents, because b and c stand in both lists and would otherwise be deleted twice.
  holder.empty();
  other.empty();
  EXPECT_EQ(b->owner(), nullptr);
  EXPECT_EQ(a->owner(), nullptr);
  EXPECT_TRUE(validObject(a));
  holder.add(a);
  holder.add(b);
  // Unlike empty(), this deletes the members as well as clearing the list. Only a and b were put
  // back, so c is left for the test to delete.
  holder.deleteContents();
  EXPECT_EQ(holder.size(), 0u);
  EXPECT_FALSE(validObject(a));
  EXPECT_FALSE(validObject(b));
  delete c;
}

TEST(DynamicIconMembers, DeletingAnIconDeletesItsMembers) {
  auto* holder = new DynamicIcon(0, 0);
  auto* inner = new DynamicIcon(0, 0);
  auto* rect = new DrawRect(0, 0, 1, 1);
  inner->add(rect);
  holder->add(inner);
  delete holder;
  EXPECT_FALSE(validObject(inner));
  EXPECT_FALSE(validObject(rect));
}

// The rectangle is reachable three times: twice through the group and once directly. A copy must
// keep that sharing, with one new rectangle in all three places, and deleting the icon must delete
// the original just once.
TEST(DynamicIconMembers, PlainGroupsAmongThemAreOwnedWithWhatTheyHoldAndCopiedOnce) {
  auto* icon = new DynamicIcon(0, 0);
  auto* group = new CompositeIcon(0, 0);
  auto* shared = new DrawRect(0, 0, 1, 1);
  group->add(shared);
  group->add(shared);
  icon->add(group);
  icon->add(shared);
  std::unique_ptr<Object> made(icon->copyShallow());
  auto& copy = static_cast<DynamicIcon&>(*made);
  auto* copiedGroup = static_cast<CompositeIcon*>(copy.atIndex(0));
  EXPECT_NE(copiedGroup, group);
  EXPECT_NE(copiedGroup->atIndex(0), shared);
  EXPECT_EQ(copiedGroup->atIndex(0), copiedGroup->atIndex(1));
  EXPECT_EQ(copy.atIndex(1), copiedGroup->atIndex(0));
  delete icon;
  EXPECT_FALSE(validObject(group));
  EXPECT_FALSE(validObject(shared));
  // The copy is still held by made, so its rectangle has to survive the deletion of the original
  // icon.
  EXPECT_TRUE(validObject(copiedGroup->atIndex(0)));
}

// A named icon holding a panel icon that holds a rectangle, and a line; held itself by an outer
// icon.
struct Nested {
  // Only outer is held by value. Its destructor deletes tank, and through it level and the
  // drawings, so the two pointers are for looking at the members and must not be deleted.
  DynamicIcon outer{0, 0};
  ActiveIcon* tank = new ActiveIcon(10, 20, 40, 30);
  ValueIcon* level = new ValueIcon(5, 5, 10, 10);
  Nested() {
    tank->setName("tank::level");
    // Active and tag get values other than the default 0, so that a test can tell a dropped value
    // from a stored one.
    tank->setActive(1);
    tank->setTag(7);
    level->setName("level");
    level->add(new FillRect(0, 0, 10, 10));
    tank->add(level);
    // The line spans the tank's own 40 by 30, and level, reaching from 5 to 15 each way, lies
    // within it. The union of the members therefore equals the size given to the constructor.
    tank->add(new DrawLine(0, 0, 40, 30));
    outer.add(tank);
  }
};

// Both ways of copying must give the same result here: even copyShallow copies the members at
// every depth, each as its own class, with owner links that point into the copy.
TEST(DynamicIconCopies, HoldCopiesOfTheMembersAndNoOwner) {
  Nested nested;
  for (bool deep : {false, true}) {
    std::unique_ptr<Object> made(deep ? nested.tank->deepCopy() : nested.tank->copyShallow());
    auto& copy = static_cast<ActiveIcon&>(*made);
    EXPECT_EQ(copy.owner(), nullptr);
    EXPECT_STREQ(copy.name().chars(), "tank::level");
    // Compares the addresses of the characters, not the text: the copy has a buffer of its own.
    EXPECT_NE(copy.name().chars(), nested.tank->name().chars());
    ASSERT_EQ(copy.size(), 2u);
    auto* level = static_cast<ValueIcon*>(copy.atIndex(0));
    EXPECT_NE(level, nested.level);
    EXPECT_EQ(level->isA(), &class_ValueIcon);
    EXPECT_EQ(level->owner(), &copy);
    EXPECT_NE(level->atIndex(0), nested.level->atIndex(0));
    EXPECT_NE(copy.atIndex(1), nested.tank->atIndex(1));
    EXPECT_EQ(nested.level->owner(), nested.tank);
  }
  // The original's members outlive the copies.
  EXPECT_TRUE(validObject(nested.level->atIndex(0)));
}

TEST(DynamicIconStoredForms, TextKeepsEverythingButStateAndBinaryTheMembers) {
  Nested nested;
  const std::string text = kt::storedText(nested.outer);
  std::unique_ptr<Object> read = kt::readBackText(text);
  ASSERT_TRUE(read && read->isMemberOf(class_DynamicIcon));
  // Storing the icon read back must give the same text, which also covers the values not checked
  // one by one below.
  EXPECT_EQ(kt::storedText(*read), text);
  auto& outer = static_cast<DynamicIcon&>(*read);
  auto& tank = static_cast<ActiveIcon&>(*outer.atIndex(0));
  auto& level = static_cast<ValueIcon&>(*tank.atIndex(0));
  EXPECT_EQ(tank.owner(), &outer);
  EXPECT_EQ(level.owner(), &tank);
  EXPECT_EQ(tank.active(), 0);
  EXPECT_EQ(tank.tag(), 0);
  EXPECT_STREQ(tank.name().chars(), "tank::level");
  EXPECT_STREQ(level.name().chars(), "level");
  double x, y, w, h;
  tank.getBoundingBox(x, y, w, h);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);

  std::unique_ptr<Object> fromBytes = kt::readBackBytes(kt::storedBytes(nested.outer));
  ASSERT_TRUE(fromBytes && fromBytes->isMemberOf(class_DynamicIcon));
  auto& binaryOuter = static_cast<DynamicIcon&>(*fromBytes);
  auto& binaryTank = static_cast<ActiveIcon&>(*binaryOuter.atIndex(0));
  EXPECT_EQ(binaryTank.owner(), &binaryOuter);
  EXPECT_EQ(static_cast<DynamicIcon*>(binaryTank.atIndex(0))->owner(), &binaryTank);
  // The binary form leaves out the name, which was "tank::level", but keeps the position 10, 20.
  EXPECT_STREQ(binaryTank.name().chars(), "");
  // The size is the members' union: the line's 40 by 30.
  binaryTank.getBoundingBox(x, y, w, h);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
}

// The owner of level is the tank, an ActiveIcon, which is not part of what is stored here. Its
// class name must not appear in the text, and the icon read back starts without an owner.
TEST(DynamicIconStoredForms, AMemberStoredAloneLeavesItsOwnerOut) {
  Nested nested;
  const std::string text = kt::storedText(*nested.level);
  EXPECT_EQ(text.find("ActiveIcon"), std::string::npos) << text;
  std::unique_ptr<Object> read = kt::readBackText(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(static_cast<DynamicIcon&>(*read).owner(), nullptr);
}

// The crafted records of the fuzz seeds that read: where the stored owner is not the icon that
// holds the member, the member has none.
TEST(DynamicIconStoredForms, AnOwnerIsKeptOnlyWhenItHoldsTheIcon) {
  // Records are numbered from 1 in the order they open: the list is 1, the holder 2. The inner
  // icon's owner @1 is thus the list, not the holder that has it as a member, and the link is
  // dropped.
  std::unique_ptr<Object> list = kt::readBackText(records(
      "<OrderedCltn>16 1 <DynamicIcon>0 0 <OrderedCltn>16 1 <DynamicIcon>0 0 <OrderedCltn>16 0 }@1 }}@0 }}"));
  ASSERT_TRUE(list);
  auto& holder = static_cast<DynamicIcon&>(*static_cast<OrderedCltn&>(*list)[0]);
  EXPECT_EQ(static_cast<DynamicIcon*>(holder.atIndex(0))->owner(), nullptr);
  // Released first, so that destroyDeep alone destroys the list and the unique_ptr does not delete
  // it again.
  list.release()->destroyDeep();

  // Counted once the first list is gone, so that the comparison after reset covers just this read.
  // Here a DrawIcon stands where the owner belongs.
  const unsigned before = totalAllocated();
  std::unique_ptr<Object> alone =
      kt::readBackText(records("<DynamicIcon>0 0 <OrderedCltn>16 0 }<DrawIcon>1 1 }}"));
  ASSERT_TRUE(alone);
  EXPECT_EQ(static_cast<DynamicIcon&>(*alone).owner(), nullptr);
  alone.reset();
  EXPECT_EQ(totalAllocated(), before) << "the owner record read in its place is deleted";

  // The first failed read makes the error state's blocks.
  const std::string laterReference =
      records("<OrderedCltn>16 2 <DynamicIcon>0 0 <OrderedCltn>16 0 }<DrawIcon>1 1 }}@4 }");
  // In the text above, the DrawIcon is record 4, so @4 asks for the object that was read in the
  // owner's place. The message is returned as a std::string, and the String holding it is gone
  // before the blocks are counted.
  const auto refusal = [&] {
    String error;
    EXPECT_EQ(tryReadText(error, laterReference.c_str(), ""), nil);
    return std::string(error.chars());
  };
  refusal();
  const unsigned beforeRefusal = totalAllocated();
  const std::string error = refusal();
  EXPECT_NE(error.find("RDREFERR"), std::string::npos) << error;
  EXPECT_EQ(totalAllocated(), beforeRefusal) << "a later reference to that record is refused";
}

}  // namespace
