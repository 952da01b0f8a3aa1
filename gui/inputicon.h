// InputIcon: a one-line text field on a panel: a label showing a window of an editable text, a
// caret line, keyboard editing with clipboard keys, a whole-text selection by double click, a
// maximum length from the field's width, and a veto the application may use on every change.
#pragma once

#include "gui/labelicon.h"

class AssocInt;
class CppWidget;
class DrawLine;
class Drawer;

extern Class class_InputIcon;

// Fired on the field without call data: Return, keypad Enter or a double click.
extern const Symbol InputIconEnter;
// Fired on the field without call data: the pointer released over it, or anywhere while it holds
// the panel's grab.
extern const Symbol InputButtonPress;
// Fired before every change from the keyboard with an AssocInt of the proposed text and the key
// code; a handler that sets the value to 0 refuses the change.
extern const Symbol InputIconValidate;
// Fired without call data after every accepted change from the keyboard.
extern const Symbol InputIconChanged;

// Positions, lengths and the maximum length count characters, never bytes: a character of several
// UTF-8 bytes is one. The caret line is a member only while the field has the focus; otherwise the
// field alone owns it. Active from construction and after reading.
class InputIcon : public LabelIcon {
  QOR_CLASS_MEMBERS(InputIcon)
 public:
  InputIcon() : InputIcon(0, 0, 200, 50, 6) {}
  InputIcon(double x, double y, double width, double height, double charWidth);
  // The caret line stored must be a line: the field's member, or a record of its own. A stored
  // empty text takes the label's text (an older form).
  InputIcon(std::istream& in, InputIcon& where);
  InputIcon(int* fd, InputIcon& where);
  ~InputIcon() override;

  // Asked before a typed or pasted character is used; may change it; 0 refuses it. This one
  // refuses only 0.
  virtual int acceptChar(int& character);

  // The caret: -1 the end with the whole text counting as selected (without the selected look),
  // -2 the end, other negatives 0, beyond the end the end. Fires nothing.
  void setText(const String& text, int caret);
  String text() const { return text_; }
  int caretPosition() const { return caret_; }
  int firstVisible() const { return first_; }
  // Characters the label shows.
  int visibleLength() const;
  int maxLength() const { return maxLength_; }
  void setMaxLength(int length) { maxLength_ = length; }
  int selected() const { return state_ & kSelected; }
  const DrawLine& caretLine() const { return *caretLine_; }

  // For handlers of "InputIconValidate", given its call data.
  static String proposedText(const Object* callData);
  static int validationKey(const Object* callData);
  static void rejectChange(Object* callData);

  // -1 selects the whole text with the inverted look, caret at the end; 0 the normal look; -2
  // the normal look with the caret at the end.
  void showSelection(int mode);
  void clearSelection();

  // The caret line joins the members while the field has the focus; the frame shows the focus.
  void setFocus(int on) override;
  int handleKey(Cback* cb) override;
  // A press places the caret and asks for the focus; a double click fires "InputIconEnter" and
  // selects all; a release fires "InputButtonPress" and places the caret.
  int handleMouse(Cback* cb, int* wantsFocus) override;
  // Lays out the shown window of the text and the caret line when a change made them due,
  // measuring through the drawer (without one, each character is one character width wide).
  void updateWindow(Drawer* drawer);
  // Updates the window first.
  void draw(Drawer* drawer) override;
  String& typeName(String& out) const override;
  // The base keys, "CharWidth:", the text (not stripped) and "Background:"; the maximum length
  // stays.
  void setParameters(OrderedCltn& values) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  static constexpr int kSelected = 1;
  static constexpr int kRecompute = 16;

  void computeMaxLength();
  void makeCaretLine(double height);
  void takeReadCaretLine(Object* stored, size_t entry);
  void finishRead();
  int characterCount() const;

  // The width of count characters of the label from the first visible one: measured through the
  // drawer with the label's font, or count character widths without one.
  double measured(const String& text, Drawer* drawer) const;
  void placeCaretAt(double offset, Drawer* drawer);
  void layoutWindow(Drawer* drawer);
  void showWindow(int count);

  // The keyboard, in inputkeys.cpp: one table of keys and their editing. Each edit answers
  // the key's result: 0 for a refused change.
  int typeKey(int key, int modifiers, CppWidget* clipboard);
  bool offerChange(const String& proposed, int key);
  // An accepted change fires "InputIconChanged".
  int replaceAll(const String& text, int key);
  int changeTo(const String& text, int caret, int key);
  int moveLeft(int key, CppWidget* clipboard);
  int moveRight(int key, CppWidget* clipboard);
  int moveHome(int key, CppWidget* clipboard);
  int moveEnd(int key, CppWidget* clipboard);
  int enter(int key, CppWidget* clipboard);
  int backSpace(int key, CppWidget* clipboard);
  int deleteForward(int key, CppWidget* clipboard);
  int copyAll(int key, CppWidget* clipboard);
  int cutAll(int key, CppWidget* clipboard);
  int paste(int key, CppWidget* clipboard);
  int typeCharacter(int key);
  // The characters of a clipboard text that typing would take, up to its first line break.
  String pastable(const String& clip);

  String text_;
  int caret_ = 0;
  int first_ = 0;
  int maxLength_ = 1;
  DrawLine* caretLine_ = nullptr;
  int state_ = 0;
};
