// CppBox: a composite that stacks its children in one column or one row.
#pragma once

#include "kelvarin/composit.h"

extern Class class_CppBox;

class CppBox : public CppComposite {
  QOR_CLASS_MEMBERS(CppBox)
 public:
  CppBox(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a box needs a parent.
  CppBox();
  KELVARIN_READERS(CppBox, CppComposite)

  // 0 a column (the default), otherwise a row; used at the next layout.
  void setOrientation(int horizontal) { horizontal_ = horizontal != 0; }
  // First layout: 2 pixels before the first child, 4 between and after; every child takes the
  // largest cross size.
  void manage() override;
  // Once laid out, re-stacks the children 2 pixels apart across the whole box.
  void resize(int width, int height) override;
  // Re-stacks, then takes the stacked length along the axis.
  void fitToChildren();

 protected:
  int isHorizontal() const { return horizontal_; }

 private:
  // Answers the position after the last child.
  int restack();

  int horizontal_ = 0;
};
