// Test seam: this binary brings its own rename, which records each rename over a name already
// taken, the kind after which some file systems write the new file out at once.
#pragma once

#include <string>
#include <vector>

namespace kt {

// Forgets earlier records and records from now on, until takeReplacingRenames.
void recordReplacingRenames();
// The names that renames replaced.
std::vector<std::string> takeReplacingRenames();

}  // namespace kt
