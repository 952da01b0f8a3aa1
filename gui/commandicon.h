// CommandIcon: a push button on a panel, a raised labelled frame that sinks while pressed and
// fires "CommandPress" when released over itself, on Space or Return, or after a double click.
#pragma once

#include "gui/labelicon.h"

class Integer;

extern Class class_CommandIcon;

// Active from construction and after reading, its label centred. It takes the events the panel
// routes to it without checking its active flag, and never fires an event's reason again.
class CommandIcon : public LabelIcon {
  QOR_CLASS_MEMBERS(CommandIcon)
 public:
  CommandIcon() : CommandIcon(0, 0, 200, 50, 6) {}
  // Raised, in "background", pressed in "armColor".
  CommandIcon(double x, double y, double width, double height, double charWidth);
  CommandIcon(std::istream& in, CommandIcon& where);
  CommandIcon(int* fd, CommandIcon& where);
  // A flash still showing ends with the button, its timer stopped and its token freed.
  ~CommandIcon() override;

  // Applied as the background at once.
  void setNormalColour(const String& colourName);
  void setPressedColour(const String& colourName);
  String normalColour() const { return normalColour_; }
  String pressedColour() const { return pressedColour_; }
  int pressed() const { return pressed_; }

  // "CommandPress" leaves the innermost message loop with value; the remove undoes it.
  void exitLoopOnPress(int value);
  void removeExitLoopOnPress();
  // "CommandPress" ends the program with code; the remove undoes it.
  void exitProgramOnPress(int code);
  void removeExitProgramOnPress();

  // A press sinks the button and asks for the focus; a move while pressed sinks it over the
  // button and raises it off; the release over the sunken button fires "CommandPress". A double
  // click's second press sinks it and fires 100 ms later.
  int handleMouse(Cback* cb, int* wantsFocus) override;
  // Space, Return and keypad Enter sink it; the next key release fires.
  int handleKey(Cback* cb) override;
  String& typeName(String& out) const override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  void sink();
  void rise();
  void holdPressedLook();
  void startFlash(Object* view);
  // Ends the flash: the look restored, "CommandPress" fired and the view redrawn. fired says the
  // timer has already fired.
  void endFlash(bool fired);
  int flashEnd(Cback& cb);
  void replaceExitHook(Integer*& held, Integer* value, CbackFn action);

  String normalColour_;
  String pressedColour_;
  int pressed_ = 0;
  // The pending flash of a double click: the timer's target, its identifier and the view that
  // fired the click (null when none).
  Object* flashToken_ = nullptr;
  int flashTimer_ = 0;
  Object* flashView_ = nullptr;  // not owned; checked before use
  Integer* exitLoopValue_ = nullptr;
  Integer* exitProgramCode_ = nullptr;
  // Copies of the inner box and the label in the pressed look, kept while the button lives: a
  // shared context that nothing holds is dropped and built anew, which at every press would cost
  // a context for the rest of the process.
  DrawIcon* pressedBox_ = nullptr;
  DrawIcon* pressedLabel_ = nullptr;
};
