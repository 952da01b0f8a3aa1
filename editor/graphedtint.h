// GraphEditor's internals shared by its source files: small questions on icons and collections,
// the selection's entries, the drawing modes of a dragged icon and the board's growth.
#pragma once

#include <vector>

#include "zun/collection.h"
#include "zun/floatpoint.h"
#include "zun/nil.h"

class CppGraphic;
class DrawLine;
class GraphEditor;
class GraphicEventData;
class IconArc;
class IconNode;

namespace graphedt {

// Drawing modes of an icon's group: plain copy, and exclusive-or while it follows the pointer.
constexpr int kCopyMode = 3;
constexpr int kXorMode = 6;
// The colour of what follows the pointer: a dragged icon, the rubber band.
constexpr char kFollowColour[] = "cyan";
// The pointer event's modifier bit of the Shift key.
constexpr int kShift = 4;

inline bool isNone(const Object* ob) { return ob == nullptr || ob == nil; }
inline bool holds(const Collection& c, const Object* ob) { return c.findSame(*ob) != nil; }

FloatPoint cellOf(IconNode* icon);
bool sameCell(const FloatPoint& p, IconNode* icon);
std::vector<IconNode*> iconsOf(const Collection& icons);
// The icon as a link; null for a node.
IconArc* asLink(IconNode* icon);

// Enters the icon into the board; a board that grew widens the diagram and the view's world.
void enterBoard(GraphEditor& editor, IconNode* icon);

// An icon read from outside gets its drawing and footprint; a comment that may use an entry as its
// label is built again from the node's own texts.
void buildReadIcon(IconNode* icon);

// An entry of the selection: the icon itself, or while many icons move an Assoc of the icon and
// its offset from the press point (null offset for a plain entry).
IconNode* selectedIcon(Object* entry, FloatPoint** offset = nullptr);

// Exclusive-or outlines are removed by drawing them again, so they are stretched between two draws.
void stretchOutline(CppGraphic* graphic, DrawLine* outline, const FloatPoint& origin, const GraphicEventData& event);

}  // namespace graphedt
