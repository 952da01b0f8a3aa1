// Writes the panel fuzz target's seeds into a folder and its dictionary into a file:
// panel_fuzz_seeds FOLDER DICTIONARY
#include "tests/gui/fuzz/panel_seeds.h"
#include "tests/kelvarin/fuzz/drawing_fuzz.h"

int main(int argc, char** argv) { return drawingfuzz::writeSeeds(argc, argv, panelSeeds); }
