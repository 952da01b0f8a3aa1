// The seeds of the drawing-object reader fuzz target, made from live drawing objects so that
// every record carries the current class signatures, and crafted records of hostile shapes; and
// what the target does with an object it read.
#pragma once

#include <string>
#include <vector>

#include "tests/zun/fuzz/fuzz_seeds.h"

class CompositeIcon;
class Object;

std::vector<FuzzSeed> shapeSeeds();

// A new group holding an object of every drawing class (texts only when asked), with a nested
// group that appears twice among its members; destroyDeep frees it.
CompositeIcon* pictureOfEveryShape(bool withTexts);

// Asks every drawing object reached from ob (ob itself, or the elements of a collection) for its
// box and a hit test, draws and erases it on a driver that touches every argument, and stores it
// again. Errors the objects raise (a bare root class cannot draw) are taken as answers.
void exerciseRead(Object* ob);
