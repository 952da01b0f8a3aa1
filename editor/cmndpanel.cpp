// BaseCmndPanel: construction, the window with its menus and layout, title, help, the message
// services, the tool entry points and quitting.
#include "editor/cmndpanel.h"

#include <iostream>
#include <iterator>

#include "editor/graphedt.h"
#include "editor/graphshow.h"
#include "editor/panellayout.h"
#include "editor/textedit.h"
#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/framebox.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "kelvarin/pixmap.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "platform/win32.h"
#include "zun/cback.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"

namespace {

constexpr int kMargin = 4;

// The menus, each written once: the panel builds the items from the table and its handler finds
// the chosen label in the same table.
using Item = BaseCmndPanel::MenuItem;

// A row with a null label becomes a separator. A row with a label needs an action as well, because
// runMenu calls through the pointer without testing it. The text left by choiceText must be unique
// within a table: chosenItem stops at the first match.
const Item kFileItems[] = {
    {"Change &Dir...  | Alt+D", &BaseCmndPanel::chooseWorkDirectory},
    {"&Copy file...   | Alt+C", &BaseCmndPanel::copyFileChosen},
    {"&Move file...   | Alt+V", &BaseCmndPanel::moveFileChosen},
    {"&Remove file... | Alt+R", &BaseCmndPanel::removeFileChosen},
    {nullptr, nullptr},
    {"&Quit | Alt+Q", &BaseCmndPanel::quitPanel},
};

// editMenuPressed cuts the last three characters off the reported label to make the dialog's
// title, so a label here has to end in "..." before its bar.
const BaseCmndPanel::EditItem kBaseEditItems[] = {{"Textual... | Ctrl+T", ""}};

// The text an item is reported by: the label before its accelerator, without the mnemonic marker.
String choiceText(const char* label) {
  String text(label);
  const int bar = text.indexOf(String("|"));
  // For "&Quit | Alt+Q" the bar is at index 6: first(6) gives "&Quit ", strip() gives "&Quit", and
  // taking the marker out leaves "Quit". A label without a bar, such as "&Contents", is kept whole
  // and only loses its marker.
  if (bar > 0) text = text.first(static_cast<unsigned>(bar)).strip();
  char mnemonic = 0;
  takeMnemonic(text, mnemonic);
  return text;
}

}  // namespace

QOR_DEFINE_CLASS(BaseCmndPanel, Object, 1, QOR_READERS(BaseCmndPanel), nullptr)

int BaseCmndPanel::quitRequested = 0;

// A static call: the setting is made for the class GraphShower, not for this panel.
BaseCmndPanel::BaseCmndPanel() { GraphShower::setDeleteOnClose(1); }
BaseCmndPanel::BaseCmndPanel(std::istream& in, BaseCmndPanel& where) : Object(in, where) {
  illegalStreamConstructor();
}
BaseCmndPanel::BaseCmndPanel(int* fd, BaseCmndPanel& where) : Object(fd, where) { illegalBinaryConstructor(); }
void BaseCmndPanel::storer(std::ostream&) const { illegalStreamStorer(); }
void BaseCmndPanel::storer(int*) const { illegalBinaryStorer(); }

// The order matters: the streams and timers are disconnected first, while outputStream_ and the
// menus still exist, then the editors go, and the output window last.
BaseCmndPanel::~BaseCmndPanel() {
  // fileMenu_ tells whether buildWindow ran, which is where this callback was added. The top level
  // is not the panel's own, so it may already be gone, and if it is still there it must not keep a
  // handler of a deleted panel.
  if (fileMenu_ != nullptr && topLevelWidget != nullptr)
    removeCallbackOn(topLevelWidget, FilesDropped, &BaseCmndPanel::filesDropped, nil);
  // std::cout and std::cerr must let go of outputStream_'s buffer before that member is destroyed.
  // A panel whose window was never built passes through here unchanged, since streamsRedirected_
  // is then false.
  restoreStreams();
  // Has to follow restoreStreams: its last flush still reaches outputFlushed, which can arm this
  // timer once more.
  if (outputTimer_ != 0) removeXTimeOut(outputTimer_);
  forgetTools();
  closeAllEditors();
  delete fileMenu_;
  // The output window outlives every editor: it is the last place their messages can go.
  delete outputWindow_;
  // Deleted after the TextShower built inside it. Both pointers are null when no output window was
  // ever needed, and deleting null does nothing.
  delete outputTop_;
}

// The add...Items methods, setPanelTitle and layoutWindow are virtual and use the widgets through
// the members, so each is called only after the widgets it needs have been made.
void BaseCmndPanel::buildWindow() {
  // From here on, text written to the standard streams lands in outputStream_. While form_ is
  // still null, outputFlushed passes it on to the saved std::cout buffer; once form_ is set, the
  // text is kept for the output window.
  redirectStreams();
  form_ = new CppForm(topLevelWidget, "CmndPanel", 1);
  form_->manage();
  menuBar_ = new MenuBar(form_, "CommandPanel", 1);

  dirMenu_ = new PulldownMenu(menuBar_, "FileMenu", String());
  // Works on the same pull-down that addFileItems extends, so dirMenu_ must exist first. The
  // message methods test fileMenu_, so from this point on they show their boxes.
  fileMenu_ = new FileMenu(dirMenu_, String("Command Panel"), String("no-file"), 1);
  menuBar_->addPulldown(dirMenu_, String("File"));
  addFileItems();
  addCallbackOn(fileMenu_, FileMenuKill, &BaseCmndPanel::fileMenuKill, nil);
  addCallbackOn(fileMenu_, FileMenuHelp, &BaseCmndPanel::fileMenuHelp, nil);

  editMenu_ = new PulldownMenu(menuBar_, "EditMenu", String());
  menuBar_->addPulldown(editMenu_, String("Edit"));
  addEditItems();

  commandMenu_ = new PulldownMenu(menuBar_, "OptionMenu", String());
  menuBar_->insertPulldown(commandMenu_, "Command", 'o', String());
  addCommandItems();

  helpMenu_ = new PulldownMenu(menuBar_, "HelpMenu", String());
  menuBar_->addPulldown(helpMenu_, String("Help"));
  addHelpItems();

  dirLabel_ = new CppCommand(form_, "DirLabel", 1);
  addCallbackOn(dirLabel_, CommandPress, &BaseCmndPanel::dirLabelPressed, nil);
  addCallbackOn(dirLabel_, WidgetResize, &BaseCmndPanel::dirLabelResized, nil);
  // The button gets its text before layoutWindow reads its width and height to work out the
  // panel's size.
  updateWorkDirectory();

  frameBox_ = new FrameBox(form_, "FrameBox", 1);
  frameBox_->setShadowOut();
  panelBitmap_ = new CppPixmap(frameBox_, "PanelBitmap", 1);

  setPanelTitle();
  layoutWindow();
  // Done last, so that a dropped file finds a complete panel. The destructor takes the callback
  // back.
  topLevelWidget->acceptFiles(1);
  addCallbackOn(topLevelWidget, FilesDropped, &BaseCmndPanel::filesDropped, nil);
}

void BaseCmndPanel::setPanelTitle() {
  fileMenu_->setFileName(String("Command Panel"), String());
  panelBitmap_->setPixmap(String("panel.ico"));
}

void BaseCmndPanel::layoutWindow() {
  form_->attachHoriz(form_, menuBar_, kMargin);
  form_->attachHoriz(menuBar_, form_, kMargin);
  form_->attachHoriz(form_, dirLabel_, kMargin);
  form_->attachHoriz(dirLabel_, form_, kMargin);
  form_->attachHoriz(form_, frameBox_, kMargin);
  form_->attachHoriz(frameBox_, form_, kMargin);
  // The vertical attachments form one chain from the form's top edge through menu bar, button and
  // frame to its bottom edge. A widget added between two of them must replace their link with two
  // new ones.
  form_->attachVert(form_, menuBar_, kMargin);
  form_->attachVert(menuBar_, dirLabel_, kMargin);
  form_->attachVert(dirLabel_, frameBox_, kMargin);
  form_->attachVert(frameBox_, form_, kMargin);

  // Without "-geometry" on the command line the option is the empty string, and fromOption still
  // supplies a size.
  const String option = optionValue(String("-geometry"), String(""));
  const panellayout::Geometry g =
      panellayout::fromOption(option, dirLabel_->width(), dirLabel_->height(), screenWidth(), screenHeight());
  form_->resize(g.width, g.height);
  // Without g.move the top level stays where it is, and g.x and g.y are not used.
  if (g.move) form_->topLevelOf()->moveTo(g.x, g.y);
}

// ---- Menus

void BaseCmndPanel::addItems(PulldownMenu* menu, const MenuItem* items, int count) {
  for (int i = 0; i < count; ++i) {
    if (items[i].label == nullptr)
      menu->addSeparator();
    else
      menu->addButton(String(items[i].label));
  }
}

const BaseCmndPanel::MenuItem* BaseCmndPanel::chosenItem(PulldownMenu* menu, const MenuItem* items, int count) {
  // The menu reports a choice without accelerator and marker, so the table's labels go through
  // choiceText before the comparison: "&Copy file...   \| Alt+C" is found as "Copy file...".
  const String chosen = menu->selectedChoice();
  for (int i = 0; i < count; ++i)
    if (items[i].label != nullptr && choiceText(items[i].label).isEqual(chosen)) return &items[i];
  return nullptr;
}

void BaseCmndPanel::runMenu(PulldownMenu* menu, const MenuItem* items, int count) {
  // A choice that is not in the table finds no row, and nothing happens.
  if (const MenuItem* item = chosenItem(menu, items, count)) (this->*item->action)();
}

void BaseCmndPanel::addFileItems() {
  addItems(dirMenu_, kFileItems, static_cast<int>(std::size(kFileItems)));
  addCallbackOn(dirMenu_, MenuPressed, &BaseCmndPanel::fileMenuPressed, nil);
}

// Called once to build the menu and again for each choice, so an override must return the same
// entries both times, in storage that outlives the call.
const BaseCmndPanel::EditItem* BaseCmndPanel::editItems(int& count) const {
  count = static_cast<int>(std::size(kBaseEditItems));
  return kBaseEditItems;
}

void BaseCmndPanel::addEditItems() {
  int count = 0;
  const EditItem* items = editItems(count);
  for (int i = 0; i < count; ++i) {
    // Separators stand between entries only, so a single entry gets none.
    if (i > 0) editMenu_->addSeparator();
    editMenu_->addButton(String(items[i].label));
  }
  addCallbackOn(editMenu_, MenuPressed, &BaseCmndPanel::editMenuPressed, nil);
}

namespace {

// Some actions are virtual, such as runProgram: called through the member pointer, they still run
// a derived panel's override.
const Item kCommandItems[] = {
    {"&Make | Alt+M", &BaseCmndPanel::makeHere},
    {"&Terminal | Alt+T", &BaseCmndPanel::terminalHere},
    {"&Run Program| Alt+P", &BaseCmndPanel::runProgram},
    {"&Show standard output | Alt+S", &BaseCmndPanel::showOutput},
    {nullptr, nullptr},
    {"&Batch processing | Alt+B", &BaseCmndPanel::batchProcessing},
};

const Item kHelpItems[] = {
    {"&Contents", &BaseCmndPanel::contentsChosen},
    {"&About", &BaseCmndPanel::aboutChosen},
};

}  // namespace

void BaseCmndPanel::addCommandItems() {
  addItems(commandMenu_, kCommandItems, static_cast<int>(std::size(kCommandItems)));
  addCallbackOn(commandMenu_, MenuPressed, &BaseCmndPanel::commandMenuPressed, nil);
}

void BaseCmndPanel::addHelpItems() {
  addItems(helpMenu_, kHelpItems, static_cast<int>(std::size(kHelpItems)));
  addCallbackOn(helpMenu_, MenuPressed, &BaseCmndPanel::helpMenuPressed, nil);
}

int BaseCmndPanel::fileMenuPressed(Cback& cb) {
  QOR_ASSERT_TEXT(cb.owner() == dirMenu_, "dirMenu == menu");
  runMenu(dirMenu_, kFileItems, static_cast<int>(std::size(kFileItems)));
  return 0;
}

int BaseCmndPanel::editMenuPressed(Cback&) {
  const String entry = editMenu_->selectedChoice();
  int count = 0;
  const EditItem* items = editItems(count);
  for (int i = 0; i < count; ++i) {
    if (!choiceText(items[i].label).isEqual(entry)) continue;
    const String extension(items[i].extension);
    String name("no-name");
    // "Textual..." has 10 characters, so first(7) titles the dialog "Textual". An answer of 0
    // means that no file was chosen, and no editor is opened.
    if (!selectFile(entry.first(entry.length() - 3), String("File to edit"), name, extension)) return 0;
    // The proposed name kept stands for a new, unnamed file.
    if (removeExtension(baseName(name)) == "no-name") name = "";
    openByChoice(entry, name, extension);
    return 0;
  }
  return 0;
}

int BaseCmndPanel::commandMenuPressed(Cback&) {
  runMenu(commandMenu_, kCommandItems, static_cast<int>(std::size(kCommandItems)));
  return 0;
}

int BaseCmndPanel::helpMenuPressed(Cback&) {
  // Passes the text on to the virtual helpChosen instead of using runMenu, so a derived panel can
  // answer help entries of its own.
  helpChosen(helpMenu_->selectedChoice());
  return 0;
}

int BaseCmndPanel::fileMenuKill(Cback&) {
  quitPanel();
  return 0;
}

int BaseCmndPanel::dirLabelPressed(Cback&) {
  chooseWorkDirectory();
  return 0;
}

// ---- Tools

void BaseCmndPanel::makeHere() { make(String(currentDirectory()) + "/makefile"); }
// The directory is read at the moment of the choice. openTerminal is virtual, so a derived panel
// brings in its launcher by overriding that method alone.
void BaseCmndPanel::terminalHere() { openTerminal(String(currentDirectory())); }
void BaseCmndPanel::runProgram() { notYet("Run Program"); }
void BaseCmndPanel::make(const String&) { notYet("make"); }
void BaseCmndPanel::runUserProgram(const String&, int) { notYet("runUserProgram"); }
void BaseCmndPanel::runUserFile(const String&, int) { notYet("runUserProgram"); }
void BaseCmndPanel::openTerminal(const String&) { notYet("openTerminal"); }

// ---- Title, help and About

String& BaseCmndPanel::helpFile(String& file, String&) {
  file = "cmndpane";
  return file;
}

// Compares with the labels as the menu reports them, so renaming an entry in kHelpItems needs the
// same change here.
void BaseCmndPanel::helpChosen(const String& entry) {
  if (entry == "Contents") contentsChosen();
  else if (entry == "About") aboutChosen();
}

void BaseCmndPanel::contentsChosen() {
  String keyword("MenuBar");
  String file;
  // The keyword goes in by reference as well, so an override can change both the page and the file
  // before showHelp uses them.
  helpFile(file, keyword);
  fileMenu_->showHelp(keyword, file, form_);
}

void BaseCmndPanel::aboutChosen() {
  String text;
  informationMessage(aboutText(text));
}

String& BaseCmndPanel::aboutText(String& text) {
  text = "Command Panel\n\nOpens diagrams, drawings and text files,\nand manages the files of a work directory.";
  return text;
}

int BaseCmndPanel::fileMenuHelp(Cback& cb) {
  // A copy, so that an overriding helpFile can change the keyword without touching the callback's
  // data.
  String keyword = *QOR_CAST(String, cb.callData());
  String file;
  helpFile(file, keyword);
  fileMenu_->showHelp(keyword, file, form_);
  return 0;
}

// ---- Messages

void BaseCmndPanel::errorMessage(const String& text) {
  if (fileMenu_ == nullptr) return;
  updateOutput();
  fileMenu_->errorMessage(text);
}
void BaseCmndPanel::warningMessage(const String& text) {
  if (fileMenu_ == nullptr) return;
  updateOutput();
  fileMenu_->warningMessage(text);
}
void BaseCmndPanel::informationMessage(const String& text) {
  if (fileMenu_ == nullptr) return;
  updateOutput();
  fileMenu_->informationMessage(text);
}
int BaseCmndPanel::questionMessage(const String& text, int defaultYes) {
  // With no menu to ask through, the answer is no, so a caller asking for leave to destroy
  // something does not go ahead.
  if (fileMenu_ == nullptr) return 0;
  updateOutput();
  return fileMenu_->questionMessage(text, defaultYes);
}
void BaseCmndPanel::workingMessage(const String& text) {
  if (fileMenu_ != nullptr) fileMenu_->workingMessage(text);
}
void BaseCmndPanel::endWorkingMessage() {
  if (fileMenu_ != nullptr) fileMenu_->endWorkingMessage();
}

// ---- Quitting

void BaseCmndPanel::quitPanel() {
  // An editor whose own dialog is up cannot go now: that dialog's loop runs under this call and
  // would come back into the deleted editor, and the loop left would never let the program end.
  // The dialog comes to the front instead, for the user to finish first.
  if (const HWND dialog = editorDialogUp()) {
    SetActiveWindow(dialog);
    return;
  }
  if (editorOrder_.size() != 0) {
    String question("Some editor is open\nIf you continue it will be destroyed.\n\n");
    const String unsaved = unsavedFiles();
    if (unsaved.length() != 0) question += String("Unsaved work will be lost in:\n") + unsaved + "\n";
    // A no leaves everything as it was: quitRequested is still unset and no editor has been
    // touched.
    if (!questionMessage(question + " Continue ?", 1)) return;
  }
  // A repeated quit only ends the loop. This also covers a quit arriving while closeAllEditors
  // runs below: the flag is set before that call and the order list is emptied at its start, so no
  // second question or closing begins.
  if (quitRequested) {
    exitMainLoop(0);
    return;
  }
  quitRequested = 1;
  closeAllEditors();
  exitMainLoop(0);
}

HWND BaseCmndPanel::editorDialogUp() {
  Iterator each(editorOrder_);
  while (Object* editor = each.next()) {
    // The entry is used without a test, so every editor in editorOrder_ must also be a key of
    // openEditors_.
    const HWND top = QOR_CAST(CppTopLevel, openEditors_.atKey(*editor))->getHWnd();
    // A modal dialog holds its owner disabled.
    if (IsWindowEnabled(top)) continue;
    // Goes through the top-level windows from the front of the Z order to the back, so the first
    // match is the frontmost. If a disabled editor has no matching window, the search goes on with
    // the next editor.
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
      if (GetWindow(w, GW_OWNER) == top && IsWindowVisible(w) && IsWindowEnabled(w)) return w;
  }
  return nullptr;
}

void BaseCmndPanel::closeAllEditors() {
  // Taken out of the registry first, so that nothing an editor does while it goes reaches the
  // others through it.
  OrderedCltn editors(editorOrder_);
  // This empty() clears the collection, unlike the query of that name in the standard containers.
  // The copy above keeps the editors and their order for the loop.
  editorOrder_.empty();
  String notices;
  Iterator each(editors);
  while (Object* editor = each.next()) {
    // removeKey takes the entry out and hands it over; it is deleted at the end of the round,
    // after its value, the top level, has been read.
    Assoc* entry = QOR_CAST(Assoc, openEditors_.removeKey(*editor));
    CppTopLevel* top = QOR_CAST(CppTopLevel, entry->value());
    if (editor->isMemberOf(class_GraphEditor)) {
      // A registry entry left behind would be raised by the next opening of the file.
      GraphEditor::unregisterEditor(static_cast<GraphEditor*>(editor));
      String notice;
      GraphEditor::unlockFile(static_cast<GraphEditor*>(editor), notice);
      // A blank line goes only between two notices that have text: "A", "" and "B" are joined as
      // "A", blank line, "B".
      if (notices.length() != 0 && notice.length() != 0) notices += "\n\n";
      notices += notice;
    }
    // Hidden first, so the window is off the screen before its contents are taken apart. The
    // editor then goes before the top level it was opened in.
    top->hide();
    delete editor;
    delete top;
    delete entry;
  }
  // One box for all, after the editors are gone.
  tellLocksKept(notices);
}
