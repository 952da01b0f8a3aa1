// CppViewport: a windowless composite that stands in a layout for its one child and passes every
// geometry request on to it.
#pragma once

#include "kelvarin/composit.h"

extern Class class_CppViewport;

class CppViewport : public CppComposite {
  QOR_CLASS_MEMBERS(CppViewport)
 public:
  // Borrows the parent's window: the child's window is made directly in it.
  CppViewport(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a viewport needs a parent.
  CppViewport();
  KELVARIN_READERS(CppViewport, CppComposite)
  // Deletes the child and leaves the borrowed window alone.
  ~CppViewport() override;

  void manage() override;
  // Without a child these warn on the error stream; widgetRect then answers 1 x 1 at 0, 0.
  void widgetRect(int& x, int& y, int& width, int& height) override;
  void moveTo(int x, int y) override;
  // Nothing until the viewport is laid out.
  void resize(int width, int height) override;
  // One child only.
  void addChild(CppWidget* child) override;
  void removeChild(CppWidget* child) override;

 private:
  void warnWithoutChild(const char* operation) const;

  CppWidget* theChild_ = nullptr;  // owned through the children list
};
