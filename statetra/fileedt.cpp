// FileEditor: reading the file at once and the File menu's choices on it.
#include "statetra/fileedt.h"

#include <initializer_list>

#include "kelvarin/filemenu.h"
#include "zun/cback.h"
#include "zun/fileutil.h"
#include "zun/symbol.h"

// Moves text between the editor and the file its File menu names. The menu holds that name, so
// load and save take no argument and ask the menu for it; a command that changes the file sets the
// name first and then calls them. The constructor loads once and then registers editorCommand,
// which handles the menu's later requests.
QOR_DEFINE_CLASS(FileEditor, TextEditor, 1, QOR_READERS(FileEditor), nullptr)

const Symbol FileEdtQuit("FileEdtQuit");

namespace {

// The busy cursor while it lives, so that every way out (an error thrown included) restores it.
class BusyCursor {
 public:
  explicit BusyCursor(FileMenu& menu) : menu_(menu), token_(menu.setBusyCursor()) {}
  ~BusyCursor() { menu_.restoreCursor(token_); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  FileMenu& menu_;
  int token_;
};

}  // namespace

// No default extension: a text file keeps the name it has.
FileEditor::FileEditor(CppWidget* parent, const char* name, const String& fileName, const String&)
    : TextEditor(name, parent, fileName, String(), 0, 1, 1) {
  fileMenu()->acceptDroppedFiles(1);
  load();
  for (const Symbol* reason : {&NewEditor, &LoadEditor, &SaveEditor, &SaveAsEditor, &CloseEditor})
    addCallbackOn(this, *reason, &FileEditor::editorCommand, nil);
}

FileEditor::FileEditor() : TextEditor() {}
FileEditor::FileEditor(std::istream& in, FileEditor& where) : TextEditor(in, where) {}
FileEditor::FileEditor(int* fd, FileEditor& where) : TextEditor(fd, where) {}
void FileEditor::storer(std::ostream&) const { illegalStreamStorer(); }
void FileEditor::storer(int*) const { illegalBinaryStorer(); }

FileEditor::~FileEditor() {
  if (fileMenu() != nullptr) fileMenu()->acceptDroppedFiles(0);
}

// How it ends decides the name as well as the text: a missing file keeps its name, so a later save
// goes to it, while an unreadable file or a failed read clears the name along with the text.
void FileEditor::load() {
  FileMenu& menu = *fileMenu();
  BusyCursor busy(menu);
  const String name = menu.fileName();
  // A name without a last part, such as an empty one, gives an empty text and no message.
  if (baseName(name).length() == 0) {
    setText(String());
    return;
  }
  String message;
  if (!menu.checkFileExists(name, message)) {
    menu.errorMessage(name + "\n\n The file does not exist");
    setText(String());
    return;
  }
  if (!menu.checkFileReadable(name, FileMenu::interactiveMessage)) {
    menu.setFileName(String(), String());
    setText(String());
    return;
  }
  message = String();
  // A file that cannot be written is still loaded, after a warning.
  if (!menu.checkFileWritable(name, message, 1)) menu.warningMessage(message);
  // The check above may have left its warning here, and any text in message after the read counts
  // as a failed read.
  message = String();
  // Made where it is read, not assigned, and handed on to be the saved text: the text of a large
  // file is not copied once more.
  String text = [&] {
    // Lives only for the read, so it has ended before an error is shown.
    FileMenu::Working working(menu, String("Loading file ") + baseName(name));
    return menu.readTextFile(name, message);
  }();
  if (message.length() != 0) {
    menu.errorMessage(message);
    menu.setFileName(String(), String());
    setText(String());
    return;
  }
  setTextTaking(text);
}

int FileEditor::save() {
  FileMenu& menu = *fileMenu();
  BusyCursor busy(menu);
  const String name = menu.fileName();
  FileMenu::Working working(menu, String("Saving file ") + baseName(name));
  const int ok = menu.saveTextFile(name, text(), FileMenu::interactiveMessage);
  // After a failed save the text still counts as modified.
  if (ok) setModified(0);
  return ok;
}

int FileEditor::editorCommand(Cback& cb) {
  FileMenu& menu = *fileMenu();
  const Symbol& reason = cb.reason();
  if (reason == NewEditor) {
    setText(String());
    menu.setFileName(String(), String());
  } else if (reason == LoadEditor) {
    String name = menu.fileName();
    if (menu.fileSelection(name, String("Load File Selection"), String("File name to Load"))) {
      menu.setFileName(name, String());
      load();
    }
  } else if (reason == SaveEditor) {
    if (menu.checkFileWritable(menu.fileName(), FileMenu::interactiveMessage, 1)) save();
  } else if (reason == SaveAsEditor) {
    String name = menu.fileName();
    // Each step runs only when the one before it succeeded, so a cancelled selection or a refused
    // overwrite leaves the menu's name and the file as they were.
    if (menu.fileSelection(name, String("Save File Selection"), String("File name to Save")) &&
        menu.checkFileWritable(name, FileMenu::interactiveMessage, 1) &&
        menu.confirmOverwrite(name, menu.fileName(), FileMenu::interactiveMessage)) {
      menu.setFileName(name, String());
      save();
    }
  } else if (reason == CloseEditor) {
    // The editor does not close itself: it only notifies, and whoever listens closes it.
    notifyCallbacks(FileEdtQuit, nil);
  }
  return 0;
}
