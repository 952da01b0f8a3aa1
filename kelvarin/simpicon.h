// SimpleIcon: a drawing object drawn with one shared graphics context, the root of lines,
// rectangles, arcs, point lists and texts.
#pragma once

#include "kelvarin/drawicon.h"

class CppGC;

extern Class class_SimpleIcon;

// The context is shared by reference count and never changed in place: every attribute change
// replaces the pointer by the shared context that has the new value and lets the old one go.
// Drawing objects let a context go only when they take another, never when destroyed.
class SimpleIcon : public DrawIcon {
  QOR_CLASS_MEMBERS(SimpleIcon)
 public:
  SimpleIcon() : SimpleIcon(0, 0) {}
  // Draws with the process-wide default context, without holding a reference to it.
  SimpleIcon(double x, double y);
  SimpleIcon(double x, double y, const String& colourName);
  // The foreground as fractions 0 to 1.
  SimpleIcon(double x, double y, double red, double green, double blue);
  // Shares the other's context, with one more reference on it.
  SimpleIcon(const SimpleIcon& other);
  SimpleIcon(std::istream& in, SimpleIcon& where);
  // The binary form carries neither context nor saved colour: the object read draws with the
  // default context.
  SimpleIcon(int* fd, SimpleIcon& where);
  SimpleIcon& operator=(const SimpleIcon&) = delete;
  ~SimpleIcon() override;

  void foreground(const String& colourName) override;
  String foreground() const override;
  void background(const String& colourName) override;
  String background() const override;
  void drawFunction(int function) override;
  int drawFunction() const override;
  // A second highLight before unhighLight changes the colour but keeps the first saved one.
  void highLight(const String& colourName) override;
  void unhighLight() override;
  void erase(Drawer* drawer) override;
  void setForeground(double red, double green, double blue) override;

  int lineWidth() const;
  // 0 solid, 1 and 2 dashed.
  int lineStyle() const;
  int capStyle() const;
  int joinStyle() const;
  // 2 cross-hatched.
  int fillStyle() const;
  int arcMode() const;
  String font() const;
  void setLineWidth(int width);
  void setLineStyle(int style);
  void setCapStyle(int style);
  void setJoinStyle(int style);
  void setFillStyle(int style);
  void setArcMode(int mode);
  // Changes the context only when the name differs from its font.
  void font(const String& name);
  void shareContext(const SimpleIcon& other);

  CppGC* context() const { return context_; }
  // The colour highLight replaced; empty while the object is not highlighted.
  const String& savedForeground() const;

  // The position, and with a record's pens the drawing context.
  void keepShape(ShapeRecord& record) const override {
    DrawIcon::keepShape(record);
    if (record.withPens()) record.putPen(context_);
  }
  void takeShape(ShapeRecord::Reader& reader) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // Drivers may replace the context through this address (Drawer's gc argument).
  CppGC** contextAddress() { return &context_; }

 private:
  // Owned; null while there is no saved colour, as for nearly every object of a large drawing.
  String* savedForeground_;
  CppGC* context_;  // shared; never null
};
