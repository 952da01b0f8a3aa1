// The seeds of the diagram reader fuzz target, made from live nodes, links and metadata so that
// every record carries the current class signatures, and crafted records of the older node
// layouts and of hostile ones; and what the target does with an object it read.
#pragma once

#include <vector>

#include "tests/zun/fuzz/fuzz_seeds.h"

class Object;

std::vector<FuzzSeed> diagramSeeds();

// A diagram file (an ArrayOb) or clipboard text (an OrderedCltn) goes through the editor's checks
// first; one they accept must build and take its grid cells without an error. Then builds and
// clears the drawing and footprint of every node and link reached from ob (ob itself, or the
// elements of a collection), asks for its link lists and stores it again. Errors the objects raise
// there (a link with too few points cannot draw) are taken as answers.
void exerciseRead(Object* ob);
