// FormDialog: a captioned, resizable dialog window whose content is one attachment form, with an
// optional row of Ok, Cancel and Help buttons; run modally or popped up and down.
#pragma once

#include "kelvarin/dialog.h"

extern Class class_FormDialog;
class CppCommand;
class CppForm;
class FrameBox;
class OrderedCltn;

class FormDialog : public CppDialog {
  QOR_CLASS_MEMBERS(FormDialog)
 public:
  FormDialog(CppWidget* parent, const char* name);
  // A fixed-size dialog has no thick frame.
  FormDialog(CppWidget* parent, const char* name, int fixedSize);
  // The class creator: refused, a form dialog needs a parent.
  FormDialog();
  KELVARIN_READERS(FormDialog, CppDialog)
  // The form goes first, with every widget made in the dialog; then the dialog window.
  ~FormDialog() override;

  // Sizes the dialog around the form, centres it over the parent and keeps it on the screen.
  void manage() override;
  // The dialog window's rectangle on the screen.
  void widgetRect(int& x, int& y, int& width, int& height) override;
  // The whole window's size; before the first manage the form is laid out against it too.
  void resize(int width, int height) override;
  int setFocus() override;
  // Widgets made with the dialog as parent belong to the form.
  void addChild(CppWidget* child) override;
  void removeChild(CppWidget* child) override;
  // Escape and Enter that the form's traversal leaves press Cancel and Ok.
  int processChildKey(CppWidget* child, int virtualKey, int isKeyUp) override;
  // The focused push button becomes the default one; elsewhere Ok is.
  void childGotFocus(CppWidget* child, CppWidget* focused) override;
  CppWidget* child(int index) override;
  void setTitle(const String& title) override;
  // Grab kind 2 leaves the parent's top level enabled; other kinds disable it while up.
  void popupDialog(int grabKind) override;
  void popdownDialog(int grabKind) override;
  // 1 for Ok (or Enter), 0 for Cancel (or Escape, or the close box).
  int runModal() override;

  // The dialog stands for its form in every attachment.
  void attachHoriz(CppWidget* left, CppWidget* right, int offset);
  void attachVert(CppWidget* top, CppWidget* bottom, int offset);
  void attachLeftOpposite(CppWidget* w, int offset);
  void attachRightOpposite(CppWidget* w, int offset);
  void attachTopOpposite(CppWidget* w, int offset);
  void attachBottomOpposite(CppWidget* w, int offset);
  void attachLeftPosition(CppWidget* w, int percent);
  void attachRightPosition(CppWidget* w, int percent);
  void attachTopPosition(CppWidget* w, int percent);
  void attachBottomPosition(CppWidget* w, int percent);
  void attachTopLeft(CppWidget* w, int x, int y);
  // The focus order is the order in which the form's children were made.
  void setResizable(CppWidget*, int) {}
  void setTabGroups(OrderedCltn&) {}
  void addTabGroup(CppWidget*) {}

  // Adds the button row under a separator; builders call it after their own widgets.
  void createButtons(int);
  // What the lowest content widget keeps free below it for the button row.
  int buttonAreaHeight() const { return buttonHeight_ + 20; }
  void disableButtons(int disable);

  // (x, y) in the parent window's client coordinates.
  void popupDialogAt(int x, int y, int grabKind);
  void redrawForm();
  // Lays the form out against the dialog's client size, keeping Cancel centred.
  void relayout(int width, int height);

  HWND dialogWindow() const { return dialogWindow_; }
  CppForm* form() const { return form_; }
  CppCommand* okButton() const { return ok_; }
  CppCommand* cancelButton() const { return cancel_; }
  CppCommand* helpButton() const { return help_; }
  FrameBox* separator() const { return separator_; }
  int buttonWidth() const { return buttonWidth_; }
  int buttonHeight() const { return buttonHeight_; }

 protected:
  // The dialog window's messages: relayout on resizing, focus and painting passed to the form,
  // menu choices fired on their menu widgets, and the close box as Cancel.
  LRESULT handleMessage(const WidgetMessage& m) override;

  // The class creators' instances of the subclasses: no parent, no windows, no form.
  struct Unrealized {};
  explicit FormDialog(Unrealized) {}

 private:
  void build(const char* name, int style);
  // Escape or Enter for one button: pushed on key down, fired on key up.
  int pressByKey(CppCommand* button, const Symbol& reason, int isKeyUp);
  // The parent's top level, when there is one to disable while the dialog is up.
  CppComposite* parentTopLevel();
  void attachToBottomRow(CppCommand* button);
  int buttonPressed(Cback& cb);
  int modalAnswer(Cback& cb);
  LRESULT onMenuCommand(const WidgetMessage& m);
  // Activation as a dialog manager does it: the control with the keyboard is remembered when the
  // dialog goes inactive and takes them again when it comes back; an opening starts at the first field.
  void rememberFocus();
  int returnFocus();

  CppCommand* ok_ = nullptr;
  CppCommand* cancel_ = nullptr;
  CppCommand* help_ = nullptr;
  int buttonWidth_ = 60;
  int buttonHeight_ = 40;
  CppForm* form_ = nullptr;  // owned, with every widget in it
  FrameBox* separator_ = nullptr;
  HWND dialogWindow_ = nullptr;
  HWND returningFocus_ = nullptr;  // the control that had the keys when the dialog went inactive
};
