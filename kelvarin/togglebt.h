// ToggleButton: a check box whose check the toolkit flips on a click, reporting the change.
#pragma once

#include "kelvarin/label.h"

extern Class class_ToggleButton;
extern const Symbol ToggleButtonChanged;
extern const Symbol ToggleButtonSet;
extern const Symbol ToggleButtonReset;

class ToggleButton : public CppLabel {
  QOR_CLASS_MEMBERS(ToggleButton)
 public:
  ToggleButton(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a button needs a parent.
  ToggleButton();
  KELVARIN_READERS(ToggleButton, CppLabel)
  ~ToggleButton() override;

  // A click reported while the focus arrives is not the user's: it is ignored.
  int setFocus() override;
  void textMargins(int& extraWidth, int& extraHeight, int& extraColumns, int& extraLines) override;

  int isSet();
  // Fires nothing.
  void setState(int set);
  void reset() { setState(0); }
  void setRadioStyle();

 private:
  int clicked(Cback& cb);
};
