// The parts of a panel icon: members that the icon also names in fields of its own (a frame's
// bands, a label's text, a gauge's bar), found again when the icon is read or copied.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <vector>

#include "gui/dynicon.h"

namespace panelparts {

// One stored part: a reference to a member of icon, read after the member list, of class cls or
// one derived from it. Anything else (a record of its own, another icon's drawing, nil) raises
// RDFAIL, and so does a member of another class.
DrawIcon* read(std::istream& in, const DynamicIcon& icon, const Class& cls);
// A stored list of parts, read into list, each element as read checks it.
void readList(std::istream& in, const DynamicIcon& icon, const Class& cls, OrderedCltn& list);
// The member at index as a part of class cls, for the binary form, which names no parts: RDFAIL
// when there is no such member or it is of another class.
DrawIcon* at(const DynamicIcon& icon, int index, const Class& cls);
// A part already taken from the members, as a part of class cls: RDFAIL for another class.
DrawIcon* ofClass(DrawIcon* member, const Class& cls);
// RDFAIL when two parts are one drawing: each part is reshaped, recoloured or replaced on its own.
void checkDistinct(const std::vector<const DrawIcon*>& parts);
// Whether every part lies within the box from the origin over width and height (either may be
// negative), to the precision of a stored coordinate: what an icon read lays out again otherwise.
bool liesWithin(std::initializer_list<const DrawIcon*> parts, double width, double height);
// Replaces every listing of a member just read by another drawing, and deletes the member, which
// the read forgets (a later reference to it then reads as nil).
void replaceReadMember(DynamicIcon& icon, DrawIcon* old, DrawIcon* replacement);

// Stored lists of Strings that the icon owns, read into lists: every element must be a String
// built by this read for the list (a reference would give it two owners). They become the icon's
// only once all are read, so that a failed read frees each once.
void readOwnedStrings(std::istream& in, std::initializer_list<OrderedCltn*> lists);

// Where a part sits in the member list, -1 for none; a copy takes its parts from its own list at
// the places the original has them.
int slotOf(const CompositeIcon& icon, const DrawIcon* part);
template <typename Part>
Part* atSlot(const CompositeIcon& icon, int slot) {
  return slot < 0 ? nullptr : static_cast<Part*>(icon.atIndex(slot));
}

}  // namespace panelparts
