// SolidActive, FixedBox and StringIcon: state indicators that colour a drawing by a state index,
// each state with a foreground colour and a blink colour that alternate with the shared blink
// phase; the box and the text indicator built on a box and a label.
#pragma once

#include "gui/valueicon.h"

class LabelIcon;

extern Class class_SolidActive;
extern Class class_FixedBox;
extern Class class_StringIcon;

// The wrapped drawing is the only member, at the origin, with the indicator's size. Colour names
// are per state index; "restore" means the drawing's own colour, an empty name no colour, and an
// index beyond a list reads as the empty name. The two lists own their Strings.
class SolidActive : public ValueIcon {
  QOR_CLASS_MEMBERS(SolidActive)
 public:
  SolidActive() : SolidActive(0, 0, nullptr) {}
  // Takes the icon's box as its own; the icon moves, unscaled, to the origin, within the rounding
  // of the position.
  explicit SolidActive(DrawIcon* icon);
  // For an icon whose box starts at the origin (assertions "x == 0", "y == 0"); without one the
  // indicator is 1 by 1.
  SolidActive(double x, double y, DrawIcon* icon);
  // The colour lists must hold Strings of their own; the icon is the first member, if any.
  SolidActive(std::istream& in, SolidActive& where);
  SolidActive(int* fd, SolidActive& where);
  ~SolidActive() override;

  // Wraps an icon when none is wrapped (assertion "icon == 0"), as the constructor does.
  void setIcon(DrawIcon* icon);
  // Gives the icon back to the caller, moved by the indicator's position, where the indicator
  // shows it; none is wrapped after.
  DrawIcon* releaseIcon();
  DrawIcon* icon() const { return icon_; }
  int state() const { return state_; }

  // Index 0 or more (assertion "index >= 0"); the lists grow with empty names. A new foreground
  // makes the next value apply even when its state is unchanged.
  void setForeColor(int index, const String& colour);
  void setBlinkColor(int index, const String& colour);
  void setColours(int index, const String& fore, const String& blink);
  void addColours(const String& fore, const String& blink);
  String foreColour(int index) const;
  String blinkColour(int index) const;

  // One blink tick of the panels, with the phase (0 or 1) they have just taken: from the second
  // tick on, the indicators' phase is odd exactly while the panels' is 1.
  static void advanceBlinkPhase(int switchValue);
  static int indicatorPhase();

  // The state is the value truncated toward zero; a new state colours the drawing. Without a
  // wrapped icon the value is ignored: a simulator sends values at every step.
  void setValue(double value) override;
  double getValue() const override { return state_; }
  String& typeName(String& out) const override;
  // "InitValue:" and eight "Fore,Blink i:fore,blink" entries after the base keys.
  void getParameters(OrderedCltn& list) override;
  void setParameters(OrderedCltn& values) override;
  // A colour the database does not know would be said again at every repaint.
  String settingsRefusal(OrderedCltn& values) const override;

  // Those of the wrapped icon (assertion "icon" without one).
  void foreground(const String& colourName) override;
  String foreground() const override;
  void background(const String& colourName) override;
  String background() const override;
  // Follows the blink phase first where the output animates (a running panel); draws nothing
  // without an icon.
  void draw(Drawer* drawer) override;
  // A box leaves the state and colours as they are.
  bool keepsWholeShape() const override;
  // Wraps the icon released before, as it is, beside the size, state and colours this kept.
  void wrapAgain(DrawIcon* icon);

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // The next value applies even when its state is unchanged.
  void forgetState() { state_ = -1; }
  // A state applied by the kind of the object: groups member by member, boxes and labels
  // recoloured, other value icons given the value, other drawings highlighted or restored.
  static void applyState(DrawIcon* object, const String& colour, double value);
  // The colour of one blink phase, by the same kinds.
  static void applyColour(DrawIcon* object, const String& colour);

 private:
  void wrap(DrawIcon* icon);
  void take(DrawIcon* icon, double width, double height);
  void followBlinkPhase();

  int state_ = -1;
  DrawIcon* icon_ = nullptr;  // the first member, or none
  int lastPhase_ = 0;
  OrderedCltn blinkColours_{16};
  OrderedCltn foreColours_{16};
};

// A coloured box.
class FixedBox : public SolidActive {
  QOR_CLASS_MEMBERS(FixedBox)
 public:
  FixedBox() : FixedBox(0, 0, 20, 20) {}
  FixedBox(double x, double y, double width, double height);
  FixedBox(std::istream& in, FixedBox& where) : SolidActive(in, where) {}
  FixedBox(int* fd, FixedBox& where) : SolidActive(fd, where) {}
  String& typeName(String& out) const override;
};

// A label that also shows one text per state. The texts are owned Strings.
class StringIcon : public SolidActive {
  QOR_CLASS_MEMBERS(StringIcon)
 public:
  StringIcon() : StringIcon(0, 0, 100, 20, 6) {}
  StringIcon(double x, double y, double width, double height, double charWidth);
  // The wrapped icon must be a label.
  StringIcon(std::istream& in, StringIcon& where);
  StringIcon(int* fd, StringIcon& where);
  ~StringIcon() override;

  void setText(int index, const String& text);
  String textAt(int index) const;
  void setState(int index, const String& text, const String& fore, const String& blink);
  void addState(const String& text, const String& fore, const String& blink);
  double charWidth() const;
  void setCharWidth(double charWidth);
  String labelText() const;
  void setLabelText(const String& text);

  // A new state also shows its text.
  void setValue(double value) override;
  String& typeName(String& out) const override;
  // "CharWidth:", "InitValue:", "BackGround:" and eight "String,Fore,Blink i:text,fore,blink".
  void getParameters(OrderedCltn& list) override;
  void setParameters(OrderedCltn& values) override;
  String settingsRefusal(OrderedCltn& values) const override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  // The wrapped label, null once released.
  LabelIcon* label() const;

  OrderedCltn texts_{16};
};
