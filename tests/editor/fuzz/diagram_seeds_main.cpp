// Writes the diagram fuzz target's seeds into a folder and its dictionary into a file:
// diagram_fuzz_seeds FOLDER DICTIONARY
#include "tests/editor/fuzz/diagram_seeds.h"
#include "tests/kelvarin/fuzz/drawing_fuzz.h"

int main(int argc, char** argv) { return drawingfuzz::writeSeeds(argc, argv, diagramSeeds); }
