// CompositeIcon: a group of drawing objects that behaves as one drawing object.
#pragma once

#include <utility>
#include <vector>

#include "kelvarin/drawicon.h"
#include "zun/orderedc.h"

class Collection;

extern Class class_CompositeIcon;

// The members are drawing objects in drawing order, each placed relative to the group's origin:
// moving the group changes the origin alone. The group owns its member list, never the members;
// a member may be a group itself, or belong to several groups.
class CompositeIcon : public DrawIcon {
  QOR_CLASS_MEMBERS(CompositeIcon)
 public:
  // The most drawings a group read back may unfold into, its members' members included: far
  // beyond any real picture. What makes groups from outside input keeps within it, so that the
  // drawing saved reads back.
  static constexpr size_t kMostReadDrawings = size_t{1} << 20;

  CompositeIcon() : CompositeIcon(0, 0) {}
  CompositeIcon(double x, double y);
  // A new list holding a shallow copy of each member: copied simple members share their
  // contexts, copied groups their members.
  CompositeIcon(const CompositeIcon& other);
  CompositeIcon(std::istream& in, CompositeIcon& where);
  CompositeIcon(int* fd, CompositeIcon& where);
  CompositeIcon& operator=(const CompositeIcon&) = delete;
  // Deletes the list, never a member.
  ~CompositeIcon() override;

  // Membership; the errors are the list's (OBNOTFOUND, CLTNEMPTY, INDEXRANGE).
  DrawIcon* add(DrawIcon* icon);
  // The member that is icon itself.
  DrawIcon* remove(DrawIcon* icon);
  DrawIcon* first() const;
  DrawIcon* last() const;
  DrawIcon* addFirst(DrawIcon* icon);
  DrawIcon* addLast(DrawIcon* icon);
  DrawIcon* removeFirst();
  DrawIcon* removeLast();
  DrawIcon* atIndex(int i) const;
  // -1 when icon is not a member.
  int indexOf(const DrawIcon* icon) const;
  // Shares other's members.
  void addAll(const CompositeIcon& other);
  // Every element must be a drawing object; nothing is added otherwise.
  void addAll(const Collection& c);
  // Drops every member without deleting it.
  void empty();
  void deleteContents();
  unsigned size() const override;
  const OrderedCltn& icons() const { return *icons_; }

  // What the members that hold no parts take, by their classes' object sizes, and how many
  // members hold parts: kept as members come and go, so that what a group of such members takes
  // is known without a walk. A member holding parts can grow while it is a member and may belong
  // to several groups: it is measured on its own.
  struct MemberSizes {
    size_t plainBytes = 0;
    unsigned withParts = 0;
  };
  MemberSizes memberSizes() const;

  // The union of the members' boxes, offset by the origin. Members without size are left out;
  // the first sized member with a width, and the first with a height, give the signs; a member
  // group gives a sign only where one of its own members has that extent.
  void getBoundingBox(double& x, double& y, double& width, double& height) const override;
  // Moves the origin and scales every member so that the group's box becomes the one given; a
  // size of 0 leaves that direction unscaled. A member group that has no size in a direction and
  // holds marks of no size is scaled there by this group's factor, so that its marks, which its box
  // leaves out, go where the rest of the drawing goes; other members, each by its own box. A width
  // or height of -0, which a flip gives a group of no size there, mirrors a group holding marks
  // across its box's line.
  void setBoundingBox(double x, double y, double width, double height) override;
  void foreground(const String& colourName) override;
  // The first member's that is not empty; "" when none is.
  String foreground() const override;
  void background(const String& colourName) override;
  String background() const override;
  void drawFunction(int function) override;
  // The first member's that is 0 or more; -1 when none is.
  int drawFunction() const override;
  void highLight(const String& colourName) override;
  void unhighLight() override;
  // Draws the members in order, each placed at the origin for its drawing. However a drawing
  // ends, an error included, every member is back exactly where it was.
  void draw(Drawer* drawer) override;
  // The same, last member first.
  void erase(Drawer* drawer) override;
  void setForeground(double red, double green, double blue) override;
  // The origin, then the number of members and each member's in drawing order.
  void keepShape(ShapeRecord& record) const override;
  void takeShape(ShapeRecord::Reader& reader) override;
  bool keepsWholeShape() const override;
  bool holdsParts() const override { return true; }

  // The argument must be a group (BADARGCLM); then top to bottom, left to right.
  int compare(const Object& ob) const override;
  void printTo(std::ostream& out) const override;
  void resetCopy() override;
  void deepenCopy() override;
  void destroyContents() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // Whether every member, and every member of theirs, keeps its whole shape.
  bool membersKeepWholeShape() const;
  // Whether setBoundingBox scales by the group's rule, so that a group holding this one may hand
  // it its factors; false for a group that scales otherwise.
  virtual bool scalesAsGroup() const { return true; }
  // For a group made by the thousand whose member sizes are seldom asked (a selection frame's
  // handles): they are counted when asked, not as members come and go.
  void countSizesOnlyWhenAsked() { sizesOnlyWhenAsked_ = true; }

 private:
  // setBoundingBox, with the factors taken where the group has no size.
  void scaleTo(double x, double y, double width, double height, double alongX, double alongY);
  // Checks a member list read from outside before it becomes this group's: drawing objects only,
  // none leading back to a group still being read (a group holding itself, which would draw
  // forever), and no more drawings or deeper nesting, through members shared between groups,
  // than any real picture has.
  void checkReadMembers(const OrderedCltn& members);
  // Read as a constant: handing out a writable slot would mark the list changed.
  DrawIcon* member(int i) const { return static_cast<DrawIcon*>(std::as_const(*icons_)[i]); }
  // One member added or taken out (in false) by change, which answers it.
  template <typename Change>
  DrawIcon* changeOne(bool in, Change change);
  // m, added or taken out by a change of a list whose sizes were right, counted.
  DrawIcon* counted(DrawIcon* m, bool in);
  void addMembers(const std::vector<Object*>& members);
  void countMember(const DrawIcon& m, bool in) const;
  // The sizes answer for the list as it is while it has not changed since they were counted:
  // a change that does not count its members leaves them to be counted again when asked.
  bool sizesCurrent() const { return sizesAt_ == icons_->changeCount(); }
  // Whether a change counts the members it adds or takes out.
  bool countsChanges() const { return !sizesOnlyWhenAsked_ && sizesCurrent(); }
  void recountSizes() const;
  // The list replaced by a copy of members of the same classes: the sizes counted stay right.
  void carrySizes(bool current) const;
  // After the list was emptied.
  void countedEmpty();

  OrderedCltn* icons_;  // owned; null only while a stored group is being read
  // For a group read from a stored record: how many drawings it unfolds to and how deep its
  // groups nest. A read refers only to objects of that read, so the groups it meets as members
  // were all read (and measured) before: each group is measured from its own members alone.
  size_t readDrawings_ = 0;
  unsigned readNesting_ = 1;
  // The member sizes, in the room the fields above leave.
  mutable unsigned withParts_ = 0;
  mutable size_t plainBytes_ = 0;
  mutable unsigned long sizesAt_ = 0;  // the list's change count when the sizes were last right
  bool sizesOnlyWhenAsked_ = false;
};
