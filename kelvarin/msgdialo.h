// MessageDialog: a message in a system message box that waits for the answer, or in a small
// modeless information window that stays up until it is popped down.
#pragma once

#include "kelvarin/dialog.h"

extern Class class_MessageDialog;

class MessageDialog : public CppDialog {
  QOR_CLASS_MEMBERS(MessageDialog)
 public:
  // Types: 0 error, 1 information (the default), 2 OK/Cancel question, 3 warning, 4 information,
  // 5 Yes/No/Cancel question.
  MessageDialog(CppWidget* parent, const char* name);
  MessageDialog(int type, CppWidget* parent, const char* name);
  // The class creator: refused, a message dialog needs a parent.
  MessageDialog();
  KELVARIN_READERS(MessageDialog, CppDialog)
  // The parent's window is borrowed, never destroyed here.
  ~MessageDialog() override;

  void setMessage(const String& text) { message_ = text; }
  void setType(int type) { type_ = type; }
  void setTitle(const String& title) override;
  // 0 makes the second button (Cancel, or No) the one Return presses.
  void setDefaultButton(int flag) override { defaultFirst_ = flag != 0; }
  // 1 for OK or Yes, -1 for No, 0 for Cancel and anything else.
  int runModal() override;
  // Shows the information window; the grab kind is ignored.
  void popupDialog(int grabKind) override;
  void popdownDialog(int grabKind) override;
  CppComposite* popup() const { return popup_; }

 private:
  String message_;
  int type_ = 1;
  bool defaultFirst_ = true;
  CppComposite* popup_ = nullptr;  // owned by the parent's children while it is up
};
