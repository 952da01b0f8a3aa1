// Writes the state-transition fuzz target's seeds into a folder and its dictionary into a file:
// statetra_fuzz_seeds FOLDER DICTIONARY
#include "tests/kelvarin/fuzz/drawing_fuzz.h"
#include "tests/statetra/fuzz/statetra_seeds.h"

int main(int argc, char** argv) { return drawingfuzz::writeSeeds(argc, argv, statetraSeeds); }
