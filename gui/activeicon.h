// ActiveIcon: a panel icon with a name by which panels address it, a size of its own and a list of
// settings that an editor shows and hands back.
#pragma once

#include "gui/dynicon.h"
#include "zun/str.h"

extern Class class_ActiveIcon;

// The icon's box is its position with its own width and height, not the union of its members.
// Several icons may share a name; a name must not change while a panel has the icon registered.
class ActiveIcon : public DynamicIcon {
  QOR_CLASS_MEMBERS(ActiveIcon)
 public:
  ActiveIcon() : ActiveIcon(0, 0, 100, 100) {}
  // Empty name, tag 0.
  ActiveIcon(double x, double y, double width, double height);
  // Tag 0. The binary form holds the panel icon part alone: an empty name, and the size of the
  // members' union. A positive size read beside members that lie wholly before the origin, as
  // drawings saved with mirrored members hold, is negated to cover them.
  ActiveIcon(std::istream& in, ActiveIcon& where);
  ActiveIcon(int* fd, ActiveIcon& where);

  // The operations named icons add, in this order in every subclass.
  // Sets out to the kind's name and answers it.
  virtual String& typeName(String& out) const;
  // Appends new Strings "key:value", owned by the caller: "Name:", "Width:" and "Height:", then
  // each subclass's own keys.
  virtual void getParameters(OrderedCltn& list);
  // Takes the values back by position, as Strings: 0 the name (white space stripped), 1 the width
  // and 2 the height, applied through setSize so that a subclass's sizing rules hold.
  virtual void setParameters(OrderedCltn& values);
  // Why the values typed for setParameters cannot be taken, naming the field, or "" when they
  // can: an editor keeps its dialog open with them and says why.
  virtual String settingsRefusal(OrderedCltn& values) const;

  const String& name() const { return name_; }
  void setName(const String& name) { name_ = name; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Helpers of setParameters. Element index must be a String (CASTBADCL); an index beyond the
  // list raises INDEXRANGE. strip removes leading and trailing white space.
  static String paramString(OrderedCltn& values, int index, int strip);
  // The number the element starts with; 0 for a text that holds none, no finite one, or one
  // beyond the floats in which the icons keep and store their settings.
  static double paramDouble(OrderedCltn& values, int index);
  // The finite number the element starts with, truncated toward zero, limited to the range of int.
  static int paramInt(OrderedCltn& values, int index);

  void getBoundingBox(double& x, double& y, double& width, double& height) const override;
  // Moves the icon to (x, y) and scales every member by the new size over the old (1 where the
  // old size is 0, -1 there for a new size of -0, which a flip gives); the size is then the
  // members' union with its signs, so that the box of mirrored members still covers them, or the
  // size given when no member has one.
  void setBoundingBox(double x, double y, double width, double height) override;
  // The group's shape, then the own size.
  void keepShape(ShapeRecord& record) const override;
  void takeShape(ShapeRecord::Reader& reader) override;

  // The class name, "::" and the name.
  void printTo(std::ostream& out) const override;
  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // The own size alone, for subclasses that lay their members out themselves.
  void setOwnSize(double width, double height);
  // A panel icon scales by its own size, never by a group's factors.
  bool scalesAsGroup() const override { return false; }

 private:
  void takeSizeFromMembers(double width, double height);
  void coverMirroredMembers();

  float width_;
  float height_;
  String name_;
  int tag_ = 0;  // the application's, never stored
};
