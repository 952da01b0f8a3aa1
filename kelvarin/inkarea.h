// inkArea: the device pixels an object's drawing may touch on a view, for repainting that part of
// the view alone.
#pragma once

#include "platform/win32.h"

class Drawer;
class TranslCoord;

// The rectangle holds every pixel the object's drawing can reach through the mapping: its box
// widened by its pen, and a text by its own measured extent (its glyphs may reach beyond its
// box), groups uniting their members. Empty (all 0) for an object that draws nothing, such as an
// empty text or group. Texts are measured through the drawer.
RECT inkArea(class DrawIcon& icon, const TranslCoord& mapping, Drawer* drawer);
