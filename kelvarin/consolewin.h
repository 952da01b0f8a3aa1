// The console window's own controls: a push button, a read-only text area and the form that
// places them (buttons along the top, the text below).
#pragma once

#include "kelvarin/composit.h"
#include "kelvarin/primitiv.h"

class ConsoleButton : public CppPrimitive {
 public:
  ConsoleButton(CppWidget* parent, const char* label);
  String label();
  void setLabel(const char* label);
  // Wide enough for its label and a margin.
  void fitToLabel();
};

class ConsoleText : public CppPrimitive {
 public:
  explicit ConsoleText(CppWidget* parent);
};

// Pause and Resume at the left, Exit at the right, the text under them.
class ConsoleForm : public CppComposite {
 public:
  ConsoleForm(CppWidget* parent, int width, int height);
  void manage() override;
  void resize(int width, int height) override;

 private:
  void layOut(int width, int height);
};
