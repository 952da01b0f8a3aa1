// Fuzz targets' start: the class library, and the graphics contexts it starts, without the
// toolkit's windows. Included once in each fuzz program.
#pragma once

#include <cstdlib>

#include "zun/library.h"

// The toolkit's program entry calls the application's main, which a fuzz program never starts.
int userMain(int, char**) { std::abort(); }

namespace fuzzstart {

inline void startLibrary(int argc, char** argv) {
  libraryStartHook = nullptr;
  libraryExitHook = nullptr;
  libraryStart(argc, argv, 0);
}

}  // namespace fuzzstart
