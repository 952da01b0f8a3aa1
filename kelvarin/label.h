// CppLabel: a static text that sizes itself to its text; the base of the push and toggle buttons.
// It fires "WidgetResize" when its window has been resized.
#pragma once

#include "kelvarin/primitiv.h"
#include "zun/str.h"

extern Class class_CppLabel;

class CppLabel : public CppPrimitive {
  QOR_CLASS_MEMBERS(CppLabel)
 public:
  CppLabel(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a label needs a parent.
  CppLabel();
  KELVARIN_READERS(CppLabel, CppPrimitive)
  ~CppLabel() override;

  String& getLabel() { return label_; }
  // Before the first layout the widget also takes the size of the new text.
  void setLabel(const String& text);
  // Underlines the first occurrence of c; nothing when c does not occur.
  void setMnemonic(char c);
  void alignLeft();
  void alignRight();
  // Labels show text only.
  void setLabelPixmap(const String&) {}

  // What the text's extent is widened by: pixels and average character widths across, pixels
  // and lines down.
  virtual void textMargins(int& extraWidth, int& extraHeight, int& extraColumns, int& extraLines);

 protected:
  // The buttons: a control of windowClass and style that takes the focus and hands navigation
  // keys to its composite.
  CppLabel(CppWidget* parent, const char* name, int flag, const char* windowClass, int style);
  // The class creators' instances: no parent and no window.
  struct Unrealized {};
  CppLabel(Unrealized, const char* name);

  // A button's navigation keys go to its composite's traversal; Space keeps its native meaning of
  // pushing the button.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  void fitToText();
  void setAlignment(LONG alignment);

  String label_;
  bool forwardsKeys_ = false;  // a button: a plain label takes no keys
};
