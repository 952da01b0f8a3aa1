// FileMenu: the File pulldown and its choices, the unsaved-work questions, the file name with
// the window title and icon name that show it, the close box and files dropped on the window.
#include "kelvarin/filemenu.h"

#include <string>

#include "kelvarin/filesel.h"
#include "kelvarin/formdial.h"
#include "kelvarin/menubar.h"
#include "kelvarin/motifmen.h"
#include "kelvarin/msgdialo.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/toplevel.h"
#include "zun/cback.h"
#include "zun/fileutil.h"
#include "zun/orderedc.h"

// Turns choices from the File pulldown, the close box and dropped files into callbacks, and keeps
// the file name and unsaved flag on which those choices depend. Handlers do the loading and
// saving; they report back through setFileName and setChanged, which also refresh the window
// title. Choices that would lose work go through askSaveWork first, where non-zero means stop. A
// handler may delete this object, so members are read after a callback only once validObject(this)
// has passed. topLevel_ must be set before the first setFileName, because the title and icon name
// go to that window.
QOR_DEFINE_CLASS(FileMenu, Object, 1, QOR_READERS(FileMenu), nullptr)

const Symbol FileMenuNew("FileMenuNew");
const Symbol FileMenuLoad("FileMenuLoad");
const Symbol FileMenuSave("FileMenuSave");
const Symbol FileMenuSaveAs("FileMenuSaveAs");
const Symbol FileMenuExit("FileMenuExit");
const Symbol FileMenuQuit("FileMenuQuit");
const Symbol FileMenuKill("FileMenuKill");
const Symbol FileMenuPrint("FileMenuPrint");
const Symbol FileMenuHelp("FileMenuHelp");

String FileMenu::interactiveMessage;
// Shared by all FileMenus and not owned: it points into the top level's list of dropped files, and
// filesDropped sets it only for the length of one drop.
const String* FileMenu::droppedFile = nullptr;

namespace {

// Passed as the default extension, this text switches the whole object to the restricted mode, so
// it is never treated as a real extension when a name is set.
const char* const kRestricted = "no-file";

// Which item fires which callback; the load item is "Restore" in the restricted mode.
const char* itemTextFor(const Symbol& choice, bool restricted) {
  if (choice == FileMenuNew) return "New";
  if (choice == FileMenuLoad) return restricted ? "Restore" : "Open...";
  if (choice == FileMenuSave) return "Save";
  if (choice == FileMenuSaveAs) return "Save As...";
  if (choice == FileMenuExit) return "Exit";
  if (choice == FileMenuQuit) return "Quit";
  if (choice == FileMenuPrint) return "Print";
  // FileMenuKill and FileMenuHelp have no item in the pulldown; the null makes disableChoice do
  // nothing for them.
  return nullptr;
}

bool isAbsolute(const String& name) { return name.length() > 0 && (name[0] == '/' || name[0] == '\\'); }

}  // namespace

FileMenu::FileMenu(MenuBar* menuBar, const String& fileName, const String& defaultExtension, int withPrint)
    : extension_(defaultExtension), defaultExtension_(defaultExtension) {
  // buildMenu comes first because it sets topLevel_, which setFileName needs for the title. It
  // also picks the items by restrictedMode, so defaultExtension_ must already be initialized.
  buildMenu(menuBar, withPrint);
  setFileName(fileName, defaultExtension);
}

FileMenu::FileMenu(MenuBar* menuBar, int withPrint, const String& fileName, const String& defaultExtension)
    : FileMenu(menuBar, fileName, defaultExtension, withPrint) {}

FileMenu::FileMenu(PulldownMenu* menu, const String& fileName, const String& defaultExtension,
                   int hookCloseRequest)
    : menu_(menu), topLevel_(menu->topLevelOf()), extension_(defaultExtension), defaultExtension_(defaultExtension) {
  if (hookCloseRequest) addCallbackOn(topLevel_, WindowManagerCloseRequest, &FileMenu::closeRequested, nullptr);
  setFileName(fileName, defaultExtension);
}

FileMenu::FileMenu() { illegalMethod("creator"); }
FileMenu::FileMenu(std::istream& in, FileMenu& where) : Object(in, where) { illegalStreamConstructor(); }
FileMenu::FileMenu(int* fd, FileMenu& where) : Object(fd, where) { illegalBinaryConstructor(); }

FileMenu::~FileMenu() {
  // Both dialogs are children of the top level, which may have been deleted first.
  if (validObject(fileDialog_)) delete fileDialog_;
  if (validObject(workingDialog_)) delete workingDialog_;
  if (validObject(printDialog_)) delete printDialog_;
  delete printParts_;
  // The menu belongs to the window and may be gone by now, hence the check before the callback is
  // taken off.
  if (validObject(menu_) && menu_->isMemberOf(class_PulldownMenu))
    removeCallbackOn(menu_, MenuPressed, &FileMenu::fileMenuChoice, nullptr);
}

void FileMenu::storer(std::ostream&) const { illegalStreamStorer(); }
void FileMenu::storer(int*) const { illegalBinaryStorer(); }

bool FileMenu::restrictedMode() const { return defaultExtension_ == kRestricted; }

CppShell* FileMenu::shell() const { return QOR_CAST(CppShell, topLevel_); }

void FileMenu::buildMenu(MenuBar* menuBar, int withPrint) {
  topLevel_ = QOR_CAST(MenuBar, menuBar)->topLevelOf();
  addCallbackOn(topLevel_, WindowManagerCloseRequest, &FileMenu::closeRequested, nullptr);
  menu_ = new PulldownMenu(menuBar, "FileMenu", String());
  menuBar->addPulldown(menu_, String("File"));
  addCallbackOn(menu_, MenuPressed, &FileMenu::fileMenuChoice, nullptr);
  if (restrictedMode()) {
    menu_->addButton(String("&Restore |    F2"));
    menu_->addButton(String("&Save    |    F4"));
    menu_->addButton(String("E&xit    | Alt+X"));
  } else {
    // The words of these labels are also the keys that fileMenuChoice compares and itemTextFor
    // returns; change a label in all three places.
    menu_->addButton(String("New         | Alt+N"));
    menu_->addButton(String("Open...     |    F2"));
    menu_->addButton(String("&Save       |    F4"));
    menu_->addButton(String("Save &As... | Alt+S"));
    menu_->addButton(String("E&xit       | Alt+X"));
  }
  if (withPrint) {
    menu_->addSeparator();
    menu_->addButton(String("Print | Ctrl+P"));
  }
  menu_->addSeparator();
  menu_->addButton(String("&Quit | Alt+Q"));
}

int FileMenu::fileMenuChoice(Cback&) {
  const String choice = menu_->selectedChoice();
  // The handlers may delete the editor, and with it this FileMenu, its menu or its window.
  PulldownMenu* menu = menu_;
  // Kept in locals, as topLevel_ and menu_ cannot be read once a handler has deleted this object.
  CppWidget* top = topLevel_;
  const int token = setBusyCursor();
  if (choice == "New") {
    if (!askSaveWork()) notifyCallbacks(FileMenuNew, nullptr);
  } else if (choice == "Open..." || choice == "Restore") {
    if (!askSaveWork()) notifyCallbacks(FileMenuLoad, nullptr);
  } else if (choice == "Save") {
    notifyCallbacks(fileName_.length() > 0 ? FileMenuSave : FileMenuSaveAs, nullptr);
  } else if (choice == "Save As...") {
    notifyCallbacks(FileMenuSaveAs, nullptr);
  } else if (choice == "Exit") {
    // A named file leaves through FileMenuExit with no question asked. An unnamed one has to get a
    // name first, and a cancelled Save As leaves changed_ set, so the window stays open.
    if (fileName_.length() > 0) {
      notifyCallbacks(FileMenuExit, nullptr);
    } else {
      notifyCallbacks(FileMenuSaveAs, nullptr);
      // Quit only when the Save As handler saved the work.
      if (validObject(this) && !changed_) notifyCallbacks(FileMenuQuit, nullptr);
    }
  } else if (choice == "Quit") {
    if (!askSaveWork()) notifyCallbacks(FileMenuQuit, nullptr);
  } else if (choice == "Print") {
    notifyCallbacks(FileMenuPrint, nullptr);
  }
  if (validObject(this) && validObject(menu) && validObject(top)) restoreCursor(token);
  return 0;
}

// Returns 0 when the caller may go on: nothing was changed, the user answered No, or the save
// cleared changed_. Cancel gives 1, and so does a Yes whose save failed or was cancelled with
// changed_ still 1.
int FileMenu::askSaveWork() {
  if (!changed_) return 0;
  const int answer = questionCancelMessage(String("Save work before exit ?"));
  if (answer == -1) return 0;
  if (answer == 0) return 1;
  notifyCallbacks(fileName_.length() > 0 ? FileMenuSave : FileMenuSaveAs, nullptr);
  // The save succeeded when its handler cleared the flag; an editor it ended has nothing to go on with.
  return validObject(this) ? changed_ : 1;
}

int FileMenu::askContinueUnsaved() {
  if (!changed_) return 0;
  return questionMessage(String("Work does not yet saved\n\nContinue ?")) ? 0 : 1;
}

// exitAfter matters only for a named file; without a name FileMenuSaveAs is fired either way.
void FileMenu::saveOrSaveAs(int exitAfter) {
  if (fileName_.length() == 0)
    notifyCallbacks(FileMenuSaveAs, nullptr);
  else
    notifyCallbacks(exitAfter ? FileMenuExit : FileMenuSave, nullptr);
}

int FileMenu::closeRequested(Cback&) {
  if (!askSaveWork()) notifyCallbacks(FileMenuKill, nullptr);
  return 0;
}

void FileMenu::acceptDroppedFiles(int accept) {
  QOR_CAST(CppTopLevel, topLevel_)->acceptFiles(accept);
  // Removing before adding keeps a single registration when accept is switched on twice; otherwise
  // one drop would be handled two times.
  removeCallbackOn(topLevel_, FilesDropped, &FileMenu::filesDropped, nullptr);
  if (accept) addCallbackOn(topLevel_, FilesDropped, &FileMenu::filesDropped, nullptr);
}

int FileMenu::filesDropped(Cback& cb) {
  QOR_ASSERT_TEXT(cb.owner() == topLevel_, "topLevel == baseTopLevel");
  QOR_ASSERT_TEXT(droppedFile == nullptr, "droppedFile == 0");
  // The name is good only while the load it starts is delivered, also when a handler raises.
  struct Clear {
    ~Clear() { droppedFile = nullptr; }
  } clear;
  OrderedCltn& files = CppTopLevel::droppedFiles();
  // Takes the first file with the default extension, or simply the first file when there is no
  // default, and ignores the rest. With ".txt" as default, a drop of a.png, b.txt and c.txt opens
  // b.txt.
  for (unsigned i = 0; i < files.size() && !droppedFile; ++i) {
    const String* name = static_cast<const String*>(files.atIndex(static_cast<int>(i)));
    if (defaultExtension_.length() == 0 || fileExtension(*name).isEqual(defaultExtension_)) droppedFile = name;
  }
  // The question names the file that would take the unsaved work's place.
  if (droppedFile && (!changed_ || questionMessage(String("Work does not yet saved\n\nOpen ") + *droppedFile +
                                                   " in its place ?")))
    notifyCallbacks(FileMenuLoad, nullptr);
  return 0;
}

void FileMenu::setChanged(int changed) {
  if (changed == changed_) return;
  changed_ = changed;
  updateTitle();
}

// Example: in the current folder /home, the name "docs/plan" with an empty extension and the
// default ".txt" gives fileName_ "/home/docs/plan.txt" and directory_ "/home/docs". The icon name
// stays "plan", since it is taken from the name as given. In the restricted mode the name is
// stored untouched, with no extension or folder worked out.
void FileMenu::setFileName(const String& name, const String& extension) {
  String iconName = restrictedMode() ? name : baseName(name);
  if (restrictedMode()) {
    fileName_ = name;
  } else if (removeExtension(iconName).length() == 0) {
    // Reached for an empty name and for one that is nothing but an extension. directory_ and
    // extension_ keep their earlier values, so the last folder is not forgotten.
    iconName = "(No name)";
    fileName_ = "";
  } else {
    String ext = extension.length() > 0 ? extension : defaultExtension_;
    if (ext.length() > 0) {
      fileName_ = changeExtension(ext, name);
    } else {
      fileName_ = name;
      ext = ".*";
    }
    // Taken before the name is made absolute, because the dialog's pattern uses the folder as the
    // caller wrote it.
    const String givenDir = dirName(fileName_);
    fileName_ = absolutePath(fileName_);
    const String newDir = dirName(fileName_);
    // Must run before directory_ and extension_ are overwritten below, as it compares the new
    // values with the old. An unchanged folder and extension leave the dialog's pattern alone.
    if (fileDialog_ && (!newDir.isEqual(directory_) || !ext.isEqual(extension_))) fileDialog_->setPattern(selectionPattern(givenDir, ext));
    directory_ = newDir;
    extension_ = ext;
  }
  updateTitle();
  shell()->setIconName(iconName);
}

void FileMenu::updateTitle() {
  String title = fileName_;
  // In the restricted mode a name that is not absolute is shown as it stands, even when empty;
  // "(No name)" appears only outside that mode.
  if (!restrictedMode() || isAbsolute(fileName_)) {
    if (fileName_.length() == 0) {
      title = "(No name)";
    } else {
      String dir = dirName(fileName_);
      // A name kept relative (its folder is deeper than PATH_MAX) is shown from the folder it is
      // taken from.
      if (!isAbsolute(dir)) dir = absolutePath(dir + "/", String(currentDirectory()));
      if (dir.last(1) != "/") dir += "/";  // the root already ends with one
      const String base = baseName(fileName_);
      // The limit counts the trailing slash: a folder of 50 characters is shown whole, one of 51
      // is shortened. The file's own name is never cut.
      title = (dir.length() <= 50 ? dir : shortenedPath(dir, 10, 37)) + "  " + base;
    }
  }
  shell()->setTitle(changed_ ? String("(changed)  ") + title : title);
}

void FileMenu::disableChoice(const Symbol& choice, int disable) {
  if (const char* text = itemTextFor(choice, restrictedMode())) menu_->disableChoice(String(text), disable);
}
