// Test seam: this binary brings its own rename, which records each rename over a name already
// taken, the kind after which some file systems write the new file out at once, and can be made
// to fail onto one name.
#pragma once

#include <string>
#include <vector>

namespace kt {

// Forgets earlier records and records from now on, until takeReplacingRenames.
void recordReplacingRenames();
// The names that renames replaced.
std::vector<std::string> takeReplacingRenames();

// Every rename onto the name fails with the error while the guard lives.
class FailingRenamesOnto {
 public:
  FailingRenamesOnto(const std::string& name, int error);
  ~FailingRenamesOnto();
  FailingRenamesOnto(const FailingRenamesOnto&) = delete;
  FailingRenamesOnto& operator=(const FailingRenamesOnto&) = delete;
};

}  // namespace kt
