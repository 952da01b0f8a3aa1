// The check of a drawing read from outside (a drawing file, a clipboard text or a tool picture)
// before the editor takes any of it.
#pragma once

#include "zun/str.h"

class Object;

// "" when the object read is a drawing the editor can take whole: an OrderedCltn whose elements
// are drawing or panel objects that can draw themselves and lie within a drawing's reach, the
// members of its groups included, and no object belongs to two elements. Otherwise what is wrong,
// for the message that refuses it, and in faultyElement, when given, the element (from 1) where
// the fault was found, or 0 when the list itself is wrong.
String drawingError(const Object* read, unsigned* faultyElement = nullptr);
// The same for a tool picture, which the editor keeps whole and never edits: one object may stand
// in several elements.
String pictureError(const Object* read);
