// RadioBox: a button box of radio-style toggles of which the last one chosen is the one set.
#pragma once

#include "kelvarin/buttonbo.h"

extern Class class_RadioBox;
// Call data: the toggle now set.
extern const Symbol RadioBoxToggleSet;

class RadioBox : public ButtonBox {
  QOR_CLASS_MEMBERS(RadioBox)
 public:
  RadioBox(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a box needs a parent.
  RadioBox();
  KELVARIN_READERS(RadioBox, ButtonBox)
  ~RadioBox() override;
  void removeChild(CppWidget* child) override;

  // A radio toggle: its clicks report "RadioBoxToggleSet", not "ButtonBoxPressed".
  ToggleButton* addToggle(const String& label, const char* name = nullptr) override;
  // Sets toggle index and resets the previous one; fires nothing.
  void select(int index);
  // 0 also when nothing is selected.
  int selectedIndex() const;
  // Empty when nothing is selected.
  String selectedLabel();
  void clearSelection();

 private:
  int toggled(Cback& cb);

  ToggleButton* selected_ = nullptr;  // one of the buttons, or null
};
