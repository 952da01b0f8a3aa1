// CppPixmap: a control that shows one icon, from the program's icon resources or an icon file.
#pragma once

#include "kelvarin/primitiv.h"
#include "zun/str.h"

extern Class class_CppPixmap;

class CppPixmap : public CppPrimitive {
  QOR_CLASS_MEMBERS(CppPixmap)
 public:
  CppPixmap(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a pixmap needs a parent.
  CppPixmap();
  KELVARIN_READERS(CppPixmap, CppPrimitive)
  ~CppPixmap() override;

  // The resource named by the file's base name (without regard to case), else the icon file.
  void setPixmap(const String& fileName);
  String& iconFile() { return iconFile_; }
  HICON icon() const { return icon_; }

 protected:
  // The icon, centred; without one the control paints itself.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  HICON icon_ = nullptr;  // owned
  String iconFile_;
};
