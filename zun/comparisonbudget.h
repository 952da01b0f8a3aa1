// ComparisonBudget: a bound on how often members are compared and followed while a file that
// anybody may have written is read, however their hashes fall and whatever their classes.
#pragma once

#include <cstddef>

class ComparisonBudget;

namespace comparisonbudget {
// The innermost budget open on this thread, null when none: the everyday path tests it alone.
inline thread_local ComparisonBudget* innermost = nullptr;
}  // namespace comparisonbudget

// While a budget is open, every slot a hash table's probe passes or compares, every member an
// index compares, every pair of elements two collections compare and every element hashed as part
// of a collection is charged to it; a budget within another passes what it spent on when it
// closes. Past `perObject` for each object read so far and `allowance` beside, FREEFORMERR
// "COMPARISONS" is raised: what is being read was made to be compared over and over, as no
// program writes a file. A hash that fails to tell members apart, of a class of today or one
// added later, then costs in step with the objects read, not with their square.
class ComparisonBudget {
 public:
  ComparisonBudget(size_t perObject, size_t allowance);
  ~ComparisonBudget();
  ComparisonBudget(const ComparisonBudget&) = delete;
  ComparisonBudget& operator=(const ComparisonBudget&) = delete;

  static void charge(size_t steps = 1) {
    ComparisonBudget* budget = comparisonbudget::innermost;
    if (__builtin_expect(budget != nullptr, 0)) {
      budget->spent_ += steps;
      if (__builtin_expect(budget->spent_ > budget->allowance_, 0)) budget->beyondAllowance();
    }
  }
  size_t spent() const { return spent_; }

 private:
  void beyondAllowance() const;

  ComparisonBudget* outer_;
  size_t perObject_;
  size_t allowance_;
  size_t spent_ = 0;
};
