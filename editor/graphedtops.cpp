// GraphEditor: the diagram's icons entering and leaving the diagram, its placement grid and the
// view, their parameters applied and their drawing; and the small helpers the editor's files share.
#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphedtint.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/form.h"
#include "kelvarin/graphic.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"

namespace graphedt {

FloatPoint cellOf(IconNode* icon) { return FloatPoint(icon->x(), icon->y()); }

// The casts drop the fraction, so a point at (3.9, 2.1) matches an icon whose x() is 3 and y() is
// 2; a coordinate of -0.5 becomes 0 as well.
bool sameCell(const FloatPoint& p, IconNode* icon) {
  return static_cast<int>(p.x()) == icon->x() && static_cast<int>(p.y()) == icon->y();
}

// The pointers are copied out first, so a caller may empty or change the collection while it walks
// the list. The icons still belong to whoever held them.
std::vector<IconNode*> iconsOf(const Collection& icons) {
  std::vector<IconNode*> list;
  Iterator it(icons);
  while (Object* ob = it.next()) list.push_back(QOR_CAST(IconNode, ob));
  return list;
}

IconArc* asLink(IconNode* icon) {
  return icon->isKindOf(class_IconArc) ? static_cast<IconArc*>(icon) : nullptr;
}

void enterBoard(GraphEditor& editor, IconNode* icon) {
  ChessBoard* board = editor.board();
  // A nonzero answer from add() is the signal to copy the board's width and height to the rules
  // object and to the view's world; on zero both keep their sizes.
  if (!board->add(icon)) return;
  editor.semantic()->setDiagramWidth(board->width());
  editor.semantic()->setDiagramHeight(board->height());
  editor.window()->graphic()->world(0, 0, board->width(), board->height());
}

void buildReadIcon(IconNode* icon) {
  QOR_ASSERT_TEXT(icon->geoIcon()->size() == 0, "icon->geoIcon()->isEmpty()");
  QOR_ASSERT_TEXT(icon->compositeIcon()->icons().size() == 0, "icon->compositeIcon()->icons()->isEmpty()");
  icon->buildIcon();
  // A comment that came with its own members is emptied before it is built again, so the old
  // members do not stay beside the new ones.
  if (icon->canUseAsLabel() && icon->commentIcon()->size() > 0) {
    IconNode::deleteMembers(icon->commentIcon());
    icon->buildComment();
  }
}

// An entry is either a plain icon or an Assoc with the icon as key and its offset as value. The
// offset handed back is the Assoc's own object, and null for a plain icon; callers that don't need
// it pass no pointer.
IconNode* selectedIcon(Object* entry, FloatPoint** offset) {
  if (entry->isMemberOf(class_Assoc)) {
    Assoc* assoc = static_cast<Assoc*>(entry);
    if (offset != nullptr) *offset = QOR_CAST(FloatPoint, assoc->value());
    return QOR_CAST(IconNode, assoc->key());
  }
  if (offset != nullptr) *offset = nullptr;
  return QOR_CAST(IconNode, entry);
}

void stretchOutline(CppGraphic* graphic, DrawLine* outline, const FloatPoint& origin, const GraphicEventData& event) {
  // Drawn before the size changes, so this call still covers the outline as it last stood. With
  // the origin at x 5 and the pointer at x 3 the new width is -2.
  graphic->drawIcon(outline);
  outline->setWidth(event.x - origin.x());
  outline->setHeight(event.y - origin.y());
  graphic->drawIcon(outline);
}

}  // namespace graphedt

using namespace graphedt;

void GraphEditor::addIcon(IconNode* icon) {
  window_->graphic()->addIcon(icon->compositeIcon());
  enterBoard(*this, icon);
  icon_cltn_->add(icon);
  // The rules object hears of the icon last, when view, board and collection already hold it.
  semant_->iconAdded(icon);
}

void GraphEditor::removeIcon(IconNode* icon) {
  CppGraphic* panel = window_->graphic();
  panel->removeIcon(icon->compositeIcon());
  // Erased in the background colour, a smoothed label leaves a shade; the area is repainted.
  panel->hideIcon(icon->compositeIcon());
  board_->remove(icon);
  icon_cltn_->remove(*icon);
  semant_->iconRemoved(icon);
}

void GraphEditor::clearDiagram() {
  // Child windows go first: closing them hands their user data to the rules object, which may
  // still need the icons.
  deleteChildren();
  window_->graphic()->removeAllIcons();
  board_->clear();
  semant_->diagramCleared();
  // The icons are listed before the collections are emptied and destroyed afterwards, so neither
  // the selection nor the diagram holds a deleted icon.
  OrderedCltn icons(static_cast<int>(icon_cltn_->size()) + 1);
  Iterator it(*icon_cltn_);
  while (Object* icon = it.next()) icons.add(icon);
  select_icons_.empty();
  icon_cltn_->empty();
  // A current icon that is not yet part of the diagram is not destroyed below, so it stays
  // current.
  if (currentIcon_ != nullptr && holds(icons, currentIcon_)) currentIcon_ = nullptr;
  Iterator each(icons);
  while (Object* icon = each.next()) destroyIcon(static_cast<IconNode*>(icon));
  window_->setChanged(0);
  updateEditMenu(1);
}

const char* GraphEditor::checkPlacement(IconNode* icon) {
  OrderedCltn occupants;
  board_->collisionWith(icon, occupants);
  return semant_->placementError(icon, occupants);
}

int GraphEditor::applyParameters(IconNode* icon, OrderedCltn& labels, OrderedCltn& values, double x, double y,
                                 int redraw, int useLabel) {
  CppGraphic* panel = window_->graphic();
  const bool shown = Editor::form()->isManaged() != 0;
  const bool onBoard = board_->isEnteredAt(icon) != 0;
  // Taken off the board while it still has its old position and size, and entered again once both
  // are settled.
  if (onBoard) board_->remove(icon);
  if (redraw && shown) panel->hideIcon(icon->compositeIcon());
  icon->setPosition(FloatPoint(x, y));
  icon->setParameters(labels, values);
  if (useLabel && icon->canUseAsLabel()) {
    IconNode::deleteMembers(icon->commentIcon());
    icon->buildComment();
  }
  if (onBoard) enterBoard(*this, icon);
  FloatPoint where;
  if (isSelected(icon)) icon->highLight(icon->position(where));
  if (redraw && shown) panel->redrawIcon(icon->compositeIcon());
  return 1;
}

// An icon drawn again where it stands (highlighted, plain again, changed) is repainted with its
// area, never painted over itself: its smoothed label would thicken with every drawing.
void GraphEditor::drawIcon(IconNode* icon) {
  // Held drawing or an unmanaged form skips the repaint; eraseIcon() looks at the form alone.
  if (!drawsHeld_ && Editor::form()->isManaged()) window_->graphic()->redrawIcon(icon->compositeIcon());
}

void GraphEditor::eraseIcon(IconNode* icon) {
  if (Editor::form()->isManaged()) window_->graphic()->hideIcon(icon->compositeIcon());
}

void GraphEditor::invalidate() { window_->invalidate(); }
void GraphEditor::redraw() { window_->redraw(); }
void GraphEditor::workingMessage(const String& text) { window_->workingMessage(text); }
void GraphEditor::endWorkingMessage() { window_->endWorkingMessage(); }
