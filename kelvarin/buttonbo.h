// ButtonBox: a box of push and toggle buttons that reports a press of any of them as one callback.
#pragma once

#include "kelvarin/box.h"
#include "zun/orderedc.h"

extern Class class_ButtonBox;
// Call data: the pressed button itself.
extern const Symbol ButtonBoxPressed;

class CppCommand;
class CppLabel;
class String;
class ToggleButton;

class ButtonBox : public CppBox {
  QOR_CLASS_MEMBERS(ButtonBox)
 public:
  ButtonBox(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a box needs a parent.
  ButtonBox();
  KELVARIN_READERS(ButtonBox, CppBox)
  ~ButtonBox() override;
  // A button deleted on its own leaves the buttons too.
  void removeChild(CppWidget* child) override;

  // Each is named name, or after its label when name is null.
  CppCommand* addButton(const String& label, const char* name = nullptr);
  virtual ToggleButton* addToggle(const String& label, const char* name = nullptr);
  CppLabel* addLabel(const String& label, const char* name = nullptr);
  // A label followed by a 6 pixels high gap.
  CppLabel* addLabelAndSpace(const String& label, const char* name = nullptr);
  // A 2 pixels high frame line.
  void addSeparator();

  // -1 when w is not one of the buttons.
  int indexOf(CppWidget* w) const;
  String buttonLabel(int index);
  CppWidget* button(int index);

 protected:
  // Builds the toggle and keeps it as a button, without listening to it.
  ToggleButton* makeToggle(const String& label, const char* name);
  OrderedCltn& buttons() { return buttons_; }

 private:
  int pressed(Cback& cb);

  OrderedCltn buttons_;  // the buttons among the children; not owned
};
