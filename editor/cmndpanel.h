// BaseCmndPanel: the command panel's window and services. A menu bar (File, Edit, Command, Help),
// a button showing the work directory, a framed picture, and a separate output window that shows
// what the program writes on the standard output and error. It opens editors by file kind, owns
// every editor it opened with its top level, and copies, moves and removes files.
//
// Where each concern lives: window, menus, layout, messages and quitting (cmndpanel.cpp); the
// editors, opening by kind, the command line and dropped files (cmndopen.cpp); the work directory
// and the file operations (cmndfiles.cpp); the output window (cmndoutput.cpp); lists of documents
// built in batch (cmndbatch.cpp).
#pragma once

#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

#include "editor/panelkind.h"
#include "platform/win32/types.h"
#include "zun/dictionary.h"
#include "zun/orderedc.h"
#include "zun/strostream.h"

extern Class class_BaseCmndPanel;

class Cback;
class CppCommand;
class CppForm;
class CppPixmap;
class CppTopLevel;
class Editor;
class FileMenu;
class FrameBox;
class GraphEditor;
class ListDialog;
class MenuBar;
class PulldownMenu;
class TextShower;

class BaseCmndPanel : public Object {
  QOR_CLASS_MEMBERS(BaseCmndPanel)
 public:
  // A command of the File, Command or Help menu: its label as the menu shows it ("&Quit | Alt+Q";
  // null for a separator) and what choosing it runs.
  struct MenuItem {
    const char* label;
    void (BaseCmndPanel::*action)();
  };
  // An Edit menu entry and the extension its file dialog proposes.
  struct EditItem {
    const char* label;
    const char* extension;
  };

  BaseCmndPanel();
  // Panels are never stored or read.
  BaseCmndPanel(std::istream& in, BaseCmndPanel& where);
  BaseCmndPanel(int* fd, BaseCmndPanel& where);
  BaseCmndPanel(const BaseCmndPanel&) = delete;
  BaseCmndPanel& operator=(const BaseCmndPanel&) = delete;
  // Gives the standard streams their buffers back and closes the output window; the panel's own
  // widgets go with the application's top level.
  ~BaseCmndPanel() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Set by the first quit; the panel's loop runs until it is set.
  static int quitRequested;

  // ---- Window
  // Redirects the standard streams, makes the output window, the menus, the work-directory
  // button and the picture, and accepts dropped files.
  virtual void buildWindow();
  virtual void setPanelTitle();
  // Attaches the widgets, sizes the form and applies "-geometry".
  virtual void layoutWindow();
  virtual void addFileItems();
  virtual void addEditItems();
  virtual void addCommandItems();
  virtual void addHelpItems();
  virtual String& helpFile(String& file, String& keyword);
  virtual void helpChosen(const String& entry);
  virtual String& aboutText(String& text);

  // ---- Opening files (cmndopen.cpp)
  // shift and ctrl: the keys held when the request came. handled becomes 1 when the name only
  // chose a work directory or started a terminal; the caller then opens no further names.
  virtual void openByKind(const String& name, int& handled, int shift, int ctrl);
  // Every name left on the command line, in order.
  virtual void openArguments();
  // Opens the entry's kind of editor on the file ("" for a new one).
  virtual void openByChoice(const String& entry, const String& fileName, const String& extension);
  // The editor already open on the diagram file is raised instead of opening a second one.
  GraphEditor* openDiagramEditor(Class* semanticClass, const String& fileName, int hidden);
  void openTextEditor(const String& fileName);
  // Opens an editor of the kind in a new top level and registers it; null when the kind has no maker.
  Object* openEditorOfKind(const PanelEditorKind& kind, const String& fileName);
  void registerOpenEditor(Object* editor, CppTopLevel* top);
  // Deletes the registry entry, the editor and its top level, in that order.
  void forgetOpenEditor(Object* editor, CppTopLevel* top);
  void closeEditor(Object* editor);
  // Says where the user looks which diagrams stay marked as edited (see unregisterEditedFile).
  void tellLocksKept(const String& notices);
  void setTextEditorKind(const PanelEditorKind& kind) { textKind_ = kind; }

  // ---- Tools; the base panel has no launcher and refuses them
  virtual void make(const String& makefile);
  virtual void runUserProgram(const String& commandLine, int traceOff);
  // Runs the program file itself (a ".exe" opened by kind): its name is handed on whole, whatever
  // it holds, never read as a command line.
  virtual void runUserFile(const String& program, int traceOff);
  virtual void openTerminal(const String& directory);

  // ---- Documents built in batch (cmndbatch.cpp)
  // Offers the build kinds for the list in a dialog; every OK builds the whole list again, Cancel
  // closes the dialog. The panel's window is disabled meanwhile.
  virtual void startBatch(const String& listFile);
  virtual void showBuildKinds(const String& title);
  // "Document" and "PostScript"; rows left 0 shows them all.
  virtual void buildKinds(OrderedCltn& kinds, int& visibleRows);
  // A ".bdc" list hands each of its names to buildOne; any other file is built itself.
  virtual void buildList(const String& file, int kindIndex, const String& kindText);
  // Building one document is a derived panel's: the base refuses (DRVDCLASSRSP).
  virtual void buildOne(const String& file, int kindIndex, const String& kindText);
  ListDialog* buildKindDialog() const { return buildKindDialog_; }

  // ---- Work directory and files (cmndfiles.cpp)
  // Shows the current directory on the button, as much of it as the button's width has room for.
  void updateWorkDirectory();
  void chooseWorkDirectory();
  // "" when done, else the message (shown unless quiet).
  String changeWorkDirectory(const String& dir, int retryParent, int quiet);
  // 1 when the user chose a file; 0 also while another of the panel's dialogs is up.
  int selectFile(const String& title, const String& label, String& fileName, const String& extension);
  void copyFileChosen();
  void moveFileChosen();
  void removeFileChosen();

  // ---- Quitting
  // Asks when editors are open (naming those with unsaved work), closes them all and ends the loop.
  void quitPanel();

  // ---- Messages, through the File menu; nothing (the answer no) before the window is built.
  void errorMessage(const String& text);
  void warningMessage(const String& text);
  void informationMessage(const String& text);
  int questionMessage(const String& text, int defaultYes);
  void workingMessage(const String& text);
  void endWorkingMessage();

  // ---- Output window (cmndoutput.cpp)
  // Shows the output window, also after the user closed it.
  void showOutput();
  // Starts the command line without waiting; what the program writes on its standard output and
  // error comes into the output window as it comes, and its end with its exit status. 0 when it
  // started, else the system's error code.
  int startShowingOutput(const String& commandLine);
  // The same for a program and its arguments, each handed on as it is, never split.
  int startShowingOutput(const std::vector<std::string>& arguments);

  // ---- Menu commands not named above
  void makeHere();
  void terminalHere();
  virtual void runProgram();
  void batchProcessing();
  void contentsChosen();
  void aboutChosen();

  CppForm* form() const { return form_; }
  MenuBar* menuBar() const { return menuBar_; }
  PulldownMenu* fileMenuPulldown() const { return dirMenu_; }
  PulldownMenu* editMenu() const { return editMenu_; }
  PulldownMenu* commandMenu() const { return commandMenu_; }
  PulldownMenu* helpMenu() const { return helpMenu_; }
  FileMenu* fileMenu() const { return fileMenu_; }
  CppCommand* dirLabel() const { return dirLabel_; }
  // The output window, built at its first use: a start without output never pays for it.
  TextShower* outputWindow();
  CppTopLevel* outputTop();
  // The registry: each editor opened from the panel to its top level.
  const IdentDict& openEditors() const { return openEditors_; }
  // The same editors in the order they were opened.
  const OrderedCltn& editorsInOrder() const { return editorOrder_; }

 protected:
  // The Edit menu's entries; the base panel has only the text editor's.
  virtual const EditItem* editItems(int& count) const;
  // The file names of the open editors with unsaved work, one a line, in the order of opening.
  virtual String unsavedFiles();
  // The drawing editors' kind; the base panel opens none.
  virtual const PanelEditorKind* drawingKind() const { return nullptr; }

  PanelEditorKind textKind_;

 private:
  void addItems(PulldownMenu* menu, const MenuItem* items, int count);
  // The item of the table whose label the menu reports as chosen; null when none.
  const MenuItem* chosenItem(PulldownMenu* menu, const MenuItem* items, int count);
  void runMenu(PulldownMenu* menu, const MenuItem* items, int count);
  void closeAllEditors();
  // Shortens the work directory to the button's width, keeping its beginning and its end.
  void fitWorkDirectoryLabel();
  // The dialog one of the editors has up (its window then waits, disabled), or null.
  HWND editorDialogUp();
  // The kind whose editors the object is, for its close reason and its unsaved work; null for
  // diagram editors.
  const PanelEditorKind* kindOf(Object* editor) const;

  // Callback handlers.
  int fileMenuPressed(Cback& cb);
  int editMenuPressed(Cback& cb);
  int commandMenuPressed(Cback& cb);
  int helpMenuPressed(Cback& cb);
  int fileMenuKill(Cback& cb);
  int fileMenuHelp(Cback& cb);
  int dirLabelPressed(Cback& cb);
  int dirLabelResized(Cback& cb);
  int editorClosed(Cback& cb);
  int filesDropped(Cback& cb);
  int outputFlushed(Cback& cb);
  int outputPending(Cback& cb);
  int outputClosed(Cback& cb);
  int toolsPending(Cback& cb);
  int buildListAnswered(Cback& cb);
  // The build-kind dialog's Help: the page on lists of documents.
  int buildListHelp(Cback& cb);
  // Takes the build-kind dialog's buttons from buildListAnswered.
  void disconnectBatch();

  // The output window (cmndoutput.cpp).
  void redirectStreams();
  void buildOutputWindow();
  void restoreStreams();
  // Shows the text written so far now instead of at the armed update: a message box shown next
  // then lies above the output window, which would otherwise come up over it and take its keys.
  void updateOutput();
  // Keeps the text for the next update of the output window and arms that update.
  void appendOutput(const std::string& text);
  // Moves what the started tools wrote into the output window and says which have ended.
  // Watches a started tool's output; answers startShowingOutput's result.
  int watchTool(HANDLE program, UINT result, const std::string& commandLine);
  void readTools();
  void forgetTools();

  CppForm* form_ = nullptr;
  MenuBar* menuBar_ = nullptr;
  PulldownMenu* commandMenu_ = nullptr;
  PulldownMenu* editMenu_ = nullptr;
  CppCommand* dirLabel_ = nullptr;
  String workDirectory_;  // as the button shows it when there is room, HOME shortened
  ListDialog* buildKindDialog_ = nullptr;  // made at the first batch run, a child of the form
  String batchList_;                       // the list the build-kind dialog runs
  // Owns its entries (Assocs); the panel owns each key (the editor) and value (its top level).
  IdentDict openEditors_{16};
  // The same editors, not owned, in the order of opening: quitting and its question go in this order.
  OrderedCltn editorOrder_{16};
  FileMenu* fileMenu_ = nullptr;  // owned
  PulldownMenu* dirMenu_ = nullptr;
  CppPixmap* panelBitmap_ = nullptr;
  int dialogBusy_ = 0;
  FrameBox* frameBox_ = nullptr;
  StringOstream outputStream_{1024};
  TextShower* outputWindow_ = nullptr;  // owned, with outputTop_
  CppTopLevel* outputTop_ = nullptr;    // owned
  std::streambuf* savedCout_ = nullptr;
  std::streambuf* savedCerr_ = nullptr;
  PulldownMenu* helpMenu_ = nullptr;
  // Text written since the output window was last updated: the newest lines only, as many as the
  // window keeps.
  std::string pendingOutput_;
  int pendingLines_ = 0;
  int outputTimer_ = 0;  // the armed update of the output window, 0 when none
  // Tools started with their output shown: the program's handle (owned) and its command line.
  struct StartedTool {
    HANDLE program;
    std::string commandLine;
    bool midLine;  // its output so far ends inside a line
  };
  std::vector<StartedTool> tools_;
  int toolTimer_ = 0;  // the next reading of the tools' output, 0 when none runs
  bool streamsRedirected_ = false;
};
