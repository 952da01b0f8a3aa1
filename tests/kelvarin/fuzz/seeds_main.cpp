// Writes the drawing-object fuzz target's seeds into a folder and its dictionary into a file:
// shapes_fuzz_seeds FOLDER DICTIONARY
#include "tests/kelvarin/fuzz/drawing_fuzz.h"
#include "tests/kelvarin/fuzz/shape_seeds.h"

int main(int argc, char** argv) { return drawingfuzz::writeSeeds(argc, argv, shapeSeeds); }
