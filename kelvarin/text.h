// CppText, the multi-line text control, and LineText, the single-line entry field built on it.
#pragma once

#include "kelvarin/primitiv.h"
#include "zun/str.h"

extern Class class_CppText;
extern Class class_LineText;

// Fired on a text control. KeyboardPress carries an Integer with the character, which a callback
// may change (0 drops it); the others carry nothing.
extern const Symbol CppTextChanged;
extern const Symbol KeyboardPress;
extern const Symbol FocusInCback;
extern const Symbol FocusOutCback;
extern const Symbol WidgetResize;
extern const Symbol TextActivate;

// Registered with the error table; the control shows a refusal instead of raising it.
extern int SETTEXT;

// Positions are raw (counting the control's "\r\n" line ends) unless the operation says cooked
// (counting "\n" as one character).
class CppText : public CppPrimitive {
  QOR_CLASS_MEMBERS(CppText)
 public:
  CppText(CppWidget* parent, const char* name, int flag);
  // For entry fields: the given style, sized to the name plus four characters.
  CppText(CppWidget* parent, const char* name, int flag, const char* ignored, int style);
  // The class creator: refused, a text control needs a parent.
  CppText();
  KELVARIN_READERS(CppText, CppPrimitive)
  ~CppText() override;

  // Read-only unless editable; maxLength is not used.
  void setText(const String& text, int editable, int maxLength);
  String getText();
  String getRawText();
  // Answers 1 when the raw contents are now exactly text (it needed no conversion and all of it
  // went in), else 0.
  int replaceText(const String& text);
  void replaceAll(const String& text);
  // Inserts at the caret; then, with maxLines > 0, drops the oldest lines beyond maxLines.
  void appendText(const String& text, int maxLines);

  void getSelection(int& start, int& length);
  int selectionStart();
  void setSelection(int start, int length);
  String getRawSelectedText();
  String getSelectedText();
  String cutRawSelection();
  String cutSelection();
  // Answers the text it replaced.
  String replaceSelection(const String& text);
  void replaceRange(int start, int length, const String& text);
  void replaceFrom(int start, const String& text);
  void replaceRangeKeepingSelection(int start, int length, const String& text);
  // Cooked positions.
  void replaceTextRange(int start, int length, const String& text);
  void replaceTextFrom(int start, const String& text);
  int cursorPosition();
  void setCursorPosition(int position);
  void undo();
  int visibleLineCount();
  // Key bindings are the control's own: it already turns Return into a line break and Tab into the
  // next control, so a binding asked for changes nothing.
  void addTranslation(const char*, const char*) {}

 protected:
  // Focus, size and typed characters as callbacks, Shift+Tab and Escape for the traversal, the
  // painted border and the primary selection.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  void build();
  int onCommand(Cback& cb);
};

class LineText : public CppText {
  QOR_CLASS_MEMBERS(LineText)
 public:
  LineText(CppWidget* parent, const char* name, int flag);
  LineText();
  KELVARIN_READERS(LineText, CppText)

 protected:
  // Tab, Enter and the vertical arrows move between fields; Enter not taken activates the field.
  LRESULT handleMessage(const WidgetMessage& m) override;
};

// The primary selection shared by every text control: the text last selected with the left button.
String& primarySelection();

// Text with "\n" line ends as the control holds it: unchanged when it has a "\r\n" or no "\n".
String toControlText(const String& text);
String fromControlText(const String& raw);
// Raw position of cooked position p in raw; and the raw end of the cooked range (p, length).
int rawPosition(const String& raw, int p);
int rawRangeEnd(const String& raw, int rawStart, int length);
