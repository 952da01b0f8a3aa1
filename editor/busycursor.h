// BusyCursor: the "watch" cursor on a widget for as long as the record lives. The previous cursor
// comes back when the record goes, also when an error is thrown through the code that made it.
#pragma once

#include "kelvarin/widget.h"
#include "zun/str.h"

class BusyCursor {
 public:
  explicit BusyCursor(CppWidget* widget) : widget_(widget), previous_(widget->setCursorByName(String("watch"))) {}
  ~BusyCursor() { widget_->setCursor(previous_); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  CppWidget* widget_;
  HCURSOR previous_;
};
