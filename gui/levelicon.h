// LevelIcon: a level gauge in a framed box, whose level rectangle rises from a base value to the
// current value, set by the simulator or by the user with the pointer and the arrow and page keys.
#pragma once

#include "gui/boxicon.h"

class FillRect;

extern Class class_LevelIcon;

// Members: the inner box, the frame, a strip of height 0 along the inner bottom edge, the level.
// Active from construction and after reading. The value stays inside the range.
class LevelIcon : public BoxIcon {
  QOR_CLASS_MEMBERS(LevelIcon)
 public:
  LevelIcon() : LevelIcon(0, 0, 0, 0) {}
  // Range 0 to 100 from base 25, value 50.
  LevelIcon(double x, double y, double width, double height);
  // A stored range whose ends are equal shows every value at the bottom; a level stored out of
  // the box, as older builds could leave it, is laid out again.
  LevelIcon(std::istream& in, LevelIcon& where);
  LevelIcon(int* fd, LevelIcon& where);
  // The pressed gauge forgets this one.
  ~LevelIcon() override;

  // Ends that usableRange refuses are said on the error stream, as the bar graph says them, and
  // nothing changes; otherwise the value goes to the middle.
  void setRange(double min, double max, double base);
  void getRange(double& min, double& max, double& base) const;
  // The gauge under a press until its release, if any.
  static const LevelIcon* pressedGauge() { return pressed_; }

  void setValue(double value) override;
  double getValue() const override { return value_; }
  String& typeName(String& out) const override;
  void getParameters(OrderedCltn& list) override;
  void setParameters(OrderedCltn& values) override;
  String settingsRefusal(OrderedCltn& values) const override;

  // A press takes the pointed value and the focus; a move while pressed takes it and fires
  // "MoveDownGraphic" when the value changes; the release takes it and fires "UpGraphic".
  int handleMouse(Cback* cb, int* wantsFocus) override;
  // Up and Down step by 1 %, Page Up and Page Down by 10 % of the range; the next key release
  // fires "UpGraphic". A step that changes nothing is not handled.
  int handleKey(Cback* cb) override;

  void foreground(const String& colourName) override;
  String foreground() const override;
  void highLight(const String& colourName) override;
  void unhighLight() override;
  void setBoundingBox(double x, double y, double width, double height) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  double level(double v) const { return levelOf(v, minValue_, maxValue_); }
  double clamped(double value) const;
  // The value at a height relative to the gauge's top; the current one when the inside has none.
  double pointedValue(double py) const;
  void placeParts();
  void checkReadState();

  // Class-wide: the gauge that took the last press until its release, and the key step of the
  // last step key pressed until the next release (0 when none).
  static LevelIcon* pressed_;
  static int keyStep_;

  float minValue_ = 0;
  float maxValue_ = 100;
  float value_ = 50;
  FillRect* level_ = nullptr;
  float baseValue_ = 25;
  FillRect* bottomStrip_ = nullptr;
};
