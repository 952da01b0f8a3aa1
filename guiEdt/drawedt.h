// DrawEditor: the controller of one drawing editor. It owns the drawing (its objects in painting
// order), the window and the selection (one selection frame per selected object), and turns the
// view's pointer events into selection, moving, resizing and control-point editing, all driven by
// one status value. Every change is recorded in action groups that Undo and Redo replay.
// Lifecycle, selection and hit tests are in drawedt.cpp; the pointer handlers and their status
// table in drawedtptr.cpp; the history in drawundo.cpp; the replay of each action code in
// drawaction.cpp; the menus, popups and tool bar in drawedtmenu.cpp; the editing commands in
// drawcmds.cpp and the Modify dialog in drawmodify.cpp.
#pragma once

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/win32/types.h"
#include "zun/clock.h"
#include "zun/floatpoint.h"
#include "zun/floatrect.h"
#include "zun/object.h"
#include "zun/orderedc.h"
#include "zun/str.h"

extern Class class_DrawEditor;

class ActiveIcon;
class ArrayOb;
class Cback;
class CppGraphic;
class CppWidget;
class DrawEdtGui;
class DrawRect;
struct PrintSettings;
class GraphicEventData;
class IconSelector;
class Integer;

// Fired on the editor when the user leaves it.
extern const Symbol CloseRequest;

class DrawEditor : public Object {
  QOR_CLASS_MEMBERS(DrawEditor)
 public:
  // The system's own status numbers.
  enum Status {
    Ready,
    ReadyToResize,
    ReadyToMoveCtrlPnt,
    SelectingIcons,
    PopupMenuUp,
    MovePrepare,
    MoveOrDeselect,
    MovingIcons,
    PastingIcons,
    InsertingIcon,
    ResizingIcon,
    MovingControlPoint,
    LastStatus,
  };
  // The status's name; "Unknown" for any other value.
  static const char* statusName(int status);
  // A press that may start a drag only does after this long.
  static constexpr int kDragDelayMs = 300;

  // parent null: the application's top level. withOpenEntry: the object popup offers "Open...".
  DrawEditor(CppWidget* parent, const String& fileName, int withOpenEntry);
  // The class creator: an editor with no parent, no file name and no "Open..." entry.
  DrawEditor();
  // The readers: refused, an editor is never stored.
  DrawEditor(std::istream& in, DrawEditor& where);
  DrawEditor(int* fd, DrawEditor& where);
  DrawEditor(const DrawEditor&) = delete;
  DrawEditor& operator=(const DrawEditor&) = delete;
  ~DrawEditor() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  DrawEdtGui* gui() const { return gui_; }
  CppWidget* topLevel() const;
  int status() const { return status_; }
  // The drawing in painting order; the editor owns the objects.
  const OrderedCltn& drawingIcons() const { return drawingIcons_; }
  // The selection frames in the order of selection; owned.
  const OrderedCltn& selectedIcons() const { return selectedIcons_; }
  // Appends an object to the drawing and the view; the editor owns it from now on.
  void addDrawingIcon(class DrawIcon* icon);

  // One hundred-twentieth of the visible world width: the distance a drag must cover (compared
  // with a squared distance), the handle size and the smallest side of a hit box.
  double dragThreshold() const;

  // ---- hit tests
  // The object's box, widened about its centre to at least the threshold on each side.
  FloatRect hitRect(class DrawIcon* icon) const;
  int hitTest(double x, double y, class DrawIcon* icon) const;
  // The topmost frame (unless drawingOnly) or else the topmost object whose hit box holds the point.
  class DrawIcon* findIcon(double x, double y, int drawingOnly) const;
  // The frame whose handle is under the point (status becomes ReadyToResize or
  // ReadyToMoveCtrlPnt), else the last frame whose body holds it, else null.
  IconSelector* hitSelectors(double x, double y);

  // ---- selection; the display list and the selection frames stay in step. With record set the
  // change is added to the open action group.
  IconSelector* selectIcon(class DrawIcon* icon, int additive, int record);
  class DrawIcon* deselectIcon(IconSelector* frame, int record);
  void deselectAll(int record);
  void selectIcons(const OrderedCltn& icons, int record);

  // ---- drawing changes, each one action group
  // Appends the object (owned from now on) and selects it; a single selected object is deselected
  // first. With addToView the view lists it too (else it is there already, after the drawing).
  void addNewIcon(class DrawIcon* icon, int addToView = 1);

  // ---- undo history (drawundo.cpp): the newest groups, at most kHistoryLimit of them and, past
  // the newest, no more than kHistoryBytes of what their records hold; the oldest go first.
  static constexpr int kHistoryLimit = 500;
  static constexpr size_t kHistoryBytes = size_t{64} << 20;
  // The action code's name; "Unknown action %d" for any other value.
  static String actionName(int code);
  // A DO sequence: one group opened, records added, the group closed and kept.
  void beginDo();
  // The record owns the operands; outside a DO sequence it is reported and dropped.
  void doAdd(int code, Object* op1 = nil, Object* op2 = nil, Object* op3 = nil, Object* op4 = nil,
             Object* op5 = nil);
  void endDo();
  void doOne(int code, Object* op1 = nil, Object* op2 = nil, Object* op3 = nil, Object* op4 = nil,
             Object* op5 = nil);
  // 0 outside Ready; 1 otherwise, also when there is nothing to undo or redo.
  int undoLast();
  int redoNext();
  // 1 when done, 0 when the record does not fit the drawing and selection (reported).
  int executeAction(int code, ArrayOb& record, const String& label);
  int redoIndex() const { return redoIndex_; }
  // What the groups of the history hold, in bytes: their records as counted when each joined it,
  // and what those keep outside the drawing now.
  size_t historyBytes() const { return recordBytes_ + keptBytes_; }
  // The size the history keeps within from the next group on; kHistoryBytes unless set.
  void limitHistoryBytes(size_t bytes) { historyByteLimit_ = bytes; }
  // Groups of records, oldest first; owned with everything in them.
  const OrderedCltn& actionsDone() const { return actionsDone_; }

  // The selection follows the point, clamped so that no selected object leaves the world;
  // answers the point taken.
  FloatPoint moveSelectionTo(const FloatPoint& q);

  // ---- the loop, menus, popups and tool bar (drawedtmenu.cpp)
  // Runs the message loop until it ends and answers its value; an error raised inside it is
  // shown and the loop entered again.
  int runEditor();
  // The places of computeEnables's flags: what the selection and the clipboard allow.
  enum Enable { CanCut, CanCopy, CanPaste, CanDelete, CanGroup, CanUngroup, CanActivate, CanDeactivate, EnableCount };
  void computeEnables(int flags[EnableCount]) const;
  // The Edit menu and the tool bar follow the selection and the history.
  void updateMenus();
  // The editor's own copy buffer, which Paste reads when the clipboard holds no drawing; owned.
  const OrderedCltn& pasteBuffer() const { return pasteBuffer_; }

  // ---- the operations a panel editor overrides
  // The Option menu's entries; answers 0.
  virtual int optionMenuPressed(const String& label);
  // 0: the plain editor has no Command menu entries.
  virtual int commandMenuPressed(const String& label);
  // A new panel icon of the kind; null: the plain editor makes none.
  virtual ActiveIcon* newActiveIcon(const String& kind);
  // The icon's settings: the text before the first ":" of each into labels, the rest into values
  // (new Strings the caller owns).
  virtual void getActiveIconParams(ActiveIcon* icon, OrderedCltn& labels, OrderedCltn& values);
  virtual void setActiveIconParams(ActiveIcon* icon, OrderedCltn& values);
  virtual String activeIconKind(ActiveIcon* icon);
  virtual String helpFileName();
  // An error text, empty when the object opened.
  virtual String openIcon(class DrawIcon* icon);
  // Whether the object popup offers "Open..." for the object.
  virtual int canOpenIcon(class DrawIcon* icon);

  // ---- editing commands (drawcmds.cpp). Each acts only in Ready; with record set (a user's
  // call) it is recorded for Undo.
  void deleteIcons(int record);
  // position -1: the user's call, the group goes on top; else Redo's index for it and, when
  // given, the origin the group had before an Ungroup. 0 when refused.
  int groupIcons(int position, const FloatPoint* origin = nullptr);
  // indexes null: the user's call, the members go on top; else Undo's indexes for them and, when
  // given, the places in the selection they had before they were grouped.
  int ungroupIcons(const OrderedCltn* indexes, const OrderedCltn* places = nullptr);
  void activateIcon(int record);
  void deactivateIcon(int record);
  void bubbleUp(int record);
  void bubbleDown(int record);
  // The object's kind as popups and dialog titles name it; "?????" for a class it does not know.
  String iconKindName(class DrawIcon* icon);

  // ---- the Modify dialog (drawmodify.cpp); a frame stands for its object.
  int openIconEntry(IconSelector* frame);
  int openModifyDialog(IconSelector* frame);
  // verb + " " + kind + " Attributes".
  String dialogTitle(class DrawIcon* icon, const String& verb);
  // New Strings the caller owns.
  void collectParams(class DrawIcon* icon, OrderedCltn& labels, OrderedCltn& values);
  // The object is then kept within the world. Whether it gave the object a new size, which surely
  // changed it.
  bool applyParams(class DrawIcon* icon, OrderedCltn& values);

  // ---- files, printing and the clipboard (drawfile.cpp)
  // Whether no insertion, move or paste is under way, so that the drawing may be replaced or
  // added to; otherwise the error box says so.
  bool readyOrSay();
  // Replaces the drawing by the file's; an empty name gives a new, unnamed drawing and a missing
  // file a new drawing under its name. A file that holds no drawing is refused with a message and
  // the drawing and its name stay as they were.
  void openDrawing(const String& name);
  // 1 when written; a failed save leaves the previous file whole. Text fields are laid out first,
  // as drawing them would, so that what is written does not depend on when the view was drawn.
  int saveDrawing(const String& name);
  // The objects' stored text on the clipboard under the editor's kind; 1 when it took it. Another
  // program holding the clipboard is waited for a few times; a store that fails for good leaves
  // an empty clipboard of another kind, so no stale drawing is pasted.
  int storeInClipboard(OrderedCltn& list);
  static constexpr int kClipboardRetries = 5;
  static constexpr int kClipboardRetryMs = 10;
  // The kind that marks a drawing on the clipboard.
  static constexpr char kClipboardKind[] = "GuiEditorClipboard";
  void copyIcons();
  void cutIcons(int record);
  // The clipboard's drawing, or else the paste buffer's, follows the pointer until placed.
  void pasteIcons();
  const PrintSettings* printSettings() const { return printSettings_.get(); }

  // ---- insertion of new objects (drawedtins.cpp)
  // A kind of the Insert menu, the tool bar or the popup: its object follows the pointer (texts
  // and panel icons once their dialog is confirmed); an insertion under way ends first.
  void startInsert(const String& label);
  // A release fixes the next part of the object: its place, its size, an arc's angles, a vertex.
  void insertStep(const FloatPoint& q);
  // The object joins the drawing, or is dropped when it was never placed.
  void finishInsert();
  int insertStatus() const { return insertStatus_; }
  // The object under insertion, or null.
  class DrawIcon* insertedIcon() const { return status_ == InsertingIcon ? iconToDrag_ : nullptr; }

 private:
  struct StatusHandlers;
  static const StatusHandlers kStatusHandlers[LastStatus];

  // An object's hit box (hitRect), edges included.
  struct HitBox {
    double left, top, right, bottom;
    bool holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool inside(const HitBox& other) const {
      return left >= other.left && top >= other.top && right <= other.right && bottom <= other.bottom;
    }
  };
  static HitBox hitBox(class DrawIcon* icon, double threshold);

  struct ActionStep;
  static const ActionStep kActionSteps[];

  void registerCallbacks();
  // Every status the editor enters is named in the window's status bar.
  void setStatus(int status);
  void recordSelection(int code, const OrderedCltn& frames);
  // The selected objects in the order of selection.
  std::vector<const class DrawIcon*> selectedTargets() const;
  bool reselectsOnly(const OrderedCltn& group) const;
  void invertGroup(OrderedCltn& group);
  // The group joins the history, its bytes counted.
  void keepGroup(OrderedCltn* group);
  void runGroup(OrderedCltn& group, int undo);
  int reportActionError(const String& text, ArrayOb& record);
  // Each element's place in the list, in one pass: a large selection looks its frames and
  // objects up here instead of searching the list for each.
  static std::unordered_map<const Object*, int> placesIn(const OrderedCltn& list);
  // Takes the objects out of the display list in one pass; the list keeps its order.
  void dropFromView(const std::unordered_set<const Object*>& gone);
  // Makes the drawing this list, in this order, at the head of the display list.
  void replaceDrawing(const std::vector<class DrawIcon*>& icons);
  IconSelector* selectIndexed(class DrawIcon* icon, int index, int additive, int record);
  // The object's frame, or null.
  IconSelector* frameAt(unsigned position) const;
  // The frame of the object, or null when it is not selected.
  IconSelector* frameOf(const class DrawIcon* icon) const;
  void insertDrawingIcon(class DrawIcon* icon, int index);
  void removeDrawingIcon(class DrawIcon* icon);
  // The selected objects in drawing order, their indexes into `indexes` when it is given.
  void removeSelectionInto(OrderedCltn& removed, OrderedCltn* indexes);
  // Replay of the action codes (drawaction.cpp).
  void selectIconAt(unsigned index, unsigned position);
  // What a record keeps of an object for Undo to give it back: its shape (ShapeRecord, with pens
  // when asked) where that is all its changes leave, else a whole copy.
  static Object* keptForUndo(const class DrawIcon& icon, bool withPens);
  // The same, after a change kept before as `before`, which tells how it is kept.
  static Object* keptAfter(const class DrawIcon& icon, const Object& before);
  // Whether the object is exactly as keptForUndo kept it: the same shape and pens, or the same
  // stored form; a panel icon that wraps a drawing is compared by its shape, pens and settings
  // instead, as its stored form is as large as the drawing.
  static bool keptMatches(const Object& kept, class DrawIcon& icon);
  // Whether the record's step left the drawing as it was.
  bool changesNothing(ArrayOb& record);
  // The object at the index takes back what keptForUndo kept: a shape in place, the object staying
  // where windows and the selection hold it, or else a copy of the kept object in its place, in the
  // drawing and in the selection, the object going with its dialog. 0 when the shape does not fit.
  int giveBack(unsigned index, const Object& kept);
  void putBack(unsigned index, const class DrawIcon& kept);
  int deselectMany(const OrderedCltn& positions, const String& label, ArrayOb& r);
  int selectMany(int code, ArrayOb& r, const String& label);
  int selectOne(int code, ArrayOb& r, const String& label);
  int motion(int code, ArrayOb& r, const String& label);
  int resizeFrame(int code, ArrayOb& r, const String& label);
  int insertion(int code, ArrayOb& r, const String& label);
  int removal(int code, ArrayOb& r, const String& label);
  int paste(int code, ArrayOb& r, const String& label);
  int colorIcons(int code, ArrayOb& r, const String& label);
  int moveCtrlPnt(int code, ArrayOb& r, const String& label);
  int editCtrlPnt(int code, ArrayOb& r, const String& label);
  int turnOrFlip(int code, ArrayOb& r, const String& label);
  void clearDrawing();
  int groupStep(int code, ArrayOb& r, const String& label);
  int modifyStep(int code, ArrayOb& r, const String& label);
  int bubbleStep(int code, ArrayOb& r, const String& label);
  int activateStep(int code, ArrayOb& r, const String& label);

  // ---- menus, popups and tool bar (drawedtmenu.cpp)
  struct EditCommand;
  static const EditCommand kEditCommands[];
  void registerMenuCallbacks();
  int editMenuChosen(Cback& cb);
  int optionMenuChosen(Cback& cb);
  int commandMenuChosen(Cback& cb);
  int helpChosen(Cback& cb);
  int newIconPopupChosen(Cback& cb);
  int iconPopupChosen(Cback& cb);
  int pointPopupChosen(Cback& cb);
  // Answers 1 when a popup's report may act; the status is then back to Ready.
  int popupCallbackActs();
  // 1 when the label is one of the Edit entries, which then ran.
  int runEditEntry(const String& label);
  void otherPressReady(GraphicEventData& e);
  void showIconPopup(GraphicEventData& e);
  // The Edit entries' commands as the user calls them.
  void deleteChosen();
  void cutChosen();
  void groupChosen();
  void ungroupChosen();
  void activateChosen();
  void deactivateChosen();
  void undoChosen();
  void redoChosen();

  // ---- editing commands (drawcmds.cpp)
  int commandEvent(Cback& cb);
  int changeColor(Cback& cb);
  void turnSelection(int code);
  void addControlPoint(IconSelector* frame);
  void removeControlPoint(IconSelector* frame);
  // The selection's frames by the index of their objects in the drawing, lowest first; each
  // frame's kept index is brought up to date.
  std::vector<IconSelector*> sortedSelection();
  // Out of the view and the drawing (removeDrawingIcon). A frame is deselected
  // (recorded with record) when deselect is set, else left as it is.
  class DrawIcon* removeFromDrawing(class DrawIcon* iconOrFrame, int deselect, int record);
  // index -1: on top. Answers the new frame when select is set.
  IconSelector* insertIntoDrawing(class DrawIcon* icon, int select, int additive, int record, int index);
  void restack(int toTop, int record);
  // Undo of a Bubble: the selected objects go back to the recorded indexes.
  int unrestack(const OrderedCltn& indexes);
  void reorderSelection(const OrderedCltn& places);

  // ---- the Modify dialog (drawmodify.cpp)
  int editDialogCallback(Cback& cb);
  // A dialog open on an object that leaves the drawing closes without taking its values.
  void closeEditDialogOf(class DrawIcon* icon);
  // Every open dialog closes unread; a new object described in one is dropped with it.
  void closeAllEditDialogs();
  bool refusesTypedSettings(class DrawIcon* icon);
  // The position of the dialog field a refusal is about, -1 when it names none.
  int fieldNamedBy(class DrawIcon* icon, const String& refusal);
  void commitModify(class DrawIcon* icon);
  void placeNewIcon(class DrawIcon* icon);
  // A state indicator by its own settings, any other panel icon by setActiveIconParams; t is the
  // smallest size.
  bool applyPanelParams(ActiveIcon* icon, OrderedCltn& values, double t);
  void clampIntoWorld(class DrawIcon* icon);

  // ---- files, printing and the clipboard (drawfile.cpp)
  int fileMenuEvent(Cback& cb);
  // The selection out of the drawing into removed and onto the clipboard; their indexes into
  // indexes when given.
  void cutSelection(OrderedCltn& removed, OrderedCltn* indexes);
  int saveDrawingAs();
  void printDrawing(const String& fileName);
  void takeDrawing(OrderedCltn* read);
  void readClipboardIntoPasteBuffer();
  void dropPasteBuffer();

  // ---- insertion of new objects (drawedtins.cpp)
  int insertChosen(Cback& cb);
  // One hundredth of the threshold: the least width and height an object is sized to.
  double leastSize() const;
  void pressInserting(const GraphicEventData& e);
  void startInsertDrag();
  void dragInsert(const FloatPoint& q);
  void hoverInserting(const FloatPoint& q);
  void releaseInsert(const FloatPoint& q);
  void otherReleaseInserting(const FloatPoint& q);

  // ---- pointer handlers (drawedtptr.cpp)
  int downGraphic(Cback& cb);
  int moveDownGraphic(Cback& cb);
  int upGraphic(Cback& cb);
  int moveGraphic(Cback& cb);
  int doubleClickGraphic(Cback& cb);
  int zoomed(Cback& cb);
  void leftPressReady(const GraphicEventData& e);
  void startRubberBand(double x, double y, int additive);
  void finishRubberBand();
  void armDrag(double x, double y);
  int dragMayStart(double x, double y) const;
  void dragStep(const FloatPoint& q);
  // Puts the status machine back to Ready, then raises the precondition's error.
  void failPrecondition(const char* condition);
  void showHoverCursor(double x, double y, int modifiers);
  void hideFrames();
  void showFrames();
  void endPress();
  // The per-status steps the table names.
  void startMove();
  void startResize();
  void startMoveCtrlPnt();
  void dragFrame(const FloatPoint& q);
  void dragControlPoint(const FloatPoint& q);
  void dragSelection(const FloatPoint& q);
  void dragRubberBand(const FloatPoint& q);
  void releaseDeselect(const FloatPoint& q);
  void releasePress(const FloatPoint& q);
  void releaseMove(const FloatPoint& q);
  void releaseResize(const FloatPoint& q);
  void releaseCtrlPnt(const FloatPoint& q);
  void releasePaste(const FloatPoint& q);
  void releaseRubberBand(const FloatPoint& q);

  DrawEdtGui* gui_ = nullptr;  // owned
  FloatPoint pressPoint_;
  class DrawIcon* iconToDrag_ = nullptr;  // not owned
  OrderedCltn drawingIcons_{16};          // owned, with their objects
  CppGraphic* graphic_ = nullptr;         // the window's
  int dragStarted_ = 0;
  Clock pressClock_;
  int status_ = Ready;
  DrawRect* selectionRect_ = nullptr;  // owned while selecting
  OrderedCltn selectedIcons_{16};      // owned, with their frames
  FloatPoint rawPoint_;  // the pointer's own position in the event being handled
  int redoIndex_ = 0;
  OrderedCltn* currentAction_ = nullptr;  // the open group, owned
  // The selected objects when the open group began (not owned).
  std::vector<const class DrawIcon*> selectionAtBegin_;
  OrderedCltn actionsDone_{16};
  std::deque<size_t> groupBytes_;  // of each group of actionsDone_, in the same order
  size_t recordBytes_ = 0;        // the sum of groupBytes_
  size_t keptBytes_ = 0;          // what the records keep outside the drawing (KeptObjects::countIn)
  size_t historyByteLimit_ = kHistoryBytes;
  HCURSOR savedCursor_ = nullptr;
  int hasSavedCursor_ = 0;
  OrderedCltn pasteBuffer_{16};  // owned, with its objects
  String insertLabel_;           // the kind of the object under insertion
  int insertStatus_ = 0;         // the insertion's phase
  std::unique_ptr<PrintSettings> printSettings_;  // made by the first print
  // What Undo needs of the shape, group or panel icon a resize began from (keptForUndo), owned
  // until the resize is recorded.
  Object* resizeStart_ = nullptr;
  // Whether the resize under way has changed the object's box yet.
  bool resized_ = false;
  // An arc's start and extent in 64ths of a degree when the drag of one of its ends began.
  int arcStart64Before_ = 0, arcExtent64Before_ = 0;
  // A polyline's steps into and out of the vertex whose drag began.
  FloatPoint vertexInBefore_, vertexOutBefore_;
};
