// Test seam: this binary brings its own rename, which records each rename over a name already
// taken, the kind after which some file systems write the new file out at once, and can be made
// to fail onto one name; and its own renameat2, which can refuse to exchange names, as some file
// systems (NFS among them) do.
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

// While the guard lives, an exchange of two names fails with EINVAL (ENOENT where a name is
// missing, as the system checks that first); every other rename works.
class NamesNotExchanged {
 public:
  NamesNotExchanged();
  ~NamesNotExchanged();
  NamesNotExchanged(const NamesNotExchanged&) = delete;
  NamesNotExchanged& operator=(const NamesNotExchanged&) = delete;
};

}  // namespace kt
