// GraphEditor's link keeping: routing a link between its nodes, ending a new link's dialog,
// unhooking links, and moving link ends when a link is re-routed or its node moves.
#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphedtint.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "zun/error.h"
#include "zun/iterator.h"

namespace {

// The other links' routes are computed with the routed link standing in the view and the grid,
// as the rules object's routing expects, and it leaves both again afterwards. The collection is
// the rules object's answer, the caller's to delete; links no longer in the diagram are skipped.
template <typename Move>
void rerouteOthers(CppGraphic* graphic, ChessBoard* board, IconArc* link, OrderedCltn& others, Move move) {
  graphic->addIcon(link->compositeIcon());
  board->add(link);
  Iterator it(others);
  while (Object* ob = it.next()) {
    IconArc* other = QOR_CAST(IconArc, ob);
    FloatPoint start = *other->firstPoint();
    FloatPoint end = *other->lastPoint();
    move(other, start, end);
  }
  graphic->removeIcon(link->compositeIcon());
  board->remove(link);
}

}  // namespace

IconArc* GraphEditor::insertLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& start,
                                 const FloatPoint& end) {
  OrderedCltn* others = semant_->routeLink(link, from, to, start, end);
  from->addToLink(link);
  to->addFromLink(link);
  link->setFromIcon(from);
  link->setToIcon(to);
  link->buildIcon();
  semant_->makeUniqueName(link, *icon_cltn_);
  OrderedCltn opposite;
  redrawOpposite(link->oppositeLinks(opposite));
  if (others != nullptr) {
    rerouteOthers(window_->graphic(), board_, link, *others,
                  [this](IconArc* other, FloatPoint& a, FloatPoint& b) { moveIcon(other, a, b, 0, 0, 0); });
    delete others;
  }
  return link;
}

int GraphEditor::newLinkEnded(int mode) {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  IconNode* link = currentIcon_;
  if (mode == 2) {
    removeIcon(link);
    detachIcon(link);
    if (isSelected(link)) select_icons_.removeSame(*link);
    destroyIcon(link);
    updateEditMenu(1);
  } else {
    setChanged(1);
    if (mode == 1) {
      currentComment_ = link->commentIcon();
      link->highLight(pressPoint_);
      status_ = PlacingComment;
      startCommentPlacement();
      return 1;
    }
    currentComment_ = nullptr;
  }
  currentIcon_ = nullptr;
  restoreStatus(0);
  invalidate();
  return mode != 2;
}

void GraphEditor::detachIcon(IconNode* icon) {
  if (icon->isKindOf(class_IconArc)) {
    unhookLink(static_cast<IconArc*>(icon));
    return;
  }
  // The lists are taken after each pass: a link from the node to itself goes with the first.
  OrderedCltn leaving(16);
  icon->toLinks(leaving);
  Iterator out(leaving);
  while (Object* ob = out.next()) deleteLink(QOR_CAST(IconArc, ob));
  OrderedCltn entering(16);
  icon->fromLinks(entering);
  Iterator in(entering);
  while (Object* ob = in.next()) deleteLink(QOR_CAST(IconArc, ob));
  updateEditMenu(1);
}

void GraphEditor::unhookLink(IconArc* link) {
  link->fromIcon()->removeToLink(link);
  link->toIcon()->removeFromLink(link);
}

void GraphEditor::deleteLink(IconArc* link) {
  OrderedCltn opposite;
  link->oppositeLinks(opposite);
  unhookLink(link);
  removeIcon(link);
  if (isSelected(link)) select_icons_.removeSame(*link);
  destroyIcon(link);
  redrawOpposite(opposite);
}

void GraphEditor::redrawOpposite(const OrderedCltn& links) {
  CppGraphic* panel = window_->graphic();
  Iterator it(links);
  while (Object* ob = it.next()) {
    IconArc* link = static_cast<IconArc*>(ob);
    // A link out of the view is being moved, and is drawn anew when it is put back.
    if (panel->icons()->findSame(*link->compositeIcon()) == nil) continue;
    eraseIcon(link);
    link->clearGraphic();
    link->buildGraphic();
    FloatPoint where;
    if (isSelected(link)) link->highLight(link->position(where));
    drawIcon(link);
  }
}

void GraphEditor::rerouteLink(IconArc* link, FloatPoint& start, FloatPoint& end, int moveOthers, int mayReattach) {
  IconNode* from = link->fromIcon();
  IconNode* to = link->toIcon();
  OrderedCltn opposite;
  link->oppositeLinks(opposite);
  from->removeToLink(link);
  to->removeFromLink(link);
  const FloatPoint* first = link->firstPoint();
  const int atStart = first != nullptr && pressPoint_ == *first;
  if (IconNode* node = semant_->nearestLinkNode(link, atStart, from, to, start, end, mayReattach)) {
    if (atStart) {
      from = node;
      link->setFromIcon(node);
    } else {
      to = node;
      link->setToIcon(node);
    }
  }
  OrderedCltn* others = semant_->routeLink(link, from, to, start, end);
  from->addToLink(link);
  to->addFromLink(link);
  link->clearIcon();
  link->buildIcon();
  OrderedCltn nowOpposite;
  link->oppositeLinks(nowOpposite);
  Iterator added(nowOpposite);
  while (Object* ob = added.next())
    if (opposite.findSame(*ob) == nil) opposite.add(ob);
  redrawOpposite(opposite);
  if (others == nullptr) return;
  if (moveOthers) {
    Dictionary* icons = icon_cltn_;
    rerouteOthers(window_->graphic(), board_, link, *others, [this, icons](IconArc* other, FloatPoint& a, FloatPoint& b) {
      if (icons->assocAt(*other->name()) == other) moveIcon(other, a, b, 0, 0, 0);
    });
  }
  delete others;
}

void GraphEditor::moveLinksOf(IconNode* node, const FloatPoint& old) {
  QOR_ASSERT_TEXT(!node->isKindOf(class_IconArc), "! icon->isKindOf(class_IconArc)");
  FloatPoint now;
  node->position(now);
  const FloatPoint delta = now - old;
  OrderedCltn leaving(16);
  node->toLinks(leaving);
  Iterator out(leaving);
  while (Object* ob = out.next()) {
    IconArc* link = QOR_CAST(IconArc, ob);
    FloatPoint start = *link->firstPoint() + delta;
    FloatPoint end = *link->lastPoint();
    if (link->toIcon() == node) end += delta;
    moveIcon(link, start, end, 1, 0, 0);
  }
  OrderedCltn entering(16);
  node->fromLinks(entering);
  Iterator in(entering);
  while (Object* ob = in.next()) {
    IconArc* link = QOR_CAST(IconArc, ob);
    // A link to itself has moved with the leaving ones.
    if (link->fromIcon() == node) continue;
    FloatPoint start = *link->firstPoint();
    FloatPoint end = *link->lastPoint() + delta;
    moveIcon(link, start, end, 1, 0, 0);
  }
}

void GraphEditor::moveIcon(IconNode* icon, FloatPoint& start, FloatPoint& end, int moveOthers, int highlight,
                           int mayReattach) {
  CppGraphic* panel = window_->graphic();
  panel->removeIcon(icon->compositeIcon());
  panel->hideIcon(icon->compositeIcon());
  board_->remove(icon);
  rerouteLink(QOR_CAST(IconArc, icon), start, end, moveOthers, mayReattach);
  FloatPoint where;
  if (highlight || isSelected(icon)) icon->highLight(icon->position(where));
  graphedt::enterBoard(*this, icon);
  panel->addIcon(icon->compositeIcon());
}
