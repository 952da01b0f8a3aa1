// Checks of diagrams that come from outside (a diagram file, the clipboard), made before the editor
// takes anything of them: only diagram classes, nodes and links that refer to each other
// consistently and only within what was read, and footprints of bounded size.
#pragma once

#include "zun/str.h"

class ArrayOb;
class Class;
class Collection;

// The grid cells all footprints of one diagram may cover together: far beyond any drawn diagram,
// small enough that hostile sizes and link lengths cannot make the grid exhaust memory.
constexpr long kDiagramCellLimit = 2000000;

// Empty when the icons may enter a diagram, else what is wrong. Every element is an IconNode,
// listed once, none left of or above the diagram's corner. A link has at least two points; each end is a node (not a link) of the collection
// that lists the link among its leaving (entering) links, and its other link slots are free. A
// node lists only links of the collection that have it at that end, each once. With namesAllowed,
// a String may stand for a node or link outside the collection in any of these places.
String diagramIconsError(Collection& icons, int namesAllowed);

// The same for a stored diagram: six elements, the Dictionary of its icons, the rules object
// (exactly of rulesClass) and the four finite Floats of the scroll bars. The names that stand for
// icons in link slots are replaced by the icons of the Dictionary they name, and deleted.
String diagramFileError(ArrayOb& diagram, const Class& rulesClass);
