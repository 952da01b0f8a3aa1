// ComparisonBudget: the charges and the error past the bound.
#include "zun/comparisonbudget.h"

#include <string>

#include "zun/error.h"
#include "zun/graphtables.h"

ComparisonBudget::ComparisonBudget(size_t perObject, size_t allowance)
    : outer_(comparisonbudget::innermost), perObject_(perObject), allowance_(allowance) {
  comparisonbudget::innermost = this;
}

ComparisonBudget::~ComparisonBudget() {
  comparisonbudget::innermost = outer_;
  if (outer_ != nullptr) outer_->spent_ += spent_;
}

// The objects read so far are counted only once the allowance is spent: most reads never get there.
void ComparisonBudget::beyondAllowance() const {
  const size_t objects = nextReadEntry();
  if (spent_ - allowance_ <= perObject_ * objects) return;
  const std::string spent = std::to_string(spent_);
  ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "COMPARISONS", spent.c_str(), " comparisons for ",
                  (std::to_string(objects) + " objects read").c_str());
}
