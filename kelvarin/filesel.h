// FileSelectDialog: the system's open-file dialog run for a name, with one filter pattern and
// an initial directory; it borrows its top level's window as the dialog's owner.
#pragma once

#include "kelvarin/dialog.h"
#include "zun/str.h"

extern Class class_FileSelectDialog;

class FileSelectDialog : public CppDialog {
  QOR_CLASS_MEMBERS(FileSelectDialog)
 public:
  FileSelectDialog(CppWidget* parent, const char* name);
  // The class creator: refused, the dialog needs a top level to own it.
  FileSelectDialog();
  KELVARIN_READERS(FileSelectDialog, CppDialog)
  // The top level's window is borrowed, never destroyed here.
  ~FileSelectDialog() override;

  // Only kept: the handle is the top level's, whose caption is not the dialog's.
  void setTitle(const String& title) override;
  // A pattern with a directory part ("dir/*.str") also sets the initial directory.
  void setPattern(const String& pattern);
  // The proposed name; its directory becomes the initial directory.
  void setFileName(const String& name);
  void setDirectory(const String& directory);
  // Shown for the pattern in the filter list; empty for "Files".
  void setDescription(const String& description) { description_ = description; }
  // The native dialog has no label.
  void setLabel(const String&) {}

  String fileName() const { return fileName_; }
  const String& pattern() const { return pattern_; }
  const String& initialDirectory() const { return initialDirectory_; }

  // Non-zero when a name was chosen; fileName() then holds its full path.
  int runModal() override;
  // Runs the dialog too, then fires "OkButtonPressed" or "CancelButtonPressed".
  void popupDialog(int grabKind) override;

 private:
  String pattern_;
  String description_;
  String fileName_;
  String initialDirectory_;
};
