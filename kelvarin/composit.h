// CppComposite: a widget that owns children, lays them out, moves the focus among them and turns
// its controls' commands and scroll requests into callbacks on those controls.
#pragma once

#include "kelvarin/widget.h"

extern Class class_CppComposite;
class OrderedCltn;

// Fired on a child control: its WM_COMMAND wParam, and its scroll request (code high, position low).
extern const Symbol WinWmCommand;
extern const Symbol WinWmScroll;

class CppComposite : public CppWidget {
  QOR_CLASS_MEMBERS(CppComposite)
 public:
  CppComposite(CppWidget* parent, const char* name, int flag);
  CppComposite();
  KELVARIN_READERS(CppComposite, CppWidget)
  // The children go first, so their windows are destroyed before this one.
  ~CppComposite() override;

  unsigned size() const override;
  void manage() override;
  void raiseChild(CppWidget* child) override;
  int setFocus() override;

  virtual void addChild(CppWidget* child);
  virtual void removeChild(CppWidget* child);
  // Tab, Shift+Tab, Home, End and the arrows, acted on at key release.
  virtual int processChildKey(CppWidget* child, int virtualKey, int isKeyUp);
  virtual void childGotFocus(CppWidget* child, CppWidget* focused);
  virtual CppWidget* child(int index);

  void deleteChildren();
  OrderedCltn* children();
  // False once the children are being deleted: window messages that this deletion causes
  // (a menu bar leaving its window resizes it) must not reach the children any more.
  bool hasChildList() const { return children_ != nullptr; }
  int focusChild(CppWidget* child);
  void setSensitive(int sensitive);

 protected:
  // The cursor of the client area, and its controls' commands and scroll requests as callbacks on
  // those controls.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  // Tries step(i), step(step(i)), ... until back at i; 1 when one took the focus.
  int cycleFocus(int i, int backward);

  OrderedCltn* children_;  // owned with the children; null once the destructor began
};
