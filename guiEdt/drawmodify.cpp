// DrawEditor's edit dialog ("Modify..."): the fields an object shows (a text's characters, a
// shape's size, a panel icon's settings, the colour), taking typed values back within the
// smallest size and the world, the kind names of the dialog titles and popups, and the dialog's
// Ok, Cancel and Help for an object of the drawing or one about to be inserted.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>

#include "gui/activeicon.h"
#include "gui/dynicon.h"
#include "gui/solidactive.h"
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "guiEdt/keptobjects.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/graphic.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/polyline.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/symbol.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

constexpr char kPaletteColor[] = "drawEditorColor";

bool isPaletteColor(const String& name) { return std::strncmp(name.chars(), kPaletteColor, std::strlen(kPaletteColor)) == 0; }

String formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return String(text).strip();
}

// A field that reads as no number counts as 0, and so does "nan", "inf" or a number beyond the
// floats that hold the objects' points, as in the panel icons' settings: such a size would put
// the object nowhere and be stored so, and the drawing could not be read back.
double numberIn(const OrderedCltn& values, int i) {
  const double value = std::strtod(static_cast<String*>(values.atIndex(i))->chars(), nullptr);
  return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() ? value : 0;
}

String fieldIn(const OrderedCltn& values, int i) { return *static_cast<String*>(values.atIndex(i)); }

DrawingObject* objectOf(DrawingObject* icon) {
  return icon->isMemberOf(class_IconSelector) ? static_cast<IconSelector*>(icon)->target() : icon;
}

// Kind names by exact class; arcs and filled arcs of a whole turn or more are ellipses.
struct KindName {
  const Class* kind;
  const char* name;
  const char* wholeTurn;
};
const KindName kKindNames[] = {
    {&class_DrawLine, "Line", nullptr},
    {&class_DrawArc, "Arc", "Ellipse"},
    {&class_PolyLine, "Polyline", nullptr},
    {&class_DrawRect, "Rectangle", nullptr},
    {&class_Polygon, "Polygon", nullptr},
    {&class_FillRect, "Filled Rectangle", nullptr},
    {&class_FillArc, "Filled Arc", "Filled Ellipse"},
    {&class_FillPoly, "Filled Polygon", nullptr},
    {&class_DrawString, "Text", nullptr},
    {&class_DynamicIcon, "Group", nullptr},
};

void collectTextParams(const DrawString& text, OrderedCltn& labels, OrderedCltn& values) {
  for (const char* label : {"Text", "Character Width", "Character Height", "Foreground"}) labels.add(new String(label));
  const unsigned n = DrawString::characterCount(text.text());
  values.add(new String(text.text()));
  // An empty text has no box to show, but it keeps the height its width gave it.
  const double w = text.dx(), h = text.dy();
  const double charWidth = n == 0 ? 8 : w / n;
  values.add(new String(n == 0 ? String("8") : formatted("%4.1f", charWidth)));
  values.add(new String(h != DrawString::heightForCharWidth(charWidth) ? formatted("%4.1f", h) : String()));
  const String fore = text.foreground();
  values.add(new String(isPaletteColor(fore) ? String() : fore));
}

void collectShapeParams(const DrawingObject& icon, OrderedCltn& labels, OrderedCltn& values) {
  for (const char* label : {"Width", "Height", "Foreground"}) labels.add(new String(label));
  double x, y, w, h;
  icon.getBoundingBox(x, y, w, h);
  values.add(new String(formatted("%6.2f", w)));
  values.add(new String(formatted("%6.2f", h)));
  const String fore = icon.foreground();
  values.add(new String(isPaletteColor(fore) || icon.isMemberOf(class_DynamicIcon) ? String() : fore));
}

void applyForeground(DrawingObject& icon, const OrderedCltn& values, int i) {
  const String fore = fieldIn(values, i).strip();
  if (fore.length() > 0) icon.foreground(fore);
}

// Sizes at or below the smallest (t) are refused and the size stays; a line may take any.
void applyTextParams(DrawString& text, const OrderedCltn& values, double t) {
  String chars = fieldIn(values, 0);
  if (chars.length() == 0) chars = String("ABC");
  text.setText(chars, 0);
  const double cw = numberIn(values, 1);
  double ch = numberIn(values, 2);
  if (std::fabs(cw) > t && (ch == 0 || std::fabs(ch) > t)) {
    if (ch == 0) ch = DrawString::heightForCharWidth(cw);
    text.setBoundingBox(text.x(), text.y(), DrawString::characterCount(chars) * cw, ch);
  }
  applyForeground(text, values, 3);
}

bool applyShapeParams(DrawingObject& icon, const OrderedCltn& values, double t) {
  const double w = numberIn(values, 0), h = numberIn(values, 1);
  bool resized = false;
  if ((std::fabs(w) > t && std::fabs(h) > t) || icon.isMemberOf(class_DrawLine)) {
    double x, y, oldW, oldH;
    icon.getBoundingBox(x, y, oldW, oldH);
    icon.setBoundingBox(x, y, w, h);
    resized = w != oldW || h != oldH;
  }
  applyForeground(icon, values, 2);
  return resized;
}

// The values a panel icon takes, new Strings into taken: its Width and Height (values 1 and 2)
// keep its size when either is at or below the smallest, as a shape's do: empty, 0 or a word
// would scale its members flat, and no size typed later could give them back their places.
bool panelValues(const ActiveIcon& icon, OrderedCltn& values, double t, OrderedCltn& taken) {
  const bool keepsSize =
      values.size() >= 3 && (std::fabs(ActiveIcon::paramDouble(values, 1)) <= t || std::fabs(ActiveIcon::paramDouble(values, 2)) <= t);
  double x, y, w, h;
  icon.getBoundingBox(x, y, w, h);
  for (unsigned i = 0; i < values.size(); ++i) {
    const bool side = keepsSize && (i == 1 || i == 2);
    taken.add(new String(side ? formatted("%.9g", i == 1 ? w : h) : fieldIn(values, static_cast<int>(i))));
  }
  return !keepsSize && values.size() >= 3 && (ActiveIcon::paramDouble(values, 1) != w || ActiveIcon::paramDouble(values, 2) != h);
}

// The far edge a size reaches, kept within [0, limit].
double sizeWithin(double at, double size, double limit) {
  if (at + size > limit) return limit - at;
  if (at + size < 0) return -at;
  return size;
}

// A side from at over size, kept within [0, limit]: its far edge is brought back to the world's
// edge it passed. Where that would leave it at flatAt or less (it stands at that edge, turned over
// it), it keeps its length, up to the world's, and lies against that edge on the world's side, still
// turned: flattened, a group or shape would lose its members' places and no Undo or Redo could
// give them back, and kept across the edge it would lie out of sight.
void sideWithin(double& at, double& size, double limit, double flatAt) {
  const double within = sizeWithin(at, size, limit);
  if (std::fabs(within) > flatAt || std::fabs(size) <= flatAt) {
    size = within;
    return;
  }
  const double length = std::min(std::fabs(size), limit);
  const double low = at + size < 0 ? 0 : limit - length;
  at = size < 0 ? low + length : low;
  size = size < 0 ? -length : length;
}

}  // namespace

String DrawEditor::iconKindName(DrawingObject* icon) {
  icon = objectOf(icon);
  if (icon->isKindOf(class_ActiveIcon)) return activeIconKind(static_cast<ActiveIcon*>(icon));
  for (const KindName& kind : kKindNames) {
    if (!icon->isMemberOf(*kind.kind)) continue;
    if (kind.wholeTurn != nullptr && std::fabs(static_cast<DrawArc*>(icon)->extentAngle()) >= 360) return String(kind.wholeTurn);
    return String(kind.name);
  }
  std::cerr << "Unknown class name " << icon->className() << '\n';
  return String("?????");
}

String DrawEditor::dialogTitle(DrawingObject* icon, const String& verb) {
  return verb + " " + iconKindName(icon) + " Attributes";
}

void DrawEditor::collectParams(DrawingObject* icon, OrderedCltn& labels, OrderedCltn& values) {
  icon = objectOf(icon);
  if (icon->isMemberOf(class_DrawString))
    collectTextParams(*static_cast<DrawString*>(icon), labels, values);
  else if (icon->isMemberOf(class_SolidActive))
    DrawEditor::getActiveIconParams(static_cast<ActiveIcon*>(icon), labels, values);
  else if (icon->isKindOf(class_ActiveIcon))
    getActiveIconParams(static_cast<ActiveIcon*>(icon), labels, values);
  else
    collectShapeParams(*icon, labels, values);
}

IconSelector* DrawEditor::frameOf(const DrawingObject* icon) const {
  for (unsigned i = 0; i < selectedIcons_.size(); ++i)
    if (frameAt(i)->target() == icon) return frameAt(i);
  return nullptr;
}

bool DrawEditor::applyParams(DrawingObject* item, OrderedCltn& values) {
  DrawingObject* icon = objectOf(item);
  IconSelector* frame = item != icon ? static_cast<IconSelector*>(item) : frameOf(icon);
  const double t = leastSize();
  bool resized = false;
  if (icon->isMemberOf(class_DrawString))
    applyTextParams(*static_cast<DrawString*>(icon), values, t);
  else if (icon->isKindOf(class_ActiveIcon))
    resized = applyPanelParams(static_cast<ActiveIcon*>(icon), values, t);
  else
    resized = applyShapeParams(*icon, values, t);
  clampIntoWorld(icon);
  if (frame != nullptr) frame->rebuildFromTarget();
  return resized;
}

bool DrawEditor::applyPanelParams(ActiveIcon* icon, OrderedCltn& values, double t) {
  OrderedCltn taken;
  const bool resized = panelValues(*icon, values, t, taken);
  if (icon->isMemberOf(class_SolidActive))
    static_cast<SolidActive*>(icon)->setParameters(taken);
  else
    setActiveIconParams(icon, taken);
  taken.deleteContents();
  return resized;
}

// A line is its box, so it may be squeezed flat.
void DrawEditor::clampIntoWorld(DrawingObject* icon) {
  const FloatRect world = graphic_->world();
  double x, y, w, h;
  icon->getBoundingBox(x, y, w, h);
  const double flatAt = icon->isMemberOf(class_DrawLine) ? -1 : leastSize();
  double cx = x, cy = y, cw = w, ch = h;
  sideWithin(cx, cw, world.width(), flatAt);
  sideWithin(cy, ch, world.height(), flatAt);
  if (cx != x || cy != y || cw != w || ch != h) icon->setBoundingBox(cx, cy, cw, ch);
}

int DrawEditor::openIconEntry(IconSelector* frame) {
  if (status_ != Ready) return 0;
  const String error = openIcon(frame->target()).stripTrailing();
  if (error.length() == 0) return 1;
  gui_->errorMessage(error);
  return 0;
}

// An object has one dialog at most: a second Modify on it leaves the open one as it is.
int DrawEditor::openModifyDialog(IconSelector* frame) {
  if (status_ != Ready) return 0;
  DrawingObject* icon = frame->target();
  if (gui_->hasEditDialog(icon) != nullptr) return 1;
  OrderedCltn labels, values;
  collectParams(icon, labels, values);
  gui_->openEditDialog(icon, dialogTitle(icon, String("Modify")), labels, values);
  addCallbackOn(icon, AnyCback, &DrawEditor::editDialogCallback, nil);
  return 1;
}

void DrawEditor::closeEditDialogOf(DrawingObject* icon) {
  if (gui_->hasEditDialog(icon) == nullptr) return;
  removeCallbackOn(icon, AnyCback, &DrawEditor::editDialogCallback, nil);
  gui_->closeEditDialog(icon, nullptr);
}

// An object whose dialog is open but which is not in the drawing is a new one, the editor's.
void DrawEditor::closeAllEditDialogs() {
  OrderedCltn* open = gui_->iconsWithEditDialog();
  for (unsigned i = 0; i < open->size(); ++i) {
    DrawingObject* icon = static_cast<DrawingObject*>(open->atIndex(static_cast<int>(i)));
    closeEditDialogOf(icon);
    if (drawingIcons_.indexOf(*icon) < 0) delete icon;
  }
  delete open;
}

int DrawEditor::editDialogCallback(Cback& cb) {
  const Symbol& reason = cb.reason();
  if (reason != EditIconOk && reason != EditIconCancel && reason != EditIconHelp) return 0;
  DrawingObject* icon = static_cast<DrawingObject*>(cb.owner());
  if (reason == EditIconHelp) gui_->fileMenu()->showHelp(iconKindName(icon), helpFileName(), gui_->form());
  if (reason == EditIconOk && status_ != Ready) {
    gui_->errorMessage(String("The editor is not in a ready state\n\nComplete the editor operation before to close the dialog"));
    return 0;
  }
  if (reason == EditIconOk && refusesTypedSettings(icon)) return 0;
  removeCallbackOn(icon, AnyCback, &DrawEditor::editDialogCallback, nil);
  const bool inDrawing = drawingIcons_.indexOf(*icon) >= 0;
  if (reason != EditIconOk) {
    gui_->closeEditDialog(icon, nullptr);
    if (!inDrawing) delete icon;
  } else if (inDrawing) {
    commitModify(icon);
  } else {
    placeNewIcon(icon);
  }
  graphic_->redraw();
  return 0;
}

// A refused setting is said and the dialog stays open with what was typed. The field the refusal
// names takes the keyboard, its text selected, before the box opens: the box gives the keyboard
// back to it, so that the user types the setting again there, also after pressing Ok.
bool DrawEditor::refusesTypedSettings(DrawingObject* icon) {
  if (!icon->isKindOf(class_ActiveIcon)) return false;
  ParamDialog* dialog = gui_->editDialog(icon);
  OrderedCltn typed;
  dialog->getValues(typed);
  const String refusal = static_cast<ActiveIcon*>(icon)->settingsRefusal(typed);
  typed.deleteContents();
  if (refusal.length() == 0) return false;
  const int field = fieldNamedBy(icon, refusal);
  if (field >= 0 && field < static_cast<int>(dialog->getValWidgets().size()))
    static_cast<CppWidget*>(dialog->getValWidgets().atIndex(field))->setFocus();
  gui_->errorMessage(refusal);
  return true;
}

// A refusal begins with the label of the field it is about and a colon.
int DrawEditor::fieldNamedBy(DrawingObject* icon, const String& refusal) {
  OrderedCltn labels, values;
  collectParams(icon, labels, values);
  int named = -1;
  for (unsigned i = 0; named < 0 && i < labels.size(); ++i) {
    const String& label = *static_cast<String*>(labels.atIndex(static_cast<int>(i)));
    if (std::strncmp(refusal.chars(), label.chars(), label.length()) == 0 && refusal.chars()[label.length()] == ':')
      named = static_cast<int>(i);
  }
  labels.deleteContents();
  values.deleteContents();
  return named;
}

// The record keeps the object before and the values typed: a group's shape and pens, which are all
// Modify changes in it, or a copy of anything else, its size counted while copying. A Modify whose
// values were all refused or already the object's leaves it as it was kept, and is not recorded.
void DrawEditor::commitModify(DrawingObject* icon) {
  OrderedCltn typed;
  gui_->closeEditDialog(icon, &typed);
  Object* before = icon->isKindOf(class_CompositeIcon) && !icon->isKindOf(class_ActiveIcon) ? keptForUndo(*icon, true)
                                                                                             : KeptObjects::copyOf(*icon);
  OrderedCltn* after = static_cast<OrderedCltn*>(typed.deepCopy());
  const bool resized = applyParams(icon, typed);
  typed.deleteContents();
  // A new size surely changed the object; only where it took none is the object compared with what
  // was kept, which walks the whole of it.
  if (!resized && keptMatches(*before, *icon)) {
    before->destroyDeep();
    after->destroyDeep();
    return;
  }
  doOne(10, new Integer(drawingIcons_.indexOf(*icon)), before, after);
}

// A new object typed in its dialog follows the pointer until a press places it.
void DrawEditor::placeNewIcon(DrawingObject* icon) {
  OrderedCltn typed;
  gui_->closeEditDialog(icon, &typed);
  applyParams(icon, typed);
  typed.deleteContents();
  iconToDrag_ = icon;
  insertLabel_ = String("Active Icons");
  setStatus(InsertingIcon);
  insertStatus_ = 0;
  graphic_->icons()->addAtIndex(static_cast<int>(drawingIcons_.size()), icon);
}
