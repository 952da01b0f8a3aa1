// CppPrimitive: the base of the controls, with the font whose size the command line chooses.
#pragma once

#include "kelvarin/widget.h"

extern Class class_CppPrimitive;

class CppPrimitive : public CppWidget {
  QOR_CLASS_MEMBERS(CppPrimitive)
 public:
  CppPrimitive(CppWidget* parent, const char* name, int flag);
  // The class creator's instance: no parent, named "Primitive".
  CppPrimitive();
  KELVARIN_READERS(CppPrimitive, CppWidget)

  void setSensitive(int sensitive);
  // The menu-bar height less the step of "-qorLargeFont", "-qorMediumFont" or "-qorSmallFont".
  void setDefaultFont(int fixedPitch);
  void setSmallFont(int fixedPitch);
  void setMediumFont(int fixedPitch);
  void setLargeFont(int fixedPitch);
  void setFont(int height, int fixedPitch);
  void deleteFont();
};

// The step subtracted from the menu-bar height; 4 until the class start-up read the options.
int fontSizeStep();
// The font height a step gives: never below 4.
int fontHeightForStep(int step);
