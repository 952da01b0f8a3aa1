// The check of a drawing read from outside (a drawing file or a clipboard text) before the editor
// takes any of it.
#pragma once

#include "zun/str.h"

class Object;

// "" when the object read is a drawing the editor can take whole: an OrderedCltn whose elements
// are drawing or panel objects that can draw themselves, the members of its groups included, and
// no object belongs to two elements. Otherwise what is wrong, for the message that refuses it.
String drawingError(const Object* read);
