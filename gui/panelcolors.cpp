// The panel icons' shared colour names and the focus request name.
#include "gui/panelcolors.h"

namespace panelcolor {

const String foreground("foreground");
const String background("background");
const String topShadow("topShadowColor");
const String bottomShadow("bottomShadowColor");
const String select("selectColor");
const String arm("armColor");
const String disable("disableColor");
const String black("black");
const String yellow("yellow");
const String red("red");
const String green("green");
const String blue("blue");
const String cyan("cyan");
const String magenta("magenta");
const String white("white");
const String grey("grey");

}  // namespace panelcolor

const Symbol KeyFocusRequest("KeyFocusRequest");
