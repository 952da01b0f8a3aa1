// FileMenu: the File pulldown of an editor window with the state behind it (file name, unsaved
// work, title), and the file, selection, help and message services every editor calls.
#pragma once

#include <functional>
#include <vector>

#include "kelvarin/objfiles.h"
#include "platform/win32.h"
#include "zun/object.h"
#include "zun/str.h"

extern Class class_FileMenu;
class CppGraphic;
class CppShell;
class CppWidget;
class FileSelectDialog;
class FormDialog;
class MenuBar;
class MessageDialog;
class PulldownMenu;
class Symbol;
struct PrintDialogParts;

extern const Symbol FileMenuNew;
extern const Symbol FileMenuLoad;
extern const Symbol FileMenuSave;
extern const Symbol FileMenuSaveAs;
extern const Symbol FileMenuExit;
extern const Symbol FileMenuQuit;
extern const Symbol FileMenuKill;
extern const Symbol FileMenuPrint;
extern const Symbol FileMenuHelp;

// What an editor's print dialog showed last, offered again at its next print; values below zero
// leave the dialog's control as it is.
struct PrintSettings {
  float width = 0;
  float height = 0;
  int landscape = -1;
  int color = -1;
  int fillBackground = -1;
  String device;
  int postScript = 1;
};

class FileMenu : public Object {
  QOR_CLASS_MEMBERS(FileMenu)

 public:
  // Builds the File pulldown on the bar.
  FileMenu(MenuBar* menuBar, const String& fileName, const String& defaultExtension, int withPrint);
  FileMenu(MenuBar* menuBar, int withPrint, const String& fileName, const String& defaultExtension);
  // Takes a pulldown the window built itself: no items, no handler on it.
  FileMenu(PulldownMenu* menu, const String& fileName, const String& defaultExtension,
           int hookCloseRequest);
  // The class creator and the readers: refused, a FileMenu needs its window.
  FileMenu();
  FileMenu(std::istream& in, FileMenu& where);
  FileMenu(int* fd, FileMenu& where);
  FileMenu(const FileMenu&) = delete;
  FileMenu& operator=(const FileMenu&) = delete;
  // Deletes the dialogs it made and leaves the File menu.
  ~FileMenu() override;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // --- file name, unsaved work, title ---
  String fileName() const { return fileName_; }
  void setFileName(const String& name, const String& extension);
  void setChanged(int changed);
  int isChanged() const { return changed_; }
  // Non-zero: the caller must stop.
  int askSaveWork();
  int askContinueUnsaved();
  void saveOrSaveAs(int exitAfter);
  void disableChoice(const Symbol& choice, int disable);
  void enableChoice(const Symbol& choice) { disableChoice(choice, 0); }
  void acceptDroppedFiles(int accept);
  void updateTitle();

  PulldownMenu* menu() const { return menu_; }
  CppWidget* topLevel() const { return topLevel_; }
  const String& directory() const { return directory_; }
  const String& extension() const { return extension_; }
  const String& defaultExtension() const { return defaultExtension_; }
  // True in the restricted mode ("no-file"): "Restore" instead of "New" and "Open...".
  bool restrictedMode() const;

  // --- messages ---
  int showMessage(const String& text, const String& title, int type);
  void informationMessage(const String& text);
  void errorMessage(const String& text);
  void warningMessage(const String& text);
  // 1 for OK, 0 for Cancel.
  int questionMessage(const String& text, int defaultYes = 1);
  // 1 Yes, -1 No, 0 Cancel.
  int questionCancelMessage(const String& text);
  void workingMessage(const String& text);
  void endWorkingMessage();
  // Whether a working message is up.
  bool workingMessageShown() const;
  // The working message while it lives, so that every way out of the work, an error thrown
  // through it included, puts it down: one left up refused the next one.
  class Working {
   public:
    Working(FileMenu& menu, const String& text) : menu_(menu) { menu_.workingMessage(text); }
    ~Working() { menu_.endWorkingMessage(); }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

   private:
    FileMenu& menu_;
  };
  // Nestable: only restoreCursor with the outermost token (-1) brings the cursor back.
  int setBusyCursor();
  void restoreCursor(int token);

  // --- object and text files; message is interactiveMessage to have errors shown ---
  static String interactiveMessage;
  Object* readObjectFile(const String& name, const char* className, Object* into, String& message,
                         objfiles::FilePlace* faultAt = nullptr);
  Object* readObjectString(const String& text, const char* className, Object* into, String& message);
  int saveObjectFile(const String& name, Object* object, String& message);
  int writeObjectString(String& text, Object* object, String& message);
  String readTextFile(const String& name, String& message);
  int saveTextFile(const String& name, const String& text, String& message);
  int checkFileExists(const String& name, String& message);
  int checkFileReadable(const String& name, String& message);
  int checkFileWritable(const String& name, String& message, int withBackups);
  int confirmOverwrite(const String& newName, const String& currentName, String& message);

  // --- file and directory selection ---
  int fileSelection(String& fileName, const String& title = "", const String& label = "",
                    const String& extension = "", const String& helpTopic = "");
  int directorySelection(String& directory, const String& title = "", const String& label = "",
                         const String& extension = "", const String& helpTopic = "");
  // The name of a file dropped on the window while it is being opened; null otherwise.
  static const String* droppedFile;

  // --- printing a view ---
  // The "Print Parameters" dialog. On entry a width or height of 0 stands for the size last
  // accepted, and a portrait, blackWhite or fillBackground below 0 leaves its control as it was.
  // device comes back "__HDC__" for the printer, empty for a file; a file name without extension
  // takes extension, else ".ps" or ".gif". 1 accepted (all updated), 0 cancelled (none).
  int printParameters(int& postScript, String& fileName, float& width, float& height, int& portrait,
                      int& blackWhite, int& fillBackground, String& device, const String& extension);
  // Prints what the view shows: on the printer for device "__HDC__", else into the file, as a
  // PostScript page (width and height in centimetres) or a GIF picture (in units of 10 pixels).
  // A page holds only the objects wholly in the visible part; a picture or a printed page cuts
  // those across its edge. 1 done, with message "" or, when the print leaves objects out, how
  // many and how to print them (shown as a warning when it is interactiveMessage); 0 failed, with
  // message set (and shown when it is interactiveMessage).
  int print(CppGraphic* view, int postScript, const String& fileName, int addExtension, double width, double height,
            int portrait, int blackWhite, int fillBackground, const String& device, String& message);
  FormDialog* printDialog() const { return printDialog_; }
  PrintDialogParts* printParts() const { return printParts_; }

  // --- windows held while a box or dialog of this menu asks ---
  // A box disables only the top level; its other windows (its own dialogs, and those its editor
  // names here, asked each time) take no input either until the box is answered.
  using WindowsBesideBoxes = std::function<void(std::vector<HWND>&)>;
  void holdBesideBoxes(WindowsBesideBoxes windows) { besideBoxes_ = std::move(windows); }

  // --- help ---
  // A null owner means the top level.
  void showHelp(const String& keyword, const String& helpFile, CppWidget* owner = nullptr);
  static int findHelpFile(String& name);
  static String findHelpText(const String& keyword, const String& helpFile);
  static String shellExecuteError(int code, const String& fileName);

 private:
  // Shows the file and help services' interactive messages in this FileMenu's boxes.
  class Sink : public MessageSink {
   public:
    explicit Sink(FileMenu& menu) : menu_(menu) {}
    void showError(const String& text) override;
    void showWarning(const String& text) override;
    int askQuestion(const String& text) override;

   private:
    FileMenu& menu_;
  };

  void buildMenu(MenuBar* menuBar, int withPrint);
  CppShell* shell() const;
  int fileMenuChoice(Cback& cb);
  int closeRequested(Cback& cb);
  int filesDropped(Cback& cb);
  int helpPressed(Cback& cb);
  // The windows a box or dialog of this menu holds while it is up.
  std::vector<HWND> windowsBesideBoxes() const;
  // The box of every modal message: a MessageDialog of the type under the top level.
  int runMessageBox(const String& text, const String& title, int type, int defaultYes);
  // The sink when the message is interactiveMessage itself (not an equal text), else none.
  MessageSink* sinkFor(const String& message);
  // The extension a selection uses when the caller gives none.
  String selectionExtension(const String& extension) const;
  // The dialog's filter pattern for files with ext in dir; no directory part for the current one.
  static String selectionPattern(const String& dir, const String& ext);
  void buildPrintDialog();
  // The dialog's labels and the enabled fields for the kind; printer: the file goes to the printer.
  void showPrintKind(int postScript);
  int printKindChosen(Cback& cb);
  int printColourChosen(Cback& cb);
  int printerToggled(Cback& cb);
  int printBrowse(Cback& cb);
  int printToFile(CppGraphic* view, int postScript, const String& name, double width, double height, int portrait,
                  int blackWhite, int fillBackground, String& message);
  int printOnPrinter(CppGraphic* view, const String& fileName, int fillBackground, String& message);
  String printerOutputName(const String& fileName) const;
  void prepareSelectDialog(FileSelectDialog* dialog, const String& fileName, const String& title,
                           const String& label, const String& ext);

  String directory_;
  String fileName_;
  FileSelectDialog* fileDialog_ = nullptr;  // owned, made by the first fileSelection
  MessageDialog* workingDialog_ = nullptr;  // owned, made by the first workingMessage
  FormDialog* printDialog_ = nullptr;       // owned, made by the first printParameters
  PrintDialogParts* printParts_ = nullptr;  // owned, with the print dialog
  PulldownMenu* menu_ = nullptr;            // the window's, not owned
  CppWidget* topLevel_ = nullptr;           // the window's, not owned
  String extension_;
  int changed_ = 0;
  HCURSOR savedCursor_ = reinterpret_cast<HCURSOR>(-1);  // -1: no busy cursor is on
  WindowsBesideBoxes besideBoxes_;
  String defaultExtension_;
  Sink sink_{*this};
};

// Free checks: they never show a dialog themselves.
int checkDirectoryReadable(const String& dir, String& message);
int checkDirectoryWritable(const String& dir, String& message);
