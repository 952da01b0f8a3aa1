// The seeds of the drawing file fuzz target: drawings as the drawing editor saves them and as its
// clipboard carries them, and crafted files the editor must refuse; and what the target does with
// an object it read.
#pragma once

#include <string>
#include <vector>

#include "tests/zun/fuzz/fuzz_seeds.h"

class Object;
class OrderedCltn;

// Seeds named "refused-read-..." end in a read error, "refused-drawing-..." are read but refused by
// the editor's check of drawings, every other one is a drawing the editor takes.
std::vector<FuzzSeed> drawingFileSeeds();

// A new drawing of one object of every kind the editor inserts, a group and panel icons, in
// painting order; destroyDeep frees it.
OrderedCltn* sampleDrawing();

// Checks the object as the editor checks a drawing it opens or pastes; a drawing it takes is
// measured, stored, read back and must store the same text again.
void exerciseRead(Object* ob);
