// Test seam: this binary brings its own getcwd, which counts how often the current folder's name
// is asked for, so that a test sees a full name never ask it (the folder may have been removed).
#pragma once

namespace kt {

// Counts the asks from now on, until takeCurrentFolderReads.
void countCurrentFolderReads();
int takeCurrentFolderReads();

}  // namespace kt
