// The built-in sketches that stand for missing tool pictures.
#pragma once

class CompositeIcon;

// Adds the named tool's sketch, fitted into the box (x, y, w, h) of the picture's coordinates;
// false for a name that has none.
bool drawToolSketch(CompositeIcon& picture, const char* tool, double x, double y, double w, double h);
