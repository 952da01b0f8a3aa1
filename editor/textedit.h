// TextEditor: a window for plain text with a File menu, an Edit menu, search, replace and go-to-line
// fields over a text area. It reads and writes no file itself: the File menu's choices become the
// editor's callbacks and its owner does the work. TextShower is the read-only form, for listings,
// help and program output.
#pragma once

#include "editor/editorbase.h"
#include "zun/str.h"

extern Class class_TextEditor;
extern Class class_TextShower;

class Cback;
class CppCommand;
class CppText;
class CppViewport;
class FileMenu;
class LineText;
class MenuBar;
class PulldownMenu;

class TextEditor : public Editor {
  QOR_CLASS_MEMBERS(TextEditor)
 public:
  // For a text file: empty text; the File menu gets fileName and, with withExtension,
  // defaultExtension, else the restricted "no-file" menu.
  TextEditor(const char* name, CppWidget* parent, const String& fileName, const String& defaultExtension,
             int readOnly, int withExtension, int flag);
  // For a text belonging to other work: the restricted File menu, the title as its file name.
  TextEditor(CppWidget* parent, const String& text, const String& title, const char* name, int readOnly,
             int flag);
  // The class creator and the readers: refused, a text editor needs its window.
  TextEditor();
  TextEditor(std::istream& in, TextEditor& where);
  TextEditor(int* fd, TextEditor& where);
  // Deletes the File menu; the widgets go with the top level holding the form.
  ~TextEditor() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The contents with "\n" line ends.
  String text();
  // The whole contents replaced (undoable), caret at the start, and taken as the saved state.
  virtual void setText(const String& text);
  void reLoad() override;
  // The owner calls this with 0 after a save or load: the contents become the saved state.
  void setModified(int modified);
  int isModified();
  // Asks, with the question (by default the one before closing), whether to save edits the File
  // menu does not know of yet; non-zero: stop.
  int askSave(const String& question = String("Save work before exit ?"));
  void markChanged();
  // Selects the line (counted from 1) with its line end; an empty selection at the end of the text
  // for a line that does not exist.
  void goToLine(int line, int focus);
  // What the Search, Replace and GoToLine buttons run.
  void search();
  void replace();
  void goToTypedLine();

  void errorMessage(const String& text);
  void warningMessage(const String& text);
  void informationMessage(const String& text);
  int questionMessage(const String& text, int defaultYes);
  void workingMessage(const String& text);
  void endWorkingMessage();

  FileMenu* fileMenu() const { return fileMenu_; }
  MenuBar* menuBar() const { return menuBar_; }
  PulldownMenu* editMenu() const { return editMenu_; }
  CppText* textWidget() const { return textWidget_; }
  LineText* searchField() const { return searchText_; }
  LineText* replaceField() const { return replaceText_; }
  LineText* gotoField() const { return gotoText_; }
  CppCommand* searchButton() const { return searchButton_; }
  CppCommand* replaceButton() const { return replaceButton_; }
  CppCommand* gotoButton() const { return gotoButton_; }
  int isReadOnly() const { return readOnly_; }

 protected:
  // setText for a text its caller gives up: when the control took it as it is, it becomes the
  // saved text without a copy, and text is left with the text saved before.
  void setTextTaking(String& text);

 private:
  // The whole contents replaced and the caret at the start; 1 when the raw contents are now
  // exactly text.
  int showText(const String& text);
  void build(const String& fileName, const String& extension, const String& text);
  int barWidth() const;
  // A button and its field placed in a row; both run action.
  void addGroup(CppCommand*& button, LineText*& field, const char* buttonName, const char* fieldName, int width,
                int (TextEditor::*action)(Cback&));
  int onFileMenu(Cback& cb);
  int onEditMenu(Cback& cb);
  int onHelp(Cback& cb);
  int onFileHelp(Cback& cb);
  int onTopLevelFocus(Cback& cb);
  int onSearch(Cback& cb);
  int onReplace(Cback& cb);
  int onGoTo(Cback& cb);

  CppCommand* searchButton_ = nullptr;
  CppCommand* gotoButton_ = nullptr;
  CppCommand* replaceButton_ = nullptr;  // null when read-only
  LineText* searchText_ = nullptr;
  LineText* gotoText_ = nullptr;
  LineText* replaceText_ = nullptr;  // null when read-only
  CppViewport* viewport_ = nullptr;
  CppText* textWidget_ = nullptr;
  String savedText_;  // raw ("\r\n") contents as last loaded or saved
  PulldownMenu* editMenu_ = nullptr;
  FileMenu* fileMenu_ = nullptr;  // owned
  MenuBar* menuBar_ = nullptr;
  CppWidget* focusTopLevel_ = nullptr;  // where the focus handler is registered
  int readOnly_ = 0;
};

class TextShower : public TextEditor {
  QOR_CLASS_MEMBERS(TextShower)
 public:
  TextShower(CppWidget* parent, const String& text, const String& title, const char* name, int flag);
  TextShower();
  TextShower(std::istream& in, TextShower& where);
  TextShower(int* fd, TextShower& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Replaces the contents; nothing is ever saved, so the saved state stays.
  void setText(const String& text) override;
  void reLoad() override {}
  // Appends; with maxLines > 0 the oldest lines go until maxLines remain.
  void appendText(const String& text, int maxLines);
};
