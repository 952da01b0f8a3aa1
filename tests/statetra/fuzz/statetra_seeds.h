// The seeds of the state-transition fuzz target: the diagram reader's own, live icons, links and
// rules objects of the state-transition diagrams in both forms, a small routed diagram, and
// hostile records made from them.
#pragma once

#include <vector>

#include "tests/zun/fuzz/fuzz_seeds.h"

std::vector<FuzzSeed> statetraSeeds();
