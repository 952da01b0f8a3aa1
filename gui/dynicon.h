// DynamicIcon: the base of every panel icon, a group of drawing objects that reacts to events
// while it is active and knows the panel icon that holds it.
#pragma once

#include "kelvarin/compicon.h"

class Cback;

extern Class class_DynamicIcon;

// Unlike a plain group, a panel icon owns its members, and through the plain groups among them
// what those hold: its destructor deletes each of them once. A member that is a panel icon itself
// knows this icon as its owner while the member-list operations below put it in or take it out
// (the group's own operations leave the owner link alone).
class DynamicIcon : public CompositeIcon {
  QOR_CLASS_MEMBERS(DynamicIcon)
 public:
  DynamicIcon() : DynamicIcon(0, 0) {}
  // Inactive, no members, no owner.
  DynamicIcon(double x, double y);
  // Read icons are inactive. Every drawing the icon owns must be a record built inside the icon's
  // own (a back reference would give it a second owner); they are then taken over, so no later
  // record may refer to one unless its reader allows references to taken-over objects. The owner
  // is kept only when it is the icon holding this one; the binary form names no owner, and there
  // the icon holding this one is its owner.
  DynamicIcon(std::istream& in, DynamicIcon& where);
  DynamicIcon(int* fd, DynamicIcon& where);
  // Copies go through copyShallow, which copies the members too.
  DynamicIcon(const DynamicIcon&) = delete;
  DynamicIcon& operator=(const DynamicIcon&) = delete;
  // Clears the owner of every member panel icon and deletes every member.
  ~DynamicIcon() override;

  // The operations panel icons add, in this order in every subclass.
  virtual void setActive(int on);
  virtual void setFocus(int on);
  // Inactive: 0. Active: fires the event's reason on this icon with the event's call data, so
  // that callbacks registered on the icon see it, and answers 1.
  virtual int handleKey(Cback* cb);
  // The same for pointer events; an active icon wants the focus for a press ("DownGraphic").
  virtual int handleMouse(Cback* cb, int* wantsFocus);

  int active() const { return active_; }
  DynamicIcon* owner() const { return owner_; }

  // The group's operations of the same names, with the owner link kept.
  DrawIcon* add(DrawIcon* icon);
  DrawIcon* addFirst(DrawIcon* icon);
  DrawIcon* addLast(DrawIcon* icon);
  void addAll(const CompositeIcon& other);
  void addAll(const Collection& c);
  DrawIcon* remove(DrawIcon* icon);
  DrawIcon* removeFirst();
  DrawIcon* removeLast();
  // Drops every member without deleting it.
  void empty();
  // Deletes what the icon owns.
  void deleteContents();

  // Moves and scales the icon to the given size at its current position.
  void setSize(double width, double height);

  // A plain panel drawing (as a DXF import gives) is its group's shape.
  bool keepsWholeShape() const override;

  // Hands a pointer event of a drawing area ("DownGraphic", "UpGraphic", "MoveDownGraphic",
  // "MoveGraphic", "DoubleClickGraphic") to the grabbed icon wherever the pointer is, or else to
  // the topmost (last) active panel icon of `icons` that contains the point; icons below it never
  // see the event, even when it does not handle it. A press grabs the icon that handles it, a
  // release lets go, and an icon that wants the focus becomes `focus`. Over no icon and with no
  // focus, the first active panel icon takes the focus. The icons are placed relative to
  // (dx, dy) in the event's coordinates, and each is moved there while it handles the event.
  // Answers the handling icon's answer (non-zero: the area must be repainted), 0 when none.
  static int routePointerEvent(Cback* cb, OrderedCltn& icons, DynamicIcon*& grab, DynamicIcon*& focus, double dx,
                               double dy);
  // Hands a key event to the active focus icon, shifted as above. A key it does not handle, or
  // any key without a focus icon, may be Tab (265), which moves `focus` to the next active panel
  // icon of `icons` after it, or before it with Shift, wrapping around; without a focus icon the
  // search starts at the first, or at the last with Shift. Answers the focus icon's answer.
  static int routeKeyEvent(Cback* cb, OrderedCltn& icons, DynamicIcon*& focus, double dx, double dy);

  // A copy's members are copies of their own, held with the copy as their owner, a member shared
  // within the icon copied once; the copy has no owner of its own. Deep copying adds nothing more.
  void resetCopy() override;
  void deepenCopy() override;
  // The members go with the destructor, not with a deep destruction's walk.
  void destroyContents() override;
  // The text form names the owner only when it is in the same store; otherwise nil, for a record
  // of a member holding its whole owner could not be read back without giving the member two
  // holders.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  void adopt(DrawIcon* icon);
  static void release(DrawIcon* icon);
  // After the members were read: refuses drawings to own that are not this record's own, takes
  // them over, and becomes the owner of the panel icons among the members whose stored owner was
  // this icon (of all of them with ownAllMembers).
  void takeReadMembers(bool ownAllMembers);
  void deleteOwnedDrawings();

  int active_ = 0;
  DynamicIcon* owner_ = nullptr;  // not owned
  // While a record is read: the object its owner field referred to, compared with the icon that
  // turns out to hold this one, never followed.
  const Object* storedOwner_ = nullptr;
};
