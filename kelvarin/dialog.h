// CppDialog: the shell of every dialog; it names the pop-up, pop-down and modal operations and
// the three button callbacks, and does nothing itself.
#pragma once

#include "kelvarin/shell.h"

extern Class class_CppDialog;
class MessageDialog;

extern const Symbol OkButtonPressed;
extern const Symbol CancelButtonPressed;
extern const Symbol HelpButtonPressed;

class CppDialog : public CppShell {
  QOR_CLASS_MEMBERS(CppDialog)
 public:
  // Button numbers and grab kinds of the operations below.
  enum Button { OkButton = 0, CancelButton = 1, HelpButton = 2 };

  CppDialog(CppWidget* parent, const char* name);
  CppDialog();
  KELVARIN_READERS(CppDialog, CppShell)

  // A dialog places its own window: it has no geometry of its own here.
  void widgetRect(int& x, int& y, int& width, int& height) override;
  void moveTo(int, int) override {}
  void resize(int, int) override {}

  virtual void popupDialog(int grabKind);
  virtual void popdownDialog(int grabKind);
  virtual void setButton(int which, int value);
  virtual void showButton(int which, int shown);
  virtual void hideButton(int which) { showButton(which, 0); }
  virtual void setDefaultButton(int flag);
  // 0 for a dialog that does not run modally.
  virtual int runModal();

  // Grab kinds other than 0, 1 and 2 register nothing.
  void popupOnCallback(CppWidget* source, const Symbol& reason, int grabKind);
  void popdownOnCallback(CppWidget* source, const Symbol& reason, int grabKind);
  MessageDialog* addHelpDialog(const String& text, const char* name);
  void finishSetup() {}

 private:
  int popupAction(Cback& cb);
  int popdownAction(Cback& cb);
};
