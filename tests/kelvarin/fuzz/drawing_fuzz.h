// What the fuzz targets of stored drawings (drawing objects, diagram nodes and links) share: the
// library started without the toolkit's windows, one read of an input that checks a failed read
// frees what it built, and the program that writes a target's seeds and dictionary.
#pragma once

#include <string>
#include <vector>

#include "tests/zun/fuzz/fuzz_seeds.h"

class Object;

// Defined by each target beside its seeds: what it does with an object it read.
void exerciseRead(Object* ob);

namespace drawingfuzz {

// Makes a target's seeds from live objects, so only once the library has started.
using SeedMaker = std::vector<FuzzSeed> (*)();

// Starts the library, then reads damaged input and every seed once, so that the blocks the
// library makes on first use exist before failed reads are checked.
void start(int* argc, char*** argv, SeedMaker seeds);

// Reads one input: a read object is exercised and destroyed; after start, a failed read that
// leaves memory allocated (beyond what the library keeps by design) aborts.
void readOnce(const std::string& input);

// The seed writer's main: program FOLDER DICTIONARY.
int writeSeeds(int argc, char** argv, SeedMaker seeds);

}  // namespace drawingfuzz
