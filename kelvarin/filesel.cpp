// FileSelectDialog: the request for the open-file dialog built from the pattern, name and
// directory, and the report of a dialog that could not run; and FileMenu's file and directory
// selection over it.
#include "kelvarin/filesel.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "kelvarin/filemenu.h"
#include "kelvarin/heldwindows.h"
#include "zun/cback.h"
#include "zun/fileutil.h"

// Collects a proposed name, filter pattern and starting folder in plain members, then hands them
// to GetOpenFileNameA when runModal is called. FileMenu prepares that state through
// prepareSelectDialog, loops on runModal until a usable name or a cancel arrives, and returns the
// result through its reference argument. The file dialog is created on first use and kept for
// later calls, while a directory request builds its own and drops it on return. The setters share
// one initial directory, so the last one called decides where the dialog opens.
QOR_DEFINE_CLASS(FileSelectDialog, CppDialog, 1, QOR_READERS(FileSelectDialog), nullptr)

namespace {

// The failures the open-file dialog reports by name; a cancel (0) and other codes say nothing.
const char* failureName(DWORD code) {
  switch (code) {
    case CDERR_STRUCTSIZE: return "CDERR_STRUCTSIZE";
    case CDERR_INITIALIZATION: return "CDERR_INITIALIZATION";
    case CDERR_NOTEMPLATE: return "CDERR_NOTEMPLATE";
    case CDERR_NOHINSTANCE: return "CDERR_NOHINSTANCE";
    case CDERR_LOADSTRFAILURE: return "CDERR_LOADSTRFAILUR";
    case CDERR_FINDRESFAILURE: return "CDERR_FINDRESFAILURE";
    case CDERR_LOADRESFAILURE: return "CDERR_LOADRESFAILURE";
    case CDERR_LOCKRESFAILURE: return "CDERR_LOCKRESFAILURE";
    case CDERR_MEMALLOCFAILURE: return "CDERR_MEMALLOCFAILURE";
    case CDERR_MEMLOCKFAILURE: return "CDERR_MEMLOCKFAILURE";
    case CDERR_NOHOOK: return "CDERR_NOHOOK";
    case FNERR_SUBCLASSFAILURE: return "FNERR_SUBCLASSFAILURE";
    case FNERR_INVALIDFILENAME: return "FNERR_INVALIDFILENAME";
    case FNERR_BUFFERTOOSMALL: return "FNERR_BUFFERTOOSMALL";
    default: return nullptr;
  }
}

// Description and pattern pairs, each member ended by a NUL; the string's own NUL ends the list.
std::string filterText(const String& pattern, const String& description) {
  // Members are joined with '|' first because a NUL inside a C string literal would end the append
  // early. The pattern "*.str" without a description gives "Files (*.str)", "*.str", "All Files
  // (*.*)" and "*.*", each closed by a NUL after the replacement.
  std::string text;
  if (pattern.length() > 0) {
    text += std::string(description.length() > 0 ? description.chars() : "Files") + " (" + pattern.chars() + ")|";
    text += std::string(pattern.chars()) + "|";
  }
  text += "All Files (*.*)|*.*|";
  std::replace(text.begin(), text.end(), '|', '\0');
  return text;
}

}  // namespace

FileSelectDialog::FileSelectDialog(CppWidget* parent, const char* name) : CppDialog(parent, name) {
  // The parent must not be null, since its top level supplies the window that will own the native
  // dialog.
  setHWnd(parent->topLevelOf()->getHWnd());
}

FileSelectDialog::FileSelectDialog() : CppDialog(nullptr, "FileSelect") { illegalMethod("creator"); }

// Base destructors run after this body and find no handle, so the borrowed window is not taken for
// the dialog's own.
FileSelectDialog::~FileSelectDialog() { setHWnd(nullptr); }

void FileSelectDialog::setTitle(const String& title) { storeTitle(title); }

void FileSelectDialog::setPattern(const String& pattern) {
  const String dir = dirName(pattern);
  if (dir == ".") {
    initialDirectory_ = "";
    pattern_ = pattern;
  } else {
    initialDirectory_ = dir;
    pattern_ = baseName(pattern);
  }
}

void FileSelectDialog::setFileName(const String& name) {
  const String dir = dirName(name);
  // The directory is copied out, but fileName_ keeps the whole name as given, and that is what
  // runModal puts in the edit buffer.
  initialDirectory_ = dir == "." ? String() : dir;
  fileName_ = name;
}

void FileSelectDialog::setDirectory(const String& directory) {
  // An empty string stands for "no preference"; runModal turns it into a null pointer.
  initialDirectory_ = directory == "." ? String() : directory;
}

int FileSelectDialog::runModal() {
  const std::string filter = filterText(pattern_, description_);
  // At least 256 characters are offered so that a short proposal can be replaced by a long path. A
  // 300-character proposal gives a room of 301 and a buffer of 302, the last byte staying NUL
  // beyond the size told to the system.
  const unsigned room = std::max(fileName_.length() + 1, 256u);
  std::vector<char> buffer(room + 1, '\0');
  std::copy(fileName_.chars(), fileName_.chars() + fileName_.length(), buffer.begin());
  // The older, shorter form of the request: none of the later members is wanted.
  OPENFILENAMEA request{};
  request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  request.hwndOwner = getHWnd();
  // The request holds bare pointers, so filter, buffer and title are locals that live until the
  // call has returned.
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = buffer.data();
  request.nMaxFile = room;
  // A null directory leaves the starting folder to the system, and a null title below gives the
  // system's standard caption.
  request.lpstrInitialDir = initialDirectory_.length() > 0 ? initialDirectory_.chars() : nullptr;
  const String title = getTitle();
  request.lpstrTitle = title.length() > 0 ? title.chars() : nullptr;
  request.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (GetOpenFileNameA(&request)) {
    // The same buffer carries the proposal in and the chosen path out. After a cancel or failure
    // fileName_ still holds the proposal.
    fileName_ = buffer.data();
    return 1;
  }
  // A cancel and a failure both make the call return zero; only the extended error code tells them
  // apart. The caller gets 0 either way.
  if (const char* failure = failureName(CommDlgExtendedError())) std::cout << failure << std::endl;
  return 0;
}

void FileSelectDialog::popupDialog(int) {
  // The dialog has closed before the callbacks fire, so a handler for the OK button can already
  // read fileName().
  notifyCallbacks(runModal() ? OkButtonPressed : CancelButtonPressed, nullptr);
}

String FileMenu::selectionExtension(const String& extension) const {
  // The caller's extension wins, then the default one unless the mode is restricted, and last
  // ".*", so the result is never empty.
  if (extension.length() > 0) return extension;
  return defaultExtension_.length() > 0 && !restrictedMode() ? defaultExtension_ : String(".*");
}

String FileMenu::selectionPattern(const String& dir, const String& ext) {
  const String pattern = String("*") + ext;
  // A folder removed under the program, also one made again under its name, is kept by its name.
  return dir == "." || namesCurrentDirectory(dir) ? pattern : dir + "/" + pattern;
}

void FileMenu::prepareSelectDialog(FileSelectDialog* dialog, const String& fileName, const String& title,
                                   const String& label, const String& ext) {
  dialog->setTitle(title);
  dialog->setLabel(label);
  // A fixed extension is added to the chosen name, so the proposal goes without it.
  String base = baseName(fileName);
  // For "forms/a.str" with ".str" the proposal is "a"; with a wildcard extension such as ".*" it
  // stays "a.str".
  if (ext.indexOf(String("*")) < 0) base = removeExtension(base);
  if (base.length() == 0) base = String("*") + ext;
  // This must come before setPattern: a base name has no folder, so setFileName clears the initial
  // directory that setPattern then fills in.
  dialog->setFileName(base);
  // A name with no folder (an import, a print file) is chosen where the document is.
  String dir = dirName(fileName);
  // Here fileName_ is the menu's own document name, used only when it starts with '/'. With
  // "/data/a.str" open, a proposal of "out.ps" starts in "/data".
  if (dir == "." && fileName_.length() > 0 && fileName_[0] == '/') dir = dirName(fileName_);
  dialog->setPattern(selectionPattern(dir, ext));
}

int FileMenu::helpPressed(Cback& cb) {
  // The user data is the help topic registered by the selection method, which stays valid only
  // while that method runs.
  notifyCallbacks(FileMenuHelp, cb.userData());
  return 0;
}

int FileMenu::fileSelection(String& fileName, const String& title, const String& label, const String& extension,
                            const String& helpTopic) {
  // A dropped file answers the request at once: no dialog runs, and directory_ and extension_ keep
  // their earlier values.
  if (droppedFile) {
    fileName = *droppedFile;
    return 1;
  }
  const String ext = selectionExtension(extension);
  const int token = setBusyCursor();
  if (!fileDialog_) fileDialog_ = new FileSelectDialog(topLevel_, "FileSelect");
  prepareSelectDialog(fileDialog_, fileName, title.length() > 0 ? title : String("File Selection"),
                      label.length() > 0 ? label : String("FileName"), ext);
  // Folder and extension are recorded before the dialog runs, so they reflect the request even if
  // it is cancelled.
  directory_ = dirName(fileName);
  extension_ = ext;
  const std::unique_ptr<String> topic(new String(helpTopic.length() > 0 ? helpTopic : String("File Selection")));
  addCallbackOn(fileDialog_, HelpButtonPressed, &FileMenu::helpPressed, topic.get());
  int result = 0;
  const HeldWindows held(windowsBesideBoxes());
  while (!result && fileDialog_->runModal()) {
    // The test must precede the assignment below, which overwrites the requested name with the
    // chosen one.
    const bool chDirRequest = fileName == "chDir";
    fileName = fileDialog_->fileName();
    if (chDirRequest) {
      result = 1;
    } else if (baseName(fileName).length() > 0) {
      // With the fixed extension ".str", a chosen name without an extension receives it; a name
      // with any extension is left alone, and wildcards add nothing.
      if (ext.length() > 0 && ext.indexOf(String("*")) < 0 && fileExtension(fileName).length() == 0)
        fileName = changeExtension(ext, fileName);
      result = 1;
    } else {
      errorMessage(String("One file must be specified"));
    }
  }
  // The dialog outlives this call but topic does not, so a callback left registered would point at
  // a freed string.
  removeCallbackOn(fileDialog_, HelpButtonPressed, &FileMenu::helpPressed, topic.get());
  restoreCursor(token);
  return result;
}

int FileMenu::directorySelection(String& directory, const String& title, const String& label,
                                 const String& extension, const String& helpTopic) {
  // The dialog chooses files: a directory is chosen by accepting a placeholder file in it.
  directory = directory.length() > 0 ? directory + "/chDir" : String("chDir");
  const String ext = selectionExtension(extension);
  const int token = setBusyCursor();
  // Declared before topic, the dialog is destroyed after it, and the callback is removed while
  // both still exist.
  const std::unique_ptr<FileSelectDialog> dialog(new FileSelectDialog(topLevel_, "DirSelect"));
  prepareSelectDialog(dialog.get(), directory, title.length() > 0 ? title : String("Directory Selection"),
                      label.length() > 0 ? label : String("Directory"), ext);
  const std::unique_ptr<String> topic(
      new String(helpTopic.length() > 0 ? helpTopic : String("Directory Selection")));
  addCallbackOn(dialog.get(), HelpButtonPressed, &FileMenu::helpPressed, topic.get());
  int result = 0;
  const HeldWindows held(windowsBesideBoxes());
  while (!result && dialog->runModal()) {
    directory = dialog->fileName();
    if (directory.length() == 0) {
      errorMessage(String("One directory must be specified"));
    } else {
      // Accepting the placeholder in "/data/forms" returns "/data/forms/chDir", which is cut back
      // to "/data/forms".
      if (baseName(directory) == "chDir") directory = dirName(directory);
      result = 1;
    }
  }
  removeCallbackOn(dialog.get(), HelpButtonPressed, &FileMenu::helpPressed, topic.get());
  restoreCursor(token);
  return result;
}
