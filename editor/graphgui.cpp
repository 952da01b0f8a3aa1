// GraphEdtGui: construction and layout of the window, the File choices guarded by the edit lock,
// loading, saving and printing, and the services the editor calls.
#include "editor/graphgui.h"
#include "editor/runningcmd.h"

#include <memory>
#include <optional>

#include "editor/editlock.h"
#include "kelvarin/buttmenu.h"
#include "kelvarin/buttonbo.h"
#include "kelvarin/command.h"
#include "kelvarin/dialog.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/formdial.h"
#include "kelvarin/framebox.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "kelvarin/pixmap.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/zoommenu.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/float.h"
#include "zun/fileutil.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/symbol.h"

QOR_DEFINE_CLASS(GraphEdtGui, Object, 1, QOR_READERS(GraphEdtGui), nullptr)

const Symbol GraphEdtGuiNew("GraphEdtGuiNew");
const Symbol GraphEdtGuiLoad("GraphEdtGuiLoad");
const Symbol GraphEdtGuiSave("GraphEdtGuiSave");
const Symbol GraphEdtGuiQuit("GraphEdtGuiQuit");
const Symbol GraphEdtGuiPrint("GraphEdtGuiPrint");
const Symbol GraphEdtGuiEdit("GraphEdtGuiEdit");
const Symbol GraphEdtGuiOpti("GraphEdtGuiOpti");
const Symbol GraphEdtGuiCmnd("GraphEdtGuiCmnd");
const Symbol GraphEdtGuiIcon("GraphEdtGuiIcon");
const Symbol GraphEdtGuiLink("GraphEdtGuiLink");
const Symbol GraphEdtGuiMenu("GraphEdtGuiMenu");
const Symbol GraphEdtGuiStatusMenu("GraphEdtGuiStatusMenu");
const Symbol GraphEdtGuiTransfMenu("GraphEdtGuiTransfMenu");
const Symbol GraphEdtGuiLinksMenu("GraphEdtGuiLinksMenu");
const Symbol GraphEdtGuiResize("GraphEdtGuiResize");
const Symbol GraphEdtGuiHelp("GraphEdtGuiHelp");

namespace {

// Goes to the file menu in place of a default extension when the diagram is kept in the contents
// text.
const char kRestricted[] = "no-file";
const char kCriticalQuestion[] = "The editor is in a critical action\n\n  Want reset this status ?";
constexpr int kMargin = 4;
// Height kept free under the drawing panel for the picture and the status box. With kMargin above
// and below the box, 36 - 4 - 4 leaves 28 for the box itself.
constexpr int kBottomStrip = 36;
constexpr int kFormHeight = 500;

// The name sits in a function-local static, so it is constructed on first use and setIconFile
// works even during the static initialization of another source file.
String& iconFile() {
  static String name("editor.ico");
  return name;
}

// Compares absolute paths, so a relative and a full spelling of one file match. An empty name
// matches nothing, not even another empty name; callers then treat the two as different files and
// handle the lock of each.
bool sameFile(const String& a, const String& b) {
  return a.length() != 0 && b.length() != 0 && absolutePath(a).isEqual(absolutePath(b));
}

}  // namespace

// Read once, in buildEditable, so windows already built keep their picture and read-only windows
// show none.
void GraphEdtGui::setIconFile(const String& fileName) { iconFile() = fileName; }

// The order of construction matters: the menu bar comes before the file menu placed in it, and the
// drawing panel before buildViewMenu, which hands the panel to the zoom menu. The file menu also
// holds the file name and the changed flag and shows the message boxes, so most other methods need
// it.
GraphEdtGui::GraphEdtGui(CppWidget* parent, const String& fileName, const char* extension, int readOnly,
                         int fromFile, const String& contents)
    : readOnly_(readOnly), fromFile_(fromFile), contents_(contents) {
  QOR_ASSERT_TEXT(parent != 0, "parent != 0");
  form_ = QOR_CAST(CppForm, parent);
  menuBar_ = new MenuBar(form_, "MenuBar", 1);
  fileMenu_ = new FileMenu(menuBar_, fileName, String(fromFile_ ? extension : kRestricted), 1);
  // Dropped files are accepted only where Open may replace the diagram; the destructor tests the
  // same condition to switch this off again.
  if (fromFile_ && !readOnly_) fileMenu_->acceptDroppedFiles(1);
  addCallbackOn(fileMenu_, AnyCback, &GraphEdtGui::onFileMenu, nil);
  if (readOnly_) {
    fileMenu_->disableChoice(FileMenuLoad, 1);
    fileMenu_->disableChoice(FileMenuSave, 1);
    fileMenu_->disableChoice(FileMenuExit, 1);
    // New and Save As are disabled here only for a diagram in a file. For the other kind,
    // onFileMenu asserts that these two choices do not arrive.
    if (fromFile_) {
      fileMenu_->disableChoice(FileMenuNew, 1);
      fileMenu_->disableChoice(FileMenuSaveAs, 1);
    }
  }
  addCallbackOn(menuBar_, HelpButtonPressed, &GraphEdtGui::onHelp, nil);
  menuBar_->addHelpItem();

  drawPanel_ = new CppGraphic(form_, "DrawPanel", 15, 1, 0);
  addCallbackOn(drawPanel_->commandButton(), CommandPress, &GraphEdtGui::onPanelCommand, nil);
  drawPanel_->afterSetup();
  if (readOnly_) {
    buildViewMenu();
    buildReadOnly();
  } else {
    buildEditable();
  }
  form_->setHeight(kFormHeight);
}

// Needs drawPanel_ to exist already, since the zoom menu is bound to it.
void GraphEdtGui::buildViewMenu() {
  viewMenu_ = new PulldownMenu(menuBar_, "ShowMenu", String());
  menuBar_->addPulldown(viewMenu_, String("View"));
  zoomMenu_ = new ZoomMenu(viewMenu_, drawPanel_);
  addCallbackOn(zoomMenu_, Zoomed, &GraphEdtGui::onZoomed, nil);
}

void GraphEdtGui::buildEditable() {
  buildEditMenus();
  edtBox_ = new ButtonBox(form_, "EdtBox", 1);
  edtBox_->setOrientation(1);
  form_->setResizable(edtBox_, 0);
  pixmap_ = new CppPixmap(form_, "EditorBitmap", 1);
  pixmap_->setPixmap(iconFile());
  bottomBox_ = new FrameBox(form_, "BottomBox", 1);
  form_->setResizable(bottomBox_, 0);
  bottomBox_->setShadowIn();
  statusLabel_ = new CppLabel(bottomBox_, "Label", 1);
  statusLabel_->setLabel(String());

  // From top to bottom: menu bar, tool row, drawing panel, then the picture and the status box
  // side by side. The panel ends kBottomStrip above the form's lower edge, and the tool row and
  // status box were set not resizable, so a change of the window's height goes to the panel.
  form_->attachVert(form_, menuBar_, kMargin);
  form_->attachVert(menuBar_, edtBox_, 0);
  form_->attachVert(edtBox_, drawPanel_, 0);
  form_->attachVert(drawPanel_, pixmap_, 2);
  form_->attachVert(drawPanel_, bottomBox_, kMargin);
  form_->attachVert(drawPanel_, form_, kBottomStrip);
  form_->attachVert(bottomBox_, form_, kMargin);
  form_->attachHoriz(form_, menuBar_, kMargin);
  form_->attachHoriz(menuBar_, form_, kMargin);
  form_->attachHoriz(form_, edtBox_, kMargin);
  form_->attachHoriz(edtBox_, form_, kMargin);
  form_->attachHoriz(form_, drawPanel_, kMargin);
  form_->attachHoriz(drawPanel_, form_, kMargin);
  form_->attachHoriz(form_, pixmap_, kMargin);
  form_->attachHoriz(pixmap_, bottomBox_, kMargin);
  form_->attachHoriz(bottomBox_, form_, kMargin);
  // The letter tells what onPanelCommand does on a press: "R" redraws an editable window, while
  // buildReadOnly's "Q" asks to quit.
  drawPanel_->commandButton()->setLabel(String("R"));
}

// Only the menu bar and the panel are laid out, so the tool row, picture and status widgets stay
// null; setStatus and statusText test for that.
void GraphEdtGui::buildReadOnly() {
  form_->attachHoriz(form_, menuBar_, kMargin);
  form_->attachHoriz(menuBar_, form_, kMargin);
  form_->attachHoriz(form_, drawPanel_, kMargin);
  form_->attachHoriz(drawPanel_, form_, kMargin);
  form_->attachVert(form_, menuBar_, kMargin);
  form_->attachVert(menuBar_, drawPanel_, kMargin);
  form_->attachVert(drawPanel_, form_, kMargin);
  drawPanel_->commandButton()->setLabel(String("Q"));
}

// Exists for the class creator only. A window cannot work without its form, so the assertion
// always fails.
GraphEdtGui::GraphEdtGui() { QOR_ASSERT_TEXT(false, "parent != 0"); }
GraphEdtGui::GraphEdtGui(std::istream& in, GraphEdtGui& where) : Object(in, where) { illegalStreamConstructor(); }
GraphEdtGui::GraphEdtGui(int* fd, GraphEdtGui& where) : Object(fd, where) { illegalBinaryConstructor(); }
void GraphEdtGui::storer(std::ostream&) const { illegalStreamStorer(); }
void GraphEdtGui::storer(int*) const { illegalBinaryStorer(); }

// The dialog, popups, menu buttons and file menu are deleted explicitly, not left to their
// parents. The palette's drawings must go before the dialog, because the list that holds them
// belongs to the palette's view.
GraphEdtGui::~GraphEdtGui() {
  if (iconDialog_ != nullptr && validObject(iconDialog_)) {
    if (paletteIcons_ != nullptr) paletteIcons_->deleteContents();
    delete iconDialog_;
  }
  deleteWidget(selectionPopup_);
  deleteWidget(iconPopup_);
  deleteWidget(commandMenu_);
  deleteWidget(linkMenu_);
  deleteWidget(iconMenu_);
  if (fileMenu_ != nullptr && fromFile_ && !readOnly_) fileMenu_->acceptDroppedFiles(0);
  delete fileMenu_;
  delete zoomMenu_;
  delete printSettings_;
  // The dialog's widgets go with the form; its values are the window's.
  for (int i = 0; i < static_cast<int>(resizeParts_.size()); ++i) {
    Object* part = resizeParts_.atIndex(i);
    // The other entries are widgets owned by the form; deleting them here as well would destroy
    // them twice.
    if (part->isMemberOf(class_Float)) delete part;
  }
}

// Null has two causes: no command was ever set, or the one set reports no refusal at the moment. A
// command that is merely registered therefore does not count as running.
const char* GraphEdtGui::runningRefusal() const {
  return runningCommand_ != nullptr ? runningCommand_->runningRefusal() : nullptr;
}

void GraphEdtGui::refuseDuringCritical(const char* fallback) {
  const char* refusal = runningRefusal();
  error(String(refusal != nullptr ? refusal : fallback));
}

String GraphEdtGui::fileName() const { return fileMenu_->fileName(); }
// Changes the name only. Locks are not touched, so code that moves to another file must pair this
// with enterLock and leaveLock.
void GraphEdtGui::setFileName(const String& name) { fileMenu_->setFileName(name, String()); }
void GraphEdtGui::setChanged(int changed) { fileMenu_->setChanged(changed); }
int GraphEdtGui::isChanged() const { return fileMenu_->isChanged(); }

// The checks run from unsaved work through the critical action to open children, and the first
// that fails answers 0. An answer of 1 from askContinueUnsaved means stay. During a critical
// action the user gets an error and no choice; with child editors open, a yes is enough.
int GraphEdtGui::canLeave(int askUnsaved) {
  if (askUnsaved && fileMenu_->askContinueUnsaved() == 1) return 0;
  if (criticalAction_) {
    error(String("The editor is in a critical action\n\n  Conclude it."));
    return 0;
  }
  if (childCount_ == 0) return 1;
  return question(String("Some child editor opened\n\nContinue ?"), 1) == 1;
}

void GraphEdtGui::setStatus(const String& text) {
  if (statusLabel_ != nullptr) statusLabel_->setLabel(text);
}

String GraphEdtGui::statusText() const { return statusLabel_ != nullptr ? statusLabel_->getLabel() : String(); }

void GraphEdtGui::information(const String& text) { fileMenu_->informationMessage(text); }
void GraphEdtGui::warning(const String& text) { fileMenu_->warningMessage(text); }
void GraphEdtGui::error(const String& text) { fileMenu_->errorMessage(text); }
int GraphEdtGui::question(const String& text, int defaultYes) { return fileMenu_->questionMessage(text, defaultYes); }
void GraphEdtGui::workingMessage(const String& text) { fileMenu_->workingMessage(text); }
void GraphEdtGui::endWorkingMessage() { fileMenu_->endWorkingMessage(); }
void GraphEdtGui::showHelp(const String& keyword, const String& helpFile, CppWidget* owner) {
  fileMenu_->showHelp(keyword, helpFile, owner);
}
void GraphEdtGui::redraw() { drawPanel_->redraw(); }
void GraphEdtGui::invalidate() { drawPanel_->redrawNoErase(1, nullptr); }

// A choice without a real base name, such as a path ending in a separator, gives the empty string.
// Otherwise the default extension is applied first and the path made absolute after, so that lock,
// checks and reading all see one spelling.
String GraphEdtGui::diagramFileOf(const String& chosen) const {
  if (removeExtension(baseName(chosen)).length() == 0) return String();
  const String& extension = fileMenu_->defaultExtension();
  return absolutePath(extension.length() != 0 ? changeExtension(extension, chosen) : chosen);
}

// Registration may need the user's consent, which it asks through the lambda with No as the
// default. A refusal text means no lock was taken; a notice comes with a lock that was, and is
// shown as a warning.
int GraphEdtGui::enterLock(const String& name) {
  String notice;
  const String refusal =
      registerEditedFile(name, notice, [this](const String& asked) { return question(asked, 0) == 1; });
  if (refusal.length() != 0) {
    error(refusal);
    return 0;
  }
  if (notice.length() != 0) warning(notice);
  return 1;
}

void GraphEdtGui::leaveLock(const String& name) {
  String notice;
  unregisterEditedFile(name, notice);
  if (notice.length() != 0) warning(notice);
}

void GraphEdtGui::releaseLockAndForgetName() {
  // The lock must be left first: it is found through the current name, which the next line clears.
  leaveLock(fileName());
  fileMenu_->setFileName(String(), String());
}

int GraphEdtGui::fileWritable(const String& name) {
  return fileMenu_->checkFileWritable(name, FileMenu::interactiveMessage, 1);
}

// The handler gets an Assoc of the array and a pointer to the message, and refuses by writing a
// text into it. An untouched, empty message means accepted. The message lives on the stack, so the
// handler must not keep the pointer.
int GraphEdtGui::offerDiagram(Object* array) {
  String message;
  Assoc offer(array, &message);
  notifyCallbacks(GraphEdtGuiLoad, &offer);
  if (message.length() == 0) return 1;
  error(message);
  return 0;
}

void GraphEdtGui::loadFile(int quiet) {
  // The first load has no diagram to keep: a refused file gives up its name and lock, so that a
  // later Save cannot write over the file that was refused.
  if (!readDiagram(quiet) && !diagramShown_) {
    if (fromFile_) releaseLockAndForgetName();
    notifyCallbacks(GraphEdtGuiNew, nil);
  }
  diagramShown_ = 1;
}

// Answers 0 only when the handler refused the array. A missing, unreadable or empty source answers
// 1, because "GraphEdtGuiNew" has then already replaced the old diagram and there is nothing to
// put back.
int GraphEdtGui::readDiagram(int quiet) {
  const String name = fileName();
  if (!fromFile_) {
    if (contents_.length() == 0) {
      notifyCallbacks(GraphEdtGuiNew, nil);
      return 1;
    }
    // The lambda limits the life of the working message to the read, so it has ended before the
    // handler is offered the array.
    Object* array = [&] {
      std::optional<FileMenu::Working> working;
      if (!quiet) working.emplace(*fileMenu_, String("Opening ") + baseName(name));
      return fileMenu_->readObjectString(contents_, "ArrayOb", nil, FileMenu::interactiveMessage);
    }();
    if (array == nullptr || array == nil) {
      notifyCallbacks(GraphEdtGuiNew, nil);
      return 1;
    }
    return offerDiagram(array);
  }
  setChanged(0);
  if (baseName(name).length() == 0) {
    notifyCallbacks(GraphEdtGuiNew, nil);
    return 1;
  }
  String message;
  // A missing file keeps its name and lock, unlike an unreadable one below: the user starts with a
  // new diagram, and a later Save can create the file under that name.
  if (!fileMenu_->checkFileExists(name, message)) {
    if (!quiet) error(message);
    notifyCallbacks(GraphEdtGuiNew, nil);
    return 1;
  }
  if (!fileMenu_->checkFileReadable(name, FileMenu::interactiveMessage)) {
    releaseLockAndForgetName();
    notifyCallbacks(GraphEdtGuiNew, nil);
    return 1;
  }
  // A file that cannot be written may still be opened, so the check collects its text and shows it
  // as a warning instead of stopping the load.
  if (!quiet) {
    message = String();
    if (!fileMenu_->checkFileWritable(name, message, 1)) warning(message);
  }
  Object* array = [&] {
    std::optional<FileMenu::Working> working;
    if (!quiet) working.emplace(*fileMenu_, String("Opening file ") + baseName(name));
    return fileMenu_->readObjectFile(name, "ArrayOb", nil, FileMenu::interactiveMessage);
  }();
  if (array == nullptr || array == nil) {
    // The file exists but gave no diagram. Without its name and lock, a later Save cannot
    // overwrite it with the new diagram.
    releaseLockAndForgetName();
    notifyCallbacks(GraphEdtGuiNew, nil);
    return 1;
  }
  return offerDiagram(array);
}

// The new lock is taken before the old one is given up, so a failure never leaves the open diagram
// unlocked. With y open and x chosen: x is locked, named and read; on success y is unlocked, on
// refusal x is unlocked and the name goes back to y. Reopening the same file changes no lock.
int GraphEdtGui::openFile(const String& chosen) {
  const String name = diagramFileOf(chosen);
  const String previous = fileName();
  const bool other = !sameFile(name, previous);
  if (other && !enterLock(name)) return 0;
  // Must precede readDiagram, which takes the file to read from the current name.
  fileMenu_->setFileName(name, String());
  if (readDiagram(0)) {
    if (other) leaveLock(previous);
    return 1;
  }
  // A refused diagram leaves the one still open with its name and lock.
  if (other) {
    leaveLock(name);
    fileMenu_->setFileName(previous, String());
  }
  return 0;
}

int GraphEdtGui::saveFile(Object* diagram) {
  const FileMenu::Working working(*fileMenu_, String("Saving file ") + baseName(fileName()));
  const int ok = fromFile_ ? fileMenu_->saveObjectFile(fileName(), diagram, FileMenu::interactiveMessage)
                           : fileMenu_->writeObjectString(contents_, diagram, FileMenu::interactiveMessage);
  // A failed write marks the diagram as changed, even if it was not before, so that Exit does not
  // go on to quit.
  setChanged(ok ? 0 : 1);
  return ok;
}

void GraphEdtGui::print(String& baseName) {
  if (printSettings_ == nullptr) printSettings_ = new GraphPrintSettings;
  GraphPrintSettings& s = *printSettings_;
  if (!fileMenu_->printParameters(s.postScript, baseName, s.width, s.height, s.landscape, s.color, s.fillBackground,
                                  s.device, String()))
    return;
  // For any other device the guard below holds a null view, and neither its constructor nor its
  // destructor does anything.
  const bool printer = s.device.isEqual(String("__HDC__"));
  // Printing mode only for the print itself, also when the print throws.
  struct PrintingMode {
    DrawArea* view;
    PrintingMode(DrawArea* v, bool on) : view(on ? v : nullptr) {
      if (view != nullptr) view->setPrinting(1);
    }
    ~PrintingMode() {
      if (view != nullptr) view->setPrinting(0);
    }
  } mode(drawPanel_->view(), printer);
  fileMenu_->print(drawPanel_, s.postScript, baseName, 0, s.width, s.height, s.landscape, s.color,
                   s.fillBackground, s.device, FileMenu::interactiveMessage);
}

// Leaves the settings of the print dialog alone. Width and height fall back separately: 0 and 15
// give a page of 21.0 by 15.
int GraphEdtGui::printToFile(String& message, int postScript, const String& fileName, double width, double height,
                             int landscape) {
  // The parameter hides the method of the same name, hence the explicit this.
  const String name = fileName.length() != 0 ? fileName : removeExtension(this->fileName());
  return fileMenu_->print(drawPanel_, postScript, name, 1, width > 0 ? width : 21.0, height > 0 ? height : 29.7,
                          landscape, 0, 0, String(), message);
}

bool GraphEdtGui::endRunningToLeave(const Symbol& reason) {
  // No command is running, so a yes merely clears the flag. The choice is dropped either way, and
  // the user has to make it again.
  if (runningRefusal() == nullptr) {
    if (question(String(kCriticalQuestion), 1) == 1) criticalAction_ = 0;
    return false;
  }
  // A running command ends only on the user's yes. Quit and the close box asked to leave, and the
  // yes to ending the run was their answer too; any other choice waits until the run has ended.
  if (question(String(runningCommand_->runningEndQuestion()), 0) != 1) return false;
  runningCommand_->endRunning();
  // This path does not clear the flag itself, so it is tested again: Quit goes on only if ending
  // the run also ended the critical action.
  return (reason == FileMenuQuit || reason == FileMenuKill) && !criticalAction_;
}

// Every File choice, Help included, first passes the critical action check. Each branch then does
// its own checks and fires the window's callback last. canLeave is called with 0, so the unsaved
// question is not asked from here.
int GraphEdtGui::onFileMenu(Cback& cb) {
  const Symbol& reason = cb.reason();
  if (criticalAction_ && !endRunningToLeave(reason)) return 0;
  QOR_ASSERT_TEXT(fileMenu_ == cb.owner(), "fileMenu == cb.owner()");
  if (reason == FileMenuHelp) {
    notifyCallbacks(GraphEdtGuiHelp, cb.callData());
  } else if (reason == FileMenuNew) {
    QOR_ASSERT_TEXT(fromFile_, "from_file");
    if (!canLeave(0)) return 0;
    // Comes before the callback, so the handler starts the new diagram without a name, and the old
    // file is free for other editors.
    releaseLockAndForgetName();
    notifyCallbacks(GraphEdtGuiNew, nil);
  } else if (reason == FileMenuLoad) {
    if (!canLeave(0)) return 0;
    if (fromFile_) {
      String name = fileName();
      if (!fileMenu_->fileSelection(name, String("Open File Selection"), String("File name to Open"), String(),
                                    String("Open File Selection")))
        return 0;
      // The result is not needed: openFile has shown any error and restored the state itself.
      openFile(name);
    } else {
      loadFile(0);
    }
  } else if (reason == FileMenuSave) {
    // Checked before the callback, so the handler is not asked to save into a file that cannot be
    // written. A diagram in the contents text has no file to check.
    if (fromFile_ && !fileWritable(fileName())) return 0;
    Integer saved(0);
    notifyCallbacks(GraphEdtGuiSave, &saved);
  } else if (reason == FileMenuSaveAs) {
    QOR_ASSERT_TEXT(fromFile_, "from_file");
    String chosen = fileName();
    if (!fileMenu_->fileSelection(chosen, String("Save File Selection"), String("File name to Save"), String(),
                                  String("Save File Selection")))
      return 0;
    const String name = diagramFileOf(chosen);
    if (!fileWritable(name)) return 0;
    // A file another editor holds is refused before the overwrite question, which would be asked
    // for nothing; declining the question gives the new lock back.
    const String previous = fileName();
    const bool other = !sameFile(name, previous);
    if (other && !enterLock(name)) return 0;
    if (!fileMenu_->confirmOverwrite(name, previous, FileMenu::interactiveMessage)) {
      if (other) leaveLock(name);
      return 0;
    }
    // From here the window belongs to the new file. The name must be set before the save is fired,
    // because saveFile writes to the current name.
    if (other) leaveLock(previous);
    fileMenu_->setFileName(name, String());
    Integer saved(0);
    notifyCallbacks(GraphEdtGuiSave, &saved);
  } else if (reason == FileMenuExit) {
    if (!canLeave(0)) return 0;
    if (fromFile_ && !fileWritable(fileName())) return 0;
    Integer saved(0);
    notifyCallbacks(GraphEdtGuiSave, &saved);
    // Quits only when the handler has set saved to 1 and the changed flag is off. A handler that
    // declines or fails leaves the window open with its diagram.
    if (!fileMenu_->isChanged() && saved.value() == 1) notifyCallbacks(GraphEdtGuiQuit, nil);
  } else if (reason == FileMenuQuit || reason == FileMenuKill) {
    if (canLeave(0)) notifyCallbacks(GraphEdtGuiQuit, nil);
  } else if (reason == FileMenuPrint) {
    notifyCallbacks(GraphEdtGuiPrint, nil);
  }
  return 0;
}

int GraphEdtGui::onHelp(Cback&) {
  String topic("MenuBar");
  notifyCallbacks(GraphEdtGuiHelp, &topic);
  return 0;
}

// The read-only button leaves by a path that does not go through onFileMenu, so it asks canLeave
// for the unsaved check too, and a critical action is refused there.
int GraphEdtGui::onPanelCommand(Cback&) {
  if (!readOnly_) {
    drawPanel_->redraw();
  } else if (canLeave(1)) {
    notifyCallbacks(GraphEdtGuiQuit, nil);
  }
  return 0;
}

// Passes the zoom menu's event on as the window's own, so a listener needs to attach only to the
// window.
int GraphEdtGui::onZoomed(Cback&) {
  notifyCallbacks(Zoomed, nil);
  return 0;
}
