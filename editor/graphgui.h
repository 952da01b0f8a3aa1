// GraphEdtGui: the window of one diagram editor. It keeps no diagram: every user action becomes a
// named callback fired on the window for the editor that owns it, and the editor calls back for
// everything that touches the screen or the file system. Its File choices are guarded by the edit
// lock of the diagram's directory and by the editor's critical action.
#pragma once

#include <iosfwd>

#include "zun/class.h"
#include "zun/object.h"
#include "zun/orderedc.h"
#include "zun/str.h"

extern Class class_GraphEdtGui;

class Assoc;
class ButtonBox;
class ButtonMenu;
class Cback;
class CppCommand;
class CppForm;
class CppGraphic;
class CppLabel;
class CppPixmap;
class CppScrollbar;
class CppWidget;
class FileMenu;
class Float;
class FormDialog;
class FrameBox;
class GraphicEventData;
class LineText;
class MenuBar;
class PopupMenu;
class PulldownMenu;
class RunningCommand;
class Symbol;
class ZoomMenu;

// The window's callbacks, fired on itself.
extern const Symbol GraphEdtGuiNew;
extern const Symbol GraphEdtGuiLoad;
extern const Symbol GraphEdtGuiSave;
extern const Symbol GraphEdtGuiQuit;
extern const Symbol GraphEdtGuiPrint;
extern const Symbol GraphEdtGuiEdit;
extern const Symbol GraphEdtGuiOpti;
extern const Symbol GraphEdtGuiCmnd;
extern const Symbol GraphEdtGuiIcon;
extern const Symbol GraphEdtGuiLink;
extern const Symbol GraphEdtGuiMenu;
extern const Symbol GraphEdtGuiStatusMenu;
extern const Symbol GraphEdtGuiTransfMenu;
extern const Symbol GraphEdtGuiLinksMenu;
extern const Symbol GraphEdtGuiResize;
extern const Symbol GraphEdtGuiHelp;

struct PrintSettings;
using GraphPrintSettings = PrintSettings;

// The key translation of a Command entry's accelerator text: "Alt+A" gives "Meta<Key>A", "Ctrl+X"
// "Ctrl<Key>X", any other text "<Key>" and the text in upper case.
String commandKeyTranslation(const String& accelText);

class GraphEdtGui : public Object {
  QOR_CLASS_MEMBERS(GraphEdtGui)
 public:
  // parent: the editor's form. extension: the diagram kind's default extension, used when the
  // diagram lives in a file; contents: the stored diagram when it does not.
  GraphEdtGui(CppWidget* parent, const String& fileName, const char* extension, int readOnly, int fromFile,
              const String& contents);
  // The class creator (a window without a parent, refused) and the readers (refused).
  GraphEdtGui();
  GraphEdtGui(std::istream& in, GraphEdtGui& where);
  GraphEdtGui(int* fd, GraphEdtGui& where);
  GraphEdtGui(const GraphEdtGui&) = delete;
  GraphEdtGui& operator=(const GraphEdtGui&) = delete;
  ~GraphEdtGui() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  CppGraphic* graphic() const { return drawPanel_; }
  String fileName() const;
  void setFileName(const String& name);
  int isFile() const { return fromFile_; }
  int isReadOnly() const { return readOnly_; }
  void setChanged(int changed);
  int isChanged() const;
  void setChildCount(int count) { childCount_ = count; }
  void setCriticalAction(int critical) { criticalAction_ = critical; }
  int criticalAction() const { return criticalAction_; }
  // Not owned; it outlives the window.
  void setRunningCommand(RunningCommand* command) { runningCommand_ = command; }
  // 1 when the editor may drop its diagram now; askUnsaved first offers to keep unsaved work.
  int canLeave(int askUnsaved);
  // Shows the text in the status line; a read-only window has none.
  void setStatus(const String& text);
  String statusText() const;

  void information(const String& text);
  void warning(const String& text);
  void error(const String& text);
  // 1 for yes.
  int question(const String& text, int defaultYes);
  void workingMessage(const String& text);
  void endWorkingMessage();
  void showHelp(const String& keyword, const String& helpFile, CppWidget* owner);
  // Deferred repaints, with and without erasing.
  void redraw();
  void invalidate();

  // Reads the diagram and fires "GraphEdtGuiLoad" (whose handler takes the array read, accepted or
  // not), or "GraphEdtGuiNew" when there is none; quiet: no working message, warning or
  // missing-file error. A diagram the handler refuses leaves the open one as it is, with the
  // refusal shown.
  void loadFile(int quiet);
  // Writes the diagram into the file or into the contents text; 1 when written.
  int saveFile(Object* diagram);
  const String& contents() const { return contents_; }
  // The print dialog, with the settings of the previous print, and the print.
  void print(String& baseName);
  // A PostScript page or a GIF picture of the drawing panel without dialog; an empty name is the
  // file name without extension, sizes not above 0 an A4 page.
  int printToFile(String& message, int postScript, const String& fileName, double width, double height,
                  int landscape);
  const GraphPrintSettings* printSettings() const { return printSettings_; }

  FileMenu* fileMenu() const { return fileMenu_; }
  MenuBar* menuBar() const { return menuBar_; }
  PulldownMenu* viewMenu() const { return viewMenu_; }
  ZoomMenu* zoomMenu() const { return zoomMenu_; }
  ButtonBox* edtBox() const { return edtBox_; }
  FrameBox* bottomBox() const { return bottomBox_; }
  CppLabel* statusLabel() const { return statusLabel_; }
  CppPixmap* pixmap() const { return pixmap_; }
  CppForm* form() const { return form_; }

  // The picture beside the status line of every window made afterwards.
  static void setIconFile(const String& fileName);

  // ---- Menus, tool row, popups and palette. The builders run once, in this order, right after
  // an editable window is made; each consumes its list's elements (deleted or taken over).
  // Elements: a String ("Label | Accel", "" a separator) or an ArrayOb [label, mnemonic or nil,
  // accelerator or nil].
  void buildCommandMenu(OrderedCltn* entries);
  // Optionally first an OrderedCltn of palette entries (all DrawIcons, or Strings and Assocs of
  // label and picture file); then Strings (kinds, "" a separator) and Assocs of a cascade's
  // label and an OrderedCltn of its kinds.
  void buildIconMenu(OrderedCltn* cltn);
  // Link kinds ("" a separator); also builds the double-click controls.
  void buildLinkMenu(OrderedCltn* names);
  // The node or link popup at the event's position; its choice arrives as "GraphEdtGuiStatusMenu",
  // "GraphEdtGuiTransfMenu" or "GraphEdtGuiLinksMenu".
  void popupSelectionMenu(const String& title, OrderedCltn& linkNames, OrderedCltn& transformNames,
                          GraphicEventData& event, int canCut, int canCopy, int canResize);
  void popupIconMenu(GraphicEventData& event);
  // Greys (enabled 0) or enables an item by its text; an editable window only.
  void enableEditChoice(const String& choice, int enabled);
  void enableCommandChoice(const String& choice, int enabled);
  // The tool row's icon kind: its cascade (-1 for the top level) and its index there.
  String iconSelection(int& submenu, int& item) const;
  String linkKind() const { return linkKind_; }
  // "Open", "Modify", "Comment" or "Link"; empty before the tool row is built.
  String doubleClickCommand() const;

  // Programs that offer active drawings in a palette route its pointer events to them; the
  // router answers non-zero when the palette must be repainted.
  using PaletteRouter = int (*)(Cback& event, OrderedCltn& icons);
  static void setPaletteRouter(PaletteRouter router);

  // ---- Resize dialog. Runs a nested loop until Close; the editor resizes its selection on each
  // "GraphEdtGuiResize" by the amounts resizeAmounts answers.
  void runResizeDialog(int sizeEnabled, int fontEnabled);
  void openResizeDialog(int sizeEnabled, int fontEnabled);
  // The steps still to apply for the requested values, kept so that no size falls below 1; they
  // count as applied from now on. width and height in cells; fontUnit answers the font step.
  void resizeAmounts(int& dx, int& dy, int& dFont, int width, int height, double fontSize, double& fontUnit);

  PulldownMenu* editMenu() const { return editMenu_; }
  PulldownMenu* optionMenu() const { return optionMenu_; }
  PopupMenu* selectionPopup() const { return selectionPopup_; }
  PulldownMenu* transformMenu() const { return transformMenu_; }
  PulldownMenu* linkCascade() const { return linkCascade_; }
  ButtonMenu* iconMenu() const { return iconMenu_; }
  ButtonMenu* linkMenu() const { return linkMenu_; }
  ButtonMenu* commandMenu() const { return commandMenu_; }
  CppLabel* commandLabel() const { return commandLabel_; }
  PopupMenu* iconPopup() const { return iconPopup_; }
  FormDialog* iconDialog() const { return iconDialog_; }
  OrderedCltn* paletteIcons() const { return paletteIcons_; }
  // Empty until the resize dialog first opens; then the dialog, fields, bars, values and buttons.
  const OrderedCltn& resizeParts() const { return resizeParts_; }

 private:
  // Puts the tool row's icon kind back when a popup or palette choice, which serves one
  // insertion, is done.
  class KeptIconSelection {
   public:
    explicit KeptIconSelection(GraphEdtGui& window)
        : window_(window), name_(window.iconName_), item_(window.iconItem_), submenu_(window.iconSubmenu_) {}
    ~KeptIconSelection() {
      window_.iconName_ = name_;
      window_.iconItem_ = item_;
      window_.iconSubmenu_ = submenu_;
    }
    KeptIconSelection(const KeptIconSelection&) = delete;
    KeptIconSelection& operator=(const KeptIconSelection&) = delete;

   private:
    GraphEdtGui& window_;
    String name_;
    int item_;
    int submenu_;
  };

  void buildEditable();
  void buildReadOnly();
  void buildViewMenu();
  void buildEditMenus();
  void buildSelectionPopup();
  // buildIconMenu's entries: a kind (an empty one is a separator) in both the menu and the popup,
  // or a titled cascade of kinds in both; the first kind becomes the chosen one.
  void addIconKind(const String& kind, CppLabel* label, int& kinds, int& widest);
  void addIconCascade(const Assoc& cascade, PopupMenu* iconMenuItems, CppLabel* label, int& kinds, int& widest);
  // A caption in the tool row before a menu frame.
  void buildCaption(const char* text, char mnemonic);
  // A sunken frame in the tool row holding a label that opens a menu button; answers the label.
  CppLabel* buildMenuFrame(const char* menuName, const char* accelerator, ButtonMenu*& menu);
  void layoutMenuFrame(CppLabel* label, ButtonMenu* menu, int textWidth);
  void buildDoubleClickControls();
  void buildPalette(OrderedCltn* entries);
  // Each answers the palette's area.
  CppWidget* buildDrawingPalette(OrderedCltn* entries);
  CppWidget* buildButtonPalette(OrderedCltn* entries);
  void showPalette();
  // Fires name on the window with text as call data, under the busy cursor.
  void fireBusy(const Symbol& name, const String& text);
  int onEditMenu(Cback& cb);
  int onOptionMenu(Cback& cb);
  int onIconButton(Cback& cb);
  int onIconMenu(Cback& cb);
  int onIconPopup(Cback& cb);
  int onPaletteEntry(Cback& cb);
  int onPalettePointer(Cback& cb);
  int onLinkMenu(Cback& cb);
  int onCommandMenu(Cback& cb);
  int onSelectionPopup(Cback& cb);
  int onResizeDialog(Cback& cb);
  void buildResizeDialog();
  Float& resizeValue(int index) const;
  // The file a name chosen in Open or Save As stands for, as the file menu names it: with the
  // diagram's extension and absolute ("" for a name without a file's). The lock, the checks and
  // the file read or written are this one file.
  String diagramFileOf(const String& chosen) const;
  // Enters name in its directory's lock, the current name's lock kept. 0 (with the refusal shown)
  // when the name is locked elsewhere; a lock taken over from an ended program is said.
  int enterLock(const String& name);
  // Removes name from its directory's lock; a lock another program holds, which keeps the name
  // marked as edited, is said in a box.
  void leaveLock(const String& name);
  void releaseLockAndForgetName();
  // The file with its companions must be writable; the check shows its own error.
  int fileWritable(const String& name);
  // Fires "GraphEdtGuiLoad" with the array; a rejection is shown and answered 0.
  int offerDiagram(Object* array);
  // loadFile's steps; 0 when the handler refused the diagram.
  int readDiagram(int quiet);
  // Reads the named file (diagramFileOf the chosen name) in place of the open diagram, taking its
  // lock; a refused diagram puts the previous name and lock back. 0 when nothing was read.
  int openFile(const String& chosen);
  int onFileMenu(Cback& cb);
  // A File choice during the critical action: offers to end it, and answers whether the choice
  // (reason) goes on now.
  bool endRunningToLeave(const Symbol& reason);
  // The refusal of a change during the critical action: the running command's own, else fallback.
  void refuseDuringCritical(const char* fallback);
  // The running command's refusal, or null when the critical action is not such a command.
  const char* runningRefusal() const;
  int onHelp(Cback& cb);
  int onPanelCommand(Cback& cb);
  int onZoomed(Cback& cb);

  CppForm* form_ = nullptr;
  MenuBar* menuBar_ = nullptr;
  CppGraphic* drawPanel_ = nullptr;
  FileMenu* fileMenu_ = nullptr;  // owned
  PulldownMenu* viewMenu_ = nullptr;
  ZoomMenu* zoomMenu_ = nullptr;  // owned
  int childCount_ = 0;
  int criticalAction_ = 0;
  RunningCommand* runningCommand_ = nullptr;
  int readOnly_ = 0;
  ButtonBox* edtBox_ = nullptr;        // null when read-only
  CppPixmap* pixmap_ = nullptr;        // null when read-only
  FrameBox* bottomBox_ = nullptr;      // null when read-only
  CppLabel* statusLabel_ = nullptr;    // null when read-only
  int fromFile_ = 1;
  int diagramShown_ = 0;  // set by the first load, accepted or not
  String contents_;
  GraphPrintSettings* printSettings_ = nullptr;  // owned; made by the first print

  // The menus' widgets belong to their parents; the destructor deletes the popups, the menu
  // buttons and the palette first.
  PulldownMenu* editMenu_ = nullptr;        // null when read-only
  PulldownMenu* optionMenu_ = nullptr;      // null when read-only
  PopupMenu* selectionPopup_ = nullptr;
  PulldownMenu* transformMenu_ = nullptr;
  PulldownMenu* linkCascade_ = nullptr;
  ButtonMenu* iconMenu_ = nullptr;
  ButtonMenu* linkMenu_ = nullptr;          // null without link kinds
  ButtonMenu* commandMenu_ = nullptr;
  CppLabel* commandLabel_ = nullptr;
  PopupMenu* iconPopup_ = nullptr;
  FormDialog* iconDialog_ = nullptr;        // null without palette
  OrderedCltn* paletteIcons_ = nullptr;     // the palette view's list; its drawings are owned
  String iconName_;
  int iconItem_ = 0;
  int iconSubmenu_ = -1;
  String linkKind_;
  OrderedCltn resizeParts_;                 // the Floats in it are owned
};
