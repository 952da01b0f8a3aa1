// Writes the drawing file fuzz target's seeds into a folder and its dictionary into a file:
// drawing_file_fuzz_seeds FOLDER DICTIONARY
#include "tests/guiEdt/fuzz/drawing_file_seeds.h"
#include "tests/kelvarin/fuzz/drawing_fuzz.h"

int main(int argc, char** argv) { return drawingfuzz::writeSeeds(argc, argv, drawingFileSeeds); }
