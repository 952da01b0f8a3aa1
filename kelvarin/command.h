// CppCommand: a push button that fires "CommandPress" when released while pushed and enabled.
#pragma once

#include "kelvarin/label.h"

extern Class class_CppCommand;
extern const Symbol CommandPress;

class CppCommand : public CppLabel {
  QOR_CLASS_MEMBERS(CppCommand)
 public:
  CppCommand(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a button needs a parent.
  CppCommand();
  KELVARIN_READERS(CppCommand, CppLabel)

  // A default button is pressed by Enter; it loses that look with the focus.
  void setDefault(int isDefault);
  // The pushed look only; no callback.
  void setPushed(int pushed);
  int isPushed();
  void setSensitive(int sensitive);
  // "CommandPress" of this button leaves the innermost message loop.
  void exitLoopOnPress();
  void removeExitLoopOnPress();

  void textMargins(int& extraWidth, int& extraHeight, int& extraColumns, int& extraLines) override;

 protected:
  // No window: for the class creators of subclasses, which refuse in their own name.
  CppCommand(Unrealized unrealized, const char* name) : CppLabel(unrealized, name) {}

  // Enter presses only a default button; Space presses any through the native control.
  LRESULT handleMessage(const WidgetMessage& m) override;
};
