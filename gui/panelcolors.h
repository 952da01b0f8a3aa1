// The colour names every panel icon draws with, resolved by the colour database when drawn, and
// the panels' keyboard-focus request name.
#pragma once

#include "zun/symbol.h"

namespace panelcolor {

extern const String foreground;
extern const String background;
extern const String topShadow;
extern const String bottomShadow;
extern const String select;
extern const String arm;
extern const String disable;
extern const String black;
extern const String yellow;
extern const String red;
extern const String green;
extern const String blue;
extern const String cyan;
extern const String magenta;
extern const String white;
extern const String grey;

}  // namespace panelcolor

// A request for the keyboard focus that panel icons may make; the panel run time does not fire it.
extern const Symbol KeyFocusRequest;
