// GraphEdtGui's icon palette: a dialog of drawings or buttons whose press inserts one icon of that
// kind, without changing the tool row's choice.
#include <algorithm>
#include <cstdint>

#include "editor/graphgui.h"
#include "kelvarin/buttonbo.h"
#include "kelvarin/command.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/lookupkey.h"
#include "zun/symbol.h"

namespace {

// The platform declares a function of the drawings' class name.
using Drawing = class DrawIcon;

// castPnt checks the class before the static_cast. The alias is needed because the bare class name
// would mean the Win32 function here.
Drawing* checkedDrawing(Object* ob) {
  return static_cast<Drawing*>(castPnt(class_DrawIcon, ob, QOR_CAST_SOURCE, __LINE__));
}

GraphEdtGui::PaletteRouter& paletteRouter() {
  // One router serves all windows of the program and starts as null, which means no routing.
  static GraphEdtGui::PaletteRouter router = nullptr;
  return router;
}

// The palette's smallest pixel width, and its size when the drawings span nothing.
constexpr double kMinPaletteWidth = 50;
constexpr int kEmptyPaletteWidth = 50;
constexpr int kEmptyPaletteHeight = 300;

}  // namespace

void GraphEdtGui::setPaletteRouter(PaletteRouter router) { paletteRouter() = router; }

// Makes the palette dialog from drawings or from buttons; the first entry decides which. With a
// drawing first, all must be drawings; otherwise an entry is a String label or an Assoc of label
// and pixmap. An empty list gives a button palette without buttons.
void GraphEdtGui::buildPalette(OrderedCltn* entries) {
  // Every entry is checked before anything is made, so a bad one leaves no half-built palette.
  const bool drawings = entries->size() != 0 && entries->first()->isKindOf(class_DrawIcon);
  for (int i = 0; i < static_cast<int>(entries->size()); ++i) {
    Object* entry = entries->atIndex(i);
    if (drawings) {
      checkedDrawing(entry);
    } else if (!entry->isKindOf(class_String)) {
      Assoc* pictured = QOR_CAST(Assoc, entry);
      QOR_CAST(String, pictured->key());
      QOR_CAST(String, pictured->value());
    }
  }
  iconDialog_ = new FormDialog(form_, "IconDialog");
  CppWidget* area = drawings ? buildDrawingPalette(entries) : buildButtonPalette(entries);
  CppCommand* close = new CppCommand(iconDialog_, "Close", 1);
  iconDialog_->attachVert(iconDialog_, area, 4);
  // Keeps room below the area for the Close button: a button 25 high leaves 33.
  iconDialog_->attachVert(area, iconDialog_, close->height() + 8);
  iconDialog_->attachVert(area, close, 2);
  iconDialog_->attachHoriz(iconDialog_, area, 0);
  iconDialog_->attachHoriz(area, iconDialog_, 0);
  iconDialog_->attachHoriz(iconDialog_, close, 10);
  iconDialog_->attachHoriz(close, iconDialog_, 10);
  // The window stays usable while the palette shows; its close box reports Cancel.
  iconDialog_->popdownOnCallback(close, CommandPress, 2);
  iconDialog_->popdownOnCallback(iconDialog_, CancelButtonPressed, 2);
}

CppWidget* GraphEdtGui::buildDrawingPalette(OrderedCltn* entries) {
  CppGraphic* area = new CppGraphic(iconDialog_, "IconBox", 0, 1, 1);
  // onPaletteEntry looks up a pressed drawing's index in this collection, and onPalettePointer
  // passes it to the router.
  paletteIcons_ = area->icons();
  double minX = 1000, minY = 1000, maxX = 0, maxY = 0;
  for (int i = 0; i < static_cast<int>(entries->size()); ++i) {
    Drawing* drawing = static_cast<Drawing*>(entries->atIndex(i));
    minX = std::min(minX, drawing->x());
    minY = std::min(minY, drawing->y());
    maxX = std::max(maxX, drawing->x() + drawing->width());
    maxY = std::max(maxY, drawing->y() + drawing->height());
    area->addIcon(drawing);
    addCallbackOn(drawing, CommandPress, &GraphEdtGui::onPaletteEntry, nil);
  }
  // The drawings now belong to the area. Emptying the list keeps the caller's ContentsDeleter from
  // deleting them while they are on show.
  entries->empty();
  // Leaves a margin of 5 on every side: drawings from 20 to 80 give a width of 70 that starts at
  // 15.
  double w = maxX - minX + 10, h = maxY - minY + 10;
  // Set before the size is adjusted below, so the world keeps the drawings' bounds and a palette
  // that is too narrow is merely shown larger.
  area->world(minX - 5, minY - 5, w, h);
  if (w <= 0 || h <= 0) {
    w = kEmptyPaletteWidth;
    h = kEmptyPaletteHeight;
  } else if (w < kMinPaletteWidth) {
    // The height grows by the same factor to keep the proportions: 25 by 40 becomes 50 by 80. It
    // must be scaled before w is overwritten.
    h *= kMinPaletteWidth / w;
    w = kMinPaletteWidth;
  }
  area->resize(static_cast<int>(w), static_cast<int>(h));
  iconDialog_->resize(static_cast<int>(w), static_cast<int>(h));
  addCallbackOn(area, AnyCback, &GraphEdtGui::onPalettePointer, nil);
  return area;
}

// The unchecked casts here rely on buildPalette having tested every entry.
CppWidget* GraphEdtGui::buildButtonPalette(OrderedCltn* entries) {
  ButtonBox* area = new ButtonBox(iconDialog_, "IconBox", 1);
  for (int i = 0; i < static_cast<int>(entries->size()); ++i) {
    Object* entry = entries->atIndex(i);
    CppCommand* button = nullptr;
    if (entry->isKindOf(class_String)) {
      button = area->addButton(*static_cast<String*>(entry), "button");
    } else {
      Assoc& pictured = *static_cast<Assoc*>(entry);
      button = area->addButton(*static_cast<String*>(pictured.key()), "button");
      button->setLabelPixmap(*static_cast<String*>(pictured.value()));
      // The label and pixmap texts are done with. Putting nil in their place lets the caller's
      // ContentsDeleter, which visits the same Assoc later, skip them instead of deleting them
      // again.
      delete pictured.key(nil);
      delete pictured.value(nil);
    }
    addCallbackOn(button, CommandPress, &GraphEdtGui::onPaletteEntry, nil);
  }
  return area;
}

void GraphEdtGui::showPalette() {
  // The dialog exists only if the icon list began with a palette, and the menu item that leads
  // here is added under the same condition.
  QOR_ASSERT_TEXT(iconDialog_ != 0, "iconDialog != 0");
  iconDialog_->popupDialog(2);
}

int GraphEdtGui::onPaletteEntry(Cback& cb) {
  // Pressing an entry inserts one icon of that kind; the tool row's selection must be the same
  // again afterwards, so the fields below are borrowed for the callback.
  KeptIconSelection keep(*this);
  iconSubmenu_ = -1;
  // Tells the two palettes apart: a button palette reports from a CppCommand, a drawing palette
  // from the drawing itself.
  if (cb.owner()->isMemberOf(class_CppCommand)) {
    CppCommand* button = static_cast<CppCommand*>(cb.owner());
    ButtonBox* box = QOR_CAST(ButtonBox, button->getParent());
    // The index is the button's place in its box, which follows the order of the palette's
    // entries.
    iconItem_ = box->indexOf(button);
    iconName_ = button->getLabel();
  } else {
    Drawing* drawing = checkedDrawing(cb.owner());
    iconItem_ = paletteIcons_->indexOf(*drawing);
    iconName_ = formatToString("%ld", static_cast<long>(reinterpret_cast<intptr_t>(drawing)));
  }
  fireBusy(GraphEdtGuiIcon, iconName_);
  return 0;
}

int GraphEdtGui::onPalettePointer(Cback& cb) {
  const Symbol& reason = cb.reason();
  const bool pointer = reason == DownGraphic || reason == UpGraphic || reason == MoveDownGraphic ||
                       reason == MoveGraphic || reason == DoubleClickGraphic;
  // The handler is registered for any callback of the area, so reasons other than these five
  // pointer events are dropped here.
  if (!pointer || paletteRouter() == nullptr) return 0;
  // The router returns true when it changed something that must be drawn again. The owner is the
  // drawing area, the one widget this handler is attached to.
  if (paletteRouter()(cb, *paletteIcons_)) static_cast<CppGraphic*>(cb.owner())->redrawNoErase(0, nullptr);
  return 0;
}
