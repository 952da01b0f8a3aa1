// ZoomMenu: zoom commands for a graphic view: a step in or out, ten fixed ratios and a dialog for
// any per cent. Zooming changes the visible fraction of the world, the same on both axes, around
// the centre of what is shown.
#pragma once

#include <iosfwd>

#include "zun/class.h"

extern Class class_ZoomMenu;

class Cback;
class CppGraphic;
class CppScrollbar;
class CppWidget;
class FormDialog;
class LineText;
class MenuBar;
class MotifMenu;
class PulldownMenu;

// Fired on the ZoomMenu after every zoom change. The call data is an Integer holding 1, alive only
// while the callbacks run; a receiver that sets it to 0 keeps the view from being redrawn.
extern const Symbol Zoomed;

class ZoomMenu : public Object {
  QOR_CLASS_MEMBERS(ZoomMenu)
 public:
  // Adds "Zoom In" and "Zoom Out" to menu, and a "Zoom at" cascade holding the dialog item and the
  // ten ratios.
  ZoomMenu(MotifMenu* menu, CppGraphic* graphic);
  // The same thirteen items in one "Zoom at" pulldown on the bar.
  ZoomMenu(MenuBar* bar, CppGraphic* graphic);
  // The class creator and the readers: refused, a ZoomMenu needs its menu and view.
  ZoomMenu();
  ZoomMenu(std::istream& in, ZoomMenu& where);
  ZoomMenu(int* fd, ZoomMenu& where);
  ZoomMenu(const ZoomMenu&) = delete;
  ZoomMenu& operator=(const ZoomMenu&) = delete;
  // Deletes the dialog; the menus keep their items.
  ~ZoomMenu() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Shows fraction (kept in [0.01, 1]) of the world on both axes around the present centre,
  // fires "Zoomed" and redraws unless a receiver said not to.
  void setZoom(double fraction);
  // The dialog, built on first use and otherwise refreshed from the view's present zoom.
  FormDialog* zoomDialog();

  PulldownMenu* zoomMenu() const { return zoomMenu_; }
  LineText* zoomText() const { return zoomText_; }
  CppScrollbar* zoomScroll() const { return zoomScroll_; }

 private:
  void addZoomSteps(MotifMenu* menu);
  void addDialogAndRatios(MotifMenu* menu);
  // The zoom as the dialog shows it.
  void showFractionInDialog();
  double zoomFraction() const;
  // The number typed in the dialog, as a per cent in [1, 100], applied.
  void applyTypedPercent();
  int onMenuChoice(Cback& cb);
  int onTextActivate(Cback& cb);
  int onScroll(Cback& cb);
  int onOk(Cback& cb);
  int onCancel(Cback& cb);

  PulldownMenu* zoomMenu_ = nullptr;   // owned by the menu it hangs from
  FormDialog* zoomDialog_ = nullptr;   // owned; null until first asked for
  CppGraphic* graphic_ = nullptr;      // not owned
  CppWidget* graphicParent_ = nullptr;  // the dialog's parent
  LineText* zoomText_ = nullptr;       // in the dialog
  CppScrollbar* zoomScroll_ = nullptr;  // in the dialog
};
