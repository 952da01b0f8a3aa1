// DrawIcon: the root of every persistent vector drawing object; it owns a position and defines
// what every drawing object answers: geometry, colours, highlighting, drawing through a Drawer.
#pragma once

#include <iosfwd>

#include "kelvarin/changejournal.h"
#include "kelvarin/shaperecord.h"
#include "zun/floatrect.h"

class Drawer;
class String;

extern Class class_DrawIcon;

// How far from the origin a drawing's coordinates may lie: far beyond any real drawing, and near
// enough that sums, differences and squares of coordinates, which editing takes in single
// precision, stay finite.
constexpr double kDrawingReach = 1e18;

// Positions are world units, taken and answered as doubles and kept as 32-bit floats. What the
// position means is the subclass's: a line's start, a box's corner, a group's origin; geometry
// kept relative to it moves with it. Bounding boxes keep signed sizes: a negative width or height
// says the object grows left or up from its box's x or y.
// The platform declares a function of this name, which hides the class wherever both are seen
// (any file that includes the platform's header): there, name it `class DrawIcon`.
class DrawIcon : public Object {
  QOR_CLASS_MEMBERS(DrawIcon)
 public:
  DrawIcon() : DrawIcon(0, 0) {}
  DrawIcon(double x, double y);
  DrawIcon(const DrawIcon& other);
  DrawIcon(std::istream& in, DrawIcon& where);
  DrawIcon(int* fd, DrawIcon& where);
  DrawIcon& operator=(const DrawIcon&) = delete;
  ~DrawIcon() override = default;

  // The virtual operations every drawing object answers, in this order in every subclass. Those
  // the root cannot answer raise DRVDCLASSRSP (draw and erase: ILLEGALMETHOD).
  virtual void setX(double x);
  virtual double x() const;
  virtual void setY(double y);
  virtual double y() const;
  // Both go through getBoundingBox and setBoundingBox, so they scale as the class scales.
  virtual void setWidth(double width);
  virtual double width() const;
  virtual void setHeight(double height);
  virtual double height() const;
  virtual void getBoundingBox(double& x, double& y, double& width, double& height) const;
  // Moves and scales the object so that its bounding box becomes the one given.
  virtual void setBoundingBox(double x, double y, double width, double height);
  virtual void foreground(const String& colourName);
  virtual String foreground() const;
  virtual void background(const String& colourName);
  virtual String background() const;
  // The raster function in X numbering: 3 copy, 6 exclusive or.
  virtual void drawFunction(int function);
  virtual int drawFunction() const;
  // Shows the object in the given colour until unhighLight.
  virtual void highLight(const String& colourName);
  virtual void unhighLight();
  virtual void moveBy(double dx, double dy);
  virtual void moveTo(double x, double y);
  virtual void draw(Drawer* drawer);
  virtual void erase(Drawer* drawer);
  // The foreground as fractions 0 to 1.
  virtual void setForeground(double red, double green, double blue);
  // Whether the point lies in the normalised bounding box, edges included.
  virtual int contains(double px, double py) const;

  // For Undo: what a change of box, a flip or a new pen leaves, kept into the record and taken
  // back from its reader in the same order (the root: the position). keepsWholeShape answers
  // whether that is all such a change leaves in the object and its members: only the classes
  // whose whole state the record covers answer true, each for its own class alone, so that a
  // subclass adding state of its own is never taken for whole.
  virtual void keepShape(ShapeRecord& record) const { record.put(x_, y_); }
  virtual void takeShape(ShapeRecord::Reader& reader);
  virtual bool keepsWholeShape() const { return false; }
  // Whether the object holds parts that come and go (a group's members, a polyline's vertices), so
  // that what it takes is more than its class's object size and can change.
  virtual bool holdsParts() const { return false; }

  // The bounding box with its sizes made non-negative.
  void normalizedBoundingBox(double& x, double& y, double& width, double& height) const;
  FloatRect boundingRect() const;
  FloatPoint center() const;
  void moveTo(const FloatPoint& p) { moveTo(p.x(), p.y()); }

  // Equality is identity, and the hash the object's address to match.
  int isEqual(const Object& ob) const override;
  unsigned hashValue() const override;
  // Top to bottom, then left to right; the argument must be a drawing object (BADARGCLM).
  int compare(const Object& ob) const override;
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // A stored coordinate: the value as a 32-bit float in the general form with six significant
  // digits, then a blank. Every drawing object writes its numbers this way.
  static void storeFloat(std::ostream& out, double value);

  // Shows an object placed at an origin for one drawing and puts it back exactly where it was,
  // however the drawing ends; as nothing is changed in the end, nothing is reported. The position
  // is set as the root keeps it, past any override: the object must not take the shift for a move
  // of its own.
  class PlacedAtOrigin {
   public:
    PlacedAtOrigin(DrawIcon& icon, double originX, double originY);
    ~PlacedAtOrigin();
    PlacedAtOrigin(const PlacedAtOrigin&) = delete;
    PlacedAtOrigin& operator=(const PlacedAtOrigin&) = delete;

   private:
    DrawIcon& icon_;
    const float x_;
    const float y_;
  };

 protected:
  // Every change of what the object's ink area is measured from (geometry, pen, text, members)
  // comes through here, so that a view keeping measures learns of it without looking.
  void reportChange() const { ChangeJournal::note(this); }

 private:
  float x_;
  float y_;
};
