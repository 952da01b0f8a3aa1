// DrawEdtGui: the window of one drawing editor: menus, popups, the drawing area, the tool bar with
// its colour palette, grid and snap, the status bar and the objects' edit dialogs. It decides
// nothing: the editor registers on the widgets it exposes and calls back for what it shows.
#pragma once

#include <iosfwd>

#include "zun/dictionary.h"
#include "zun/floatpoint.h"
#include "zun/object.h"
#include "zun/orderedc.h"
#include "zun/str.h"

extern Class class_DrawEdtGui;

class Cback;
class CommandIcon;
class CompositeIcon;
class CppForm;
class CppGraphic;
class CppLabel;
class CppPixmap;
class CppWidget;
class DynamicIcon;
class FileMenu;
class FrameValue;
class GraphicEventData;
class GraphicKernel;
class MenuBar;
class MotifMenu;
class OrderedCltn;
class ParamDialog;
class PopupMenu;
class PulldownMenu;
class Symbol;
class ZoomMenu;
struct DrawMenuTable;

// Drawing objects are named `class DrawIcon` here: the platform declares a function of that name.

// Fired on the window: a shape tool, "Text" or "Active Icons" (the name as a String); a command
// tool (the name); a colour swatch (no data).
extern const Symbol InsertIcon;
extern const Symbol CommandEvent;
extern const Symbol ChangeColor;
// Fired on an object with an open edit dialog when its Ok, Cancel or Help is pressed.
extern const Symbol EditIconOk;
extern const Symbol EditIconCancel;
extern const Symbol EditIconHelp;

// Grid and snap settings; every window starts with these, they are not stored.
struct GridSnapConfig {
  int gridEnabled = 0;
  float gridOffsetX = 20;
  float gridOffsetY = 20;
  int snapEnabled = 1;
  float snapOffsetX = 4;
  float snapOffsetY = 4;
  DynamicIcon* gridIcon = nullptr;  // built when the grid is first shown; owned
  String gridColor{"drawEditorColor15"};
};

class DrawEdtGui : public Object {
  QOR_CLASS_MEMBERS(DrawEdtGui)
 public:
  // parent null: the application's top level. withOpenEntry: the object popup offers "Open...".
  DrawEdtGui(CppWidget* parent, const String& fileName, int withOpenEntry);
  // The class creator (refused, makes no window) and the readers (refused).
  DrawEdtGui();
  DrawEdtGui(std::istream& in, DrawEdtGui& where);
  DrawEdtGui(int* fd, DrawEdtGui& where);
  DrawEdtGui(const DrawEdtGui&) = delete;
  DrawEdtGui& operator=(const DrawEdtGui&) = delete;
  ~DrawEdtGui() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // ---- Entries the panel variant adds; an empty label adds a separator.
  void addActiveIconEntry(const String& label);
  void addCommandEntry(const String& label);
  void addOptionEntry(const String& label);

  // ---- File services of the File menu.
  void setChanged(int changed);
  int fileSelection(String& name, const String& title, const String& label, const String& extension);
  void errorMessage(const String& text);
  int setBusyCursor();
  void restoreCursor();
  void fileName(String& out) const;
  void setFileName(const String& name);

  // ---- Popups at the event's position, worked by the event's button.
  void popupIconMenu(const String& title, GraphicEventData& event, int canCut, int canCopy, int canPaste,
                     int canDelete, int canGroup, int canUngroup, int canActivate, int canDeactivate, int canOpen);
  void popupNewIconMenu(GraphicEventData& event, int canCut, int canCopy, int canPaste, int canDelete, int canGroup,
                        int canUngroup, int canActivate, int canDeactivate);
  void popupPointMenu(const String& title, GraphicEventData& event, int disableRemove);

  // ---- Edit dialogs, one per object, open beside the window. A selection frame stands for its
  // target except in closeEditDialog, which takes the object itself.
  class DrawIcon* openEditDialog(class DrawIcon* icon, const String& title, OrderedCltn& labels, OrderedCltn& values);
  class DrawIcon* hasEditDialog(class DrawIcon* icon) const;
  // The object's open dialog, or null.
  ParamDialog* editDialog(class DrawIcon* icon) const;
  // values, when given, must be empty and receives the fields' texts.
  class DrawIcon* closeEditDialog(class DrawIcon* icon, OrderedCltn* values);
  // A new collection; the caller deletes it, not its elements.
  OrderedCltn* iconsWithEditDialog() const;

  // ---- Tool bar and colour palette.
  void currentColor(String& out) const;
  // The sample shows it at the next redraw.
  void setCurrentColor(const String& name);
  // The flips and turns follow enable; the bubbles need enableBubble as well.
  void enableSelectionTools(int enable, int enableBubble);
  void enableTool(const String& name, int enable);
  // The picture file's path: the first under $HOME/ICONS, $QOR_BITMAPS_PATH, $QOR_PATH/ICONS, in
  // that order, whose file is the user's, judged on what its name opened (see readOwnFile), else
  // the name itself.
  static String findPictureFile(const String& name);
  // A tool picture read as a unit square, or null when the file is missing or unfit.
  static DynamicIcon* loadPictureFile(const String& file);

  // ---- Grid and snap.
  // The pointer position the editor uses: kept in the world and, with snapping on, on the lattice
  // of snap steps.
  FloatPoint snapPoint(double x, double y) const;
  void showPosition(const FloatPoint& p);
  void toggleGrid();
  void toggleSnap();
  // The modal "Snap & Grid Configuration" dialog.
  void gridSnapDialog();
  // The dialog's values as Ok would take them; a step or offset that is no positive number is
  // refused with a message naming it, and nothing changes. 1 when taken.
  int applyGridSnapValues(const double values[4]);
  const GridSnapConfig& gridSnapConfig() const { return gridSnapCfg_; }

  // ---- Widgets the editor reaches.
  CppGraphic* graphic() const { return graphic_; }
  CppForm* form() const { return form_; }
  MenuBar* menuBar() const { return menuBar_; }
  FileMenu* fileMenu() const { return fileMenu_; }
  PulldownMenu* viewMenu() const { return viewMenu_; }
  ZoomMenu* zoomMenu() const { return zoomMenu_; }
  PulldownMenu* optionMenu() const { return optionMenu_; }
  PulldownMenu* editMenu() const { return editMenu_; }
  PulldownMenu* commandMenu() const { return commandMenu_; }
  PulldownMenu* insertMenu() const { return insertMenu_; }
  PopupMenu* editIconPopup() const { return editIconPopup_; }
  PopupMenu* newIconPopup() const { return newIconPopup_; }
  PulldownMenu* newIconPopupInsert() const { return newIconPopupInsert_; }
  PopupMenu* userPopup() const { return userPopup_; }
  CppLabel* statusLabel() const { return statusLabel_; }
  CppLabel* positionLabel() const { return positionLabel_; }
  CppLabel* titleLabel() const { return titleLabel_; }
  CppLabel* snapLabel() const { return snapLabel_; }
  CppPixmap* editorPixmap() const { return editorPixmap_; }
  CppForm* bottomBox() const { return bottomBox_; }
  CppWidget* parentWidget() const { return parentWidget_; }
  CppGraphic* toolbarGraphic() const { return toolbarGraphic_; }
  GraphicKernel* toolbar() const { return toolbar_; }
  FrameValue* colorSample() const { return colorSample_; }

 private:
  void buildDrawingArea();
  void buildMenus();
  void buildPopups();
  void buildToolbar();
  // The button shows the file's picture, or else an empty group that the caller draws a sketch in.
  bool makeToolButton(CompositeIcon*& picture, double x, double y, double w, double h, const char* file,
                      const char* label);
  int toolPressed(Cback& cb);
  // The tool button at that place of the tool bar's list, or null.
  CommandIcon* toolButton(int i) const;
  void setToolEnabled(CommandIcon* button, int enable);
  void buildStatusBar();
  void layOut();
  // One scale for both axes of the drawing (drawguiscale.cpp).
  int viewReshaped(Cback& cb);
  void keepOneScale();
  int editDialogEvent(Cback& cb);
  void closeAllEditDialogs();
  void buildGrid();
  class DrawIcon* editedObject(class DrawIcon* icon) const;

  CppGraphic* graphic_ = nullptr;
  CppForm* form_ = nullptr;
  MenuBar* menuBar_ = nullptr;
  FileMenu* fileMenu_ = nullptr;  // owned
  PulldownMenu* viewMenu_ = nullptr;
  ZoomMenu* zoomMenu_ = nullptr;  // owned
  PulldownMenu* optionMenu_ = nullptr;
  PulldownMenu* editMenu_ = nullptr;
  PulldownMenu* commandMenu_ = nullptr;
  PopupMenu* editIconPopup_ = nullptr;  // owned
  PopupMenu* newIconPopup_ = nullptr;   // owned
  PulldownMenu* insertMenu_ = nullptr;
  CppPixmap* editorPixmap_ = nullptr;
  CppForm* bottomBox_ = nullptr;
  CppLabel* statusLabel_ = nullptr;
  CppWidget* parentWidget_ = nullptr;
  CppGraphic* toolbarGraphic_ = nullptr;
  GraphicKernel* toolbar_ = nullptr;  // owned; its view belongs to the form
  FrameValue* colorSample_ = nullptr;  // in the tool bar's display list
  PulldownMenu* newIconPopupInsert_ = nullptr;
  IdentDict icon2dialog_{16};  // object -> its ParamDialog (owned until closed)
  PopupMenu* userPopup_ = nullptr;  // owned
  GridSnapConfig gridSnapCfg_;
  CppLabel* positionLabel_ = nullptr;
  CppLabel* titleLabel_ = nullptr;
  CppLabel* snapLabel_ = nullptr;
  int withOpenEntry_ = 0;
  IdentDict dialog2icon_{16};  // the reverse of icon2dialog_
  OrderedCltn openOrder_;      // the objects of icon2dialog_ in the order their dialogs opened
};

// Builds a menu from its table; the object popup's "Open..." row only when withOpen is set, the
// "Insert" row as the given cascade.
void buildDrawMenu(MotifMenu* menu, const DrawMenuTable& table, int withOpen, PulldownMenu* cascade);
