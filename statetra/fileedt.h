// FileEditor: the text editor working on a file. It reads the file at once and gives the File
// menu's New, Open, Save and Save As their file meaning; it asks its owner to close it with
// "FileEdtQuit".
#pragma once

#include "editor/textedit.h"

extern Class class_FileEditor;

// Fired by a FileEditor on itself, without call data, when it is to be closed.
extern const Symbol FileEdtQuit;

class FileEditor : public TextEditor {
  QOR_CLASS_MEMBERS(FileEditor)
 public:
  // The window's title shows the file name, as the File menu keeps it; title names the editor for
  // its callers only.
  FileEditor(CppWidget* parent, const char* name, const String& fileName, const String& title);
  // The class creator and the readers: refused, a file editor needs its window.
  FileEditor();
  FileEditor(std::istream& in, FileEditor& where);
  FileEditor(int* fd, FileEditor& where);
  ~FileEditor() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Reads the File menu's file into the text; a file that cannot be had leaves the text empty.
  void load();
  // Writes the text to the File menu's file; 1 when written.
  int save();

 private:
  int editorCommand(Cback& cb);
};
