// Tests of the comparison budget: members that their hashes fail to tell apart, of a class the
// set knows nothing of, are compared within the budget, and past it the work stops with an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "counted.h"
#include "raised.h"
#include "zun/comparisonbudget.h"
#include "zun/orderedc.h"
#include "zun/set.h"

namespace {

constexpr int kMembers = 2000;
constexpr size_t kPerMember = 16;

// Counted hashes as rank * 31 + tag, its strong hash within the class as that: members of one
// value are unequal members a set can only tell apart by comparing each with all the others.
std::vector<Counted*> countedOf(bool sharingAHash) {
  std::vector<Counted*> made;
  for (int i = 0; i < kMembers; ++i) made.push_back(sharingAHash ? new Counted(i, 31 * (kMembers - i)) : new Counted(i));
  return made;
}

Raised addedAtOnce(const std::vector<Counted*>& members, size_t& spent) {
  OrderedCltn all;
  for (Counted* ob : members) all.add(ob);
  Set set;
  const ComparisonBudget budget(0, kPerMember * kMembers);
  const Raised raised = raisedBy([&] { set.addAll(all); });
  spent = budget.spent();
  return raised;
}

TEST(ComparisonBudget, MembersNoHashTellsApartStopPastTheBudgetWhateverTheirClass) {
  const CountedScope scope;
  const struct {
    const char* what;
    bool sharingAHash;
    bool refused;
  } rows[] = {{"spread", false, false}, {"of one hash", true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<Counted*> members = countedOf(row.sharingAHash);
    size_t spent = 0;
    const Raised raised = addedAtOnce(members, spent);
    EXPECT_EQ(raised.thrown, row.refused);
    if (row.refused) {
      EXPECT_EQ(raised.message.rfind("[COMPARISONS]", 0), 0u) << raised.message;
    }
    // The budget stops the work within one member's comparisons of its bound.
    EXPECT_LE(spent, kPerMember * kMembers + kMembers);
    for (Counted* ob : members) delete ob;
  }
  EXPECT_EQ(scope.liveSince(), 0);
  EXPECT_TRUE(scope.noDoubleDeletion());
}

// An outer budget counts all that the inner one bounds, once that closes.
TEST(ComparisonBudget, BudgetsWithinOneAnotherAreEachCharged) {
  const ComparisonBudget outer(0, 100);
  {
    const ComparisonBudget inner(0, 10);
    ComparisonBudget::charge(4);
    EXPECT_EQ(inner.spent(), 4u);
  }
  ComparisonBudget::charge(3);
  EXPECT_EQ(outer.spent(), 7u);
}

}  // namespace
