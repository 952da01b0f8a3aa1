// Handle tables: released handles come back oldest first, and only once the table is large.
#include "platform/handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

TEST(HandleTable, ReleasedHandlesComeBackOldestFirstOnlyOnceTheTableIsLarge) {
  HandleTable<int> table(100);
  std::vector<int> handles;
  for (int i = 0; i < 4096; ++i) handles.push_back(table.add(std::make_unique<int>(i)));
  EXPECT_EQ(handles.front(), 100);
  // Released in a mixed order, far more than once.
  const std::vector<int> released = {handles[7], handles[3], handles[4000], handles[0]};
  for (int h : released) EXPECT_NE(table.remove(h), nullptr);
  EXPECT_EQ(table.remove(handles[7]), nullptr) << "a handle names nothing once released";
  EXPECT_EQ(table.liveCount(), 4092);
  for (int h : released) EXPECT_EQ(table.add(std::make_unique<int>(-1)), h);
  EXPECT_EQ(table.add(std::make_unique<int>(-1)), 100 + 4096) << "no released slot left: the table grows";
  EXPECT_EQ(*table.find(handles[3]), -1);
}

TEST(HandleTable, SmallTablesNeverReuse) {
  HandleTable<int> table(1);
  const int first = table.add(std::make_unique<int>(1));
  table.remove(first);
  EXPECT_NE(table.add(std::make_unique<int>(2)), first);
}

}  // namespace
}  // namespace platform
