// The seeds of the panel icon reader fuzz target, made from live panel icons so that every record
// carries the current class signatures, and crafted records of hostile member lists and owner
// links; and what the target does with an object it read.
#pragma once

#include <string>
#include <vector>

#include "tests/zun/fuzz/fuzz_seeds.h"

class ActiveIcon;
class OrderedCltn;
class Object;

std::vector<FuzzSeed> panelSeeds();
// The seeds of the icons that take the user's input.
void addInputIcons(std::vector<FuzzSeed>& seeds);

// A new panel as a panel file holds it: plain drawings and named, sized panel icons, one of them
// holding a panel icon that holds a drawing. destroyDeep frees it.
OrderedCltn* samplePanel();

// Routes a press, a move and a release over every panel icon reached from ob (ob itself, or the
// elements of a collection) with every icon active, copies each and deletes the copy, takes its
// settings back, and stores it again. Errors the objects raise are taken as answers.
void exerciseRead(Object* ob);

// The stored text of icon (an ActiveIcon whose first four members are filled rectangles) turned
// into the older record of a frame: the frame's header, and after the ActiveIcon part the four
// rectangles named by reference, then the nil object.
std::string olderFrameText(const ActiveIcon& icon);
