// DrawEditor: the controller of one drawing editor. It owns the drawing (its objects in painting
// order), the window and the selection (one selection frame per selected object), and turns the
// view's pointer events into selection, moving, resizing and control-point editing, all driven by
// one status value. Lifecycle, selection and hit tests are in drawedt.cpp; the pointer handlers
// and their status table in drawedtptr.cpp.
#pragma once

#include <iosfwd>

#include "platform/win32/types.h"
#include "zun/clock.h"
#include "zun/floatpoint.h"
#include "zun/floatrect.h"
#include "zun/object.h"
#include "zun/orderedc.h"
#include "zun/str.h"

extern Class class_DrawEditor;

class Cback;
class CppGraphic;
class CppWidget;
class DrawEdtGui;
class DrawRect;
class GraphicEventData;
class IconSelector;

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

  // ---- selection; the display list and the selection frames stay in step
  IconSelector* selectIcon(class DrawIcon* icon, int additive);
  class DrawIcon* deselectIcon(IconSelector* frame);
  void deselectAll();
  void selectIcons(const OrderedCltn& icons);

  // The selection follows the point, clamped so that no selected object leaves the world;
  // answers the point taken.
  FloatPoint moveSelectionTo(const FloatPoint& q);

 private:
  struct StatusHandlers;
  static const StatusHandlers kStatusHandlers[LastStatus];

  void registerCallbacks();
  void clearDrawing();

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
  HCURSOR savedCursor_ = nullptr;
  int hasSavedCursor_ = 0;
};
