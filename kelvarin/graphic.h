// CppGraphic: the scrolled, zoomable view of a list of drawing objects. Its scroll bars choose the
// visible part of a world rectangle, and it reports its drawing area's pixel events in world units.
#pragma once

#include "kelvarin/form.h"
#include "kelvarin/inkarea.h"
#include "zun/floatrect.h"

extern Class class_CppGraphic;

class Cback;
class CppCommand;
class CppScrollbar;
class DrawArea;
class FrameBox;
class OrderedCltn;
class Point;
class WindowDrawer;

// The view's events, fired on the graphic. All but the focus events carry the graphic's one
// GraphicEventData; the focus events carry nothing.
extern const Symbol DownGraphic;
extern const Symbol UpGraphic;
extern const Symbol MoveGraphic;
extern const Symbol MoveDownGraphic;
extern const Symbol DoubleClickGraphic;
extern const Symbol KeyPressGraphic;
extern const Symbol KeyReleaseGraphic;
extern const Symbol FocusInGraphic;
extern const Symbol FocusOutGraphic;

// The call data of a graphic's events, reused for every event: a callback that keeps a value
// copies it before returning.
class GraphicEventData : public Object {
 public:
  // World units. Key events carry the position of the last pointer event.
  float x = 0;
  float y = 0;
  // Presses, releases, double clicks: 1 left, 2 middle, 3 right; moves: the held set (1 left,
  // 2 middle, 4 right); keys: the character, 256 + the virtual key, or 512 + the virtual key for
  // the cursor and editing blocks.
  int button = 0;
  // 4 Shift, 8 Control, 2 Alt.
  int modifiers = 0;
};

class CppGraphic : public CppForm {
  QOR_CLASS_MEMBERS(CppGraphic)
 public:
  // commandHeight 0 or less: no scroll bars and no corner button; 1 means 15 pixels; otherwise the
  // thickness of both bars and the side of the button. doubleBuffered 1 gives a DrawArea (full
  // redraws without flicker), 0 a DrawArea1Buffer (single objects drawn and erased at once).
  CppGraphic(CppWidget* parent, const char* name, int commandHeight, int managed, int doubleBuffered);
  // The class creator: refused, a view needs a parent.
  CppGraphic();
  KELVARIN_READERS(CppGraphic, CppForm)
  // The drawing objects stay alive: the list is deleted, not its elements.
  ~CppGraphic() override;

  void manage() override;
  // Before the first layout the view itself is also sized, leaving room for the bars.
  void resize(int width, int height) override;
  // Tab among the horizontal bar, the vertical bar, the button and the view.
  int processChildKey(CppWidget* child, int virtualKey, int isKeyUp) override;

  // ---- world and scrolling ----
  FloatRect world() const { return world_; }
  // The visible part is mapped anew; nothing is redrawn.
  void world(double x, double y, double width, double height);
  void world(const FloatRect& r);
  // The world's origin moves (its opposite corner stays); the visible part keeps its size and
  // starts at the bar's position in the new world.
  void setWorldX(double x);
  void setWorldY(double y);
  // The world's size changes (its origin stays); the visible part is mapped anew.
  void setWorldWidth(double width);
  void setWorldHeight(double height);
  // The bar's position and thumb size as fractions of the world; 0 and 1 without bars.
  void horizontalScroll(double& position, double& fraction);
  void verticalScroll(double& position, double& fraction);
  // Nothing without bars; otherwise the bar clamps the values and the view shows what it keeps.
  void setHorizontalScroll(double position, double fraction, int redraw);
  void setVerticalScroll(double position, double fraction, int redraw);
  // Answer the divisor in use and set a new one unless 0. A line step s moves a bar by
  // s / line divisor, a page step (10) by 1 / page divisor.
  int lineScrollDivisor(int divisor);
  int pageScrollDivisor(int divisor);

  // ---- coordinates ----
  // The view's pixels the visible part is mapped onto: 0, 0, width - 2, height - 2.
  FloatRect deviceRect() const;
  Point worldToDevice(const FloatPoint& p) const;
  void worldToDevice(const FloatPoint& p, int& x, int& y) const;

  // ---- view size ----
  // The view and the bar along that side take the size; the mapping follows.
  void setViewWidth(int width);
  void setViewHeight(int height);
  void setViewSize(int width, int height);
  void setViewSize(const FloatRect& r);

  // ---- display list (the objects are the callers') ----
  // Appends and draws the object at once where the view draws single objects. Answers it.
  class DrawIcon* addIcon(class DrawIcon* icon);
  // Removes the first element equal to the object (OBNOTFOUND when there is none) and erases it.
  class DrawIcon* removeIcon(class DrawIcon* icon);
  void removeAllIcons();
  void deleteAllIcons();
  void drawIcon(class DrawIcon* icon);
  void eraseIcon(class DrawIcon* icon);
  // Repaints of the part of the view an object's drawing may touch, for an object drawn again
  // where it stands: that area is erased and every object of the list that reaches into it is
  // drawn again in list order, so that nothing is painted over itself (smoothed edges painted
  // twice darken) and nothing else is redrawn. Views that redraw whole (double-buffered) paint
  // nothing here, as for drawIcon.
  // redrawIcon: the object is drawn among them, or last when it is not in the list.
  void redrawIcon(class DrawIcon* icon);
  // hideIcon: the object is left out wherever it is in the list, and what it covered shows again.
  void hideIcon(class DrawIcon* icon);
  // The first object, in drawing order, that contains the point; nil when none does.
  Object* iconAt(const FloatPoint& p) const;
  OrderedCltn* icons() const { return icons_; }

  // ---- drawing ----
  // deferred with no DC: the view repaints later (and redraws on that expose when allowed).
  // Otherwise the whole list is drawn now, into hdc or the view, on an erased background. Into
  // the view only the objects whose ink reaches into it are drawn. An object is measured anew
  // once it, or a member of it, reported a change (the drawing classes of this library report
  // theirs), so that a redraw costs what the view shows; one holding an object of another class
  // is measured anew after a redraw was asked for, and a repaint of the view's own (uncovered,
  // scrolled) trusts its measure: whoever changes such an object shows it through redraw,
  // drawIcon, eraseIcon, redrawIcon or hideIcon.
  void redraw(int deferred, HDC hdc);
  void redraw() { redraw(1, nullptr); }
  // The same without erasing an outside DC first, so that printing keeps its white paper.
  void redrawNoErase(int deferred, HDC hdc);
  // While suspended, repaints of the view do not redraw the list.
  void suspendResizeRedraw(int suspend) { redrawOnExpose_ = !suspend; }
  int redrawsOnExpose() const { return redrawOnExpose_; }
  // "MoveGraphic" stops and starts again; "MoveDownGraphic" always fires.
  void disableMouseMove();
  void enableMouseMove();

  // ---- parts ----
  WindowDrawer* drawer() const { return drawer_; }
  DrawArea* view() const { return view_; }
  CppScrollbar* horizontalBar() const { return horizontal_; }
  CppScrollbar* verticalBar() const { return vertical_; }
  CppCommand* commandButton() const { return command_; }
  FrameBox* frame() const { return frame_; }
  GraphicEventData& eventData() { return event_; }

 private:
  void buildBars(int thickness);
  // Maps the world's part that the bar of that direction shows onto the view.
  void mapHorizontal();
  void mapVertical();
  void drawList(HDC hdc, int erase);
  void repaintArea(class DrawIcon* icon, bool keep);
  void addViewCallbacks();
  int onPointerOrKey(Cback& cb);
  int onFocus(Cback& cb);
  int onExpose(Cback& cb);
  int onScroll(Cback& cb);

  DrawArea* view_ = nullptr;              // a child of frame_
  FrameBox* frame_ = nullptr;             // a child
  CppScrollbar* horizontal_ = nullptr;    // a child, or null
  CppScrollbar* vertical_ = nullptr;      // a child, or null
  CppCommand* command_ = nullptr;         // a child, or null
  OrderedCltn* icons_ = nullptr;          // owned, not its elements
  FloatRect world_{0, 0, 1, 1};
  GraphicEventData event_;
  int lineDivisor_ = 100;
  int pageDivisor_ = 10;
  WindowDrawer* drawer_ = nullptr;        // owned
  int redrawOnExpose_ = 1;
  // A redraw was asked for since the last pass over the list: the areas of objects that do not
  // report their changes may have moved.
  bool objectsMayHaveChanged_ = true;
  InkCache ink_;
};
