// GraphEditor's pointer handlers: the table that names, per group of statuses, the handler of
// each pointer event; presses on a read-only diagram, double clicks, the popup choices on an icon
// and the parameter windows of existing icons.
#include <utility>

#include "editor/busycursor.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/graphmenus.h"
#include "editor/iconarc.h"
#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/iterator.h"

namespace {

GraphicEventData& eventOf(Cback& cb) { return *static_cast<GraphicEventData*>(cb.callData()); }

// Takes the icon out of the diagram's index even when its dialog renamed it, which leaves its
// entry under the old name's hash.
void dropFromIndex(Dictionary& icons, IconNode* icon) {
  if (icons.assocAt(*icon->name()) == icon) {
    icons.removeKey(*icon->name());
    return;
  }
  OrderedCltn others(static_cast<int>(icons.size()) + 1);
  Iterator it(icons);
  while (Object* entry = it.next())
    if (entry != icon) others.add(entry);
  icons.empty();
  Iterator again(others);
  while (Object* entry = again.next()) icons.add(entry);
}

}  // namespace

// ---- the status table

// The handlers of one group of statuses; a null member leaves that event alone.
struct GraphEditor::PointerMode {
  using Handler = void (GraphEditor::*)(GraphicEventData&);
  // Button 1 down; another button down.
  Handler press;
  Handler otherPress;
  // Moved with button 1 down; moved while moves without a button are reported.
  Handler drag;
  Handler move;
  // Button 1 up.
  Handler release;
};

const GraphEditor::PointerMode& GraphEditor::pointerMode(int status) {
  // Below CriticalStatus the status is the double-click mode and the pointer is free.
  static const PointerMode idle{&GraphEditor::pressIdle, &GraphEditor::offerMenus, &GraphEditor::dragFromPress, nullptr,
                                &GraphEditor::releaseIdle};
  static const PointerMode busy{nullptr, nullptr, nullptr, nullptr, nullptr};
  static const PointerMode newIcon{&GraphEditor::dropFollowingIcon, nullptr, nullptr, &GraphEditor::dragStep, nullptr};
  static const std::pair<int, PointerMode> running[] = {
      {NewIconWaiting, newIcon},
      {NewIconFollowing, newIcon},
      {PlacingComment, {&GraphEditor::placeComment, nullptr, nullptr, &GraphEditor::moveComment, nullptr}},
      {ChoosingLinkTarget,
       {&GraphEditor::chooseLinkTarget, &GraphEditor::chooseLinkTarget, nullptr, &GraphEditor::stretchRubberLine, nullptr}},
      {DraggingOne, {nullptr, nullptr, &GraphEditor::dragOne, nullptr, &GraphEditor::releaseOne}},
      {MovingManyIcons, {nullptr, nullptr, &GraphEditor::dragStep, nullptr, &GraphEditor::releaseMany}},
      {RubberBand, {nullptr, nullptr, &GraphEditor::stretchSelectionArea, nullptr, &GraphEditor::releaseRubberBand}},
  };
  if (status < CriticalStatus) return idle;
  for (const auto& entry : running)
    if (entry.first == status) return entry.second;
  return busy;
}

void GraphEditor::dispatch(void (GraphEditor::*handler)(GraphicEventData&), GraphicEventData& event) {
  if (handler != nullptr) (this->*handler)(event);
}

// ---- handlers

int GraphEditor::downGraphic(Cback& cb) {
  GraphicEventData& event = eventOf(cb);
  if (window_->isReadOnly()) {
    pressReadOnly(event);
    return 0;
  }
  const PointerMode& mode = pointerMode(status_);
  dispatch(event.button == 1 ? mode.press : mode.otherPress, event);
  return 0;
}

int GraphEditor::moveDownGraphic(Cback& cb) {
  GraphicEventData& event = eventOf(cb);
  if (event.button == 1) dispatch(pointerMode(status_).drag, event);
  return 0;
}

int GraphEditor::moveGraphic(Cback& cb) {
  dispatch(pointerMode(status_).move, eventOf(cb));
  return 0;
}

int GraphEditor::upGraphic(Cback& cb) {
  GraphicEventData& event = eventOf(cb);
  if (event.button == 1) dispatch(pointerMode(status_).release, event);
  return 0;
}

// A read-only diagram may be opened and inspected, never changed.
void GraphEditor::pressReadOnly(GraphicEventData& event) {
  if (status_ >= CriticalStatus || !pickIcon(event)) return;
  if (event.button == 1)
    runGuarded(&Semantic::openIcon, 1);
  else if (event.button == 2)
    runGuarded(&Semantic::editComment, 1);
  else
    modifyCurrentIcon();
}

// Another button than the first, on an icon or beside it.
void GraphEditor::offerMenus(GraphicEventData& event) {
  if (pickIcon(event))
    offerSelectionMenu(event);
  else
    window_->popupIconMenu(event);
}

int GraphEditor::doubleClickGraphic(Cback& cb) {
  GraphicEventData& event = eventOf(cb);
  if (window_->isReadOnly() || event.button != 1) return 0;
  if (status_ >= CriticalStatus && status_ != MenuCommandRunning) return 0;
  if (!pickIcon(event)) return 0;
  pressPoint_ = FloatPoint(event.x, event.y);
  isolateCurrentIcon();
  switch (status_) {
    case MenuCommandRunning:
      // A Command entry runs: the rules object may want the icon, nothing else changes.
      if (const char* message = semant_->openIcon(currentIcon_)) error(String(message));
      break;
    case OpenMode:
      runGuarded(&Semantic::openIcon, 0);
      if (modify_icons_.findSame(*currentIcon_) != nil)
        currentIcon_ = nullptr;
      else
        releaseCurrentIcon();
      break;
    case ModifyMode:
      modifyCurrentIcon();
      break;
    case CommentMode:
      runGuarded(&Semantic::editComment, 0);
      releaseCurrentIcon();
      break;
    case LinkMode:
      if (currentIcon_->isKindOf(class_IconArc))
        releaseCurrentIcon();
      else
        startChosenLink();
      break;
    default:
      releaseCurrentIcon();
      break;
  }
  return 0;
}

// ---- popup choices

void GraphEditor::offerSelectionMenu(GraphicEventData& event) {
  pressPoint_ = FloatPoint(event.x, event.y);
  OrderedCltn classNames(16), linkNames(16);
  const int edited = modify_icons_.findSame(*currentIcon_) != nil;
  // An icon whose parameter window is open cannot become another, so Transform is not offered.
  if (!edited) semant_->transformClasses(currentIcon_, classNames);
  if (!currentIcon_->isKindOf(class_IconArc)) semant_->linkNamesFrom(currentIcon_, linkNames);
  setStatus(CriticalStatus);
  String kind;
  const int canDelete = currentIcon_->canDelete();
  const int canCut = canDelete && !edited;
  const int canResize = currentIcon_->canScale(-1) || currentIcon_->canScaleFont(-1);
  window_->popupSelectionMenu(currentIcon_->kindName(kind), linkNames, classNames, event, canCut, canDelete,
                              canResize);
  classNames.deleteContents();
  linkNames.deleteContents();
}

void GraphEditor::selectionMenuChoice(const Symbol& reason, Object* choice) {
  QOR_ASSERT_TEXT(status_ == CriticalStatus, "status == CriticalStatus");
  restoreStatus(0);
  if (choice == nullptr || choice == nil) {
    if (currentIcon_ != nullptr) releaseCurrentIcon();
    return;
  }
  if (reason == GraphEdtGuiTransfMenu) {
    transformIcon(choice);
    return;
  }
  if (reason == GraphEdtGuiLinksMenu) {
    startLink();
    return;
  }
  QOR_ASSERT_TEXT(reason == GraphEdtGuiStatusMenu, "0");
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  const String label = *QOR_CAST(String, choice);
  static const struct {
    const char* label;
    void (GraphEditor::*chosen)(IconNode*);
  } kChoices[] = {{graphmenu::kResize, &GraphEditor::popupResize}, {graphmenu::kCut, &GraphEditor::popupCut},
                  {graphmenu::kCopy, &GraphEditor::popupCopy},     {graphmenu::kOpen, &GraphEditor::popupOpen},
                  {graphmenu::kComment, &GraphEditor::popupComment}, {graphmenu::kLink, &GraphEditor::popupLink},
                  {graphmenu::kModify, &GraphEditor::popupModify}};
  for (const auto& c : kChoices)
    if (label == c.label) {
      (this->*c.chosen)(currentIcon_);
      return;
    }
  isolateCurrentIcon();
}

void GraphEditor::popupResize(IconNode* icon) {
  const int scale = icon->canScale(-1);
  const int font = icon->canScaleFont(-1);
  // A selected icon is resized with the whole selection, any other one alone.
  if (isSelected(icon)) {
    currentIcon_ = nullptr;
    window_->runResizeDialog(scale, font);
  } else {
    window_->runResizeDialog(scale, font);
    releaseCurrentIcon();
  }
}

void GraphEditor::popupCut(IconNode* icon) {
  const char* refusal = modify_icons_.findSame(*icon) != nil ? "Cannot cut an edited icon"
                        : !icon->canDelete()                 ? "Cannot cut a readOnly icon"
                                                             : nullptr;
  if (refusal != nullptr) window_->error(String(refusal));
  // Released first: a cut the clipboard cannot take leaves the icon where it was, unmarked.
  const bool selected = isSelected(icon);
  releaseCurrentIcon();
  if (refusal == nullptr) cutIcons(selected ? nullptr : icon);
}

void GraphEditor::popupCopy(IconNode* icon) {
  if (!icon->canDelete())
    window_->error(String("Cannot copy a readOnly icon"));
  else
    copyIcons(isSelected(icon) ? nullptr : icon);
  releaseCurrentIcon();
}

// The choices that act on the icon alone take it out of the selection first.
void GraphEditor::popupOpen(IconNode*) {
  isolateCurrentIcon();
  runGuarded(&Semantic::openIcon, 0);
  releaseCurrentIcon();
}

void GraphEditor::popupComment(IconNode*) {
  isolateCurrentIcon();
  runGuarded(&Semantic::editComment, 0);
  releaseCurrentIcon();
}

void GraphEditor::popupLink(IconNode*) {
  isolateCurrentIcon();
  startLink();
}

void GraphEditor::popupModify(IconNode*) {
  isolateCurrentIcon();
  modifyCurrentIcon();
}

// ---- parameter windows of existing icons

void GraphEditor::modifyCurrentIcon() {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  BusyCursor busy(form());
  IconNode* icon = currentIcon_;
  if (isSelected(icon)) {
    window_->error(String("Cannot modify a selected icon"));
  } else if (modify_icons_.findSame(*icon) == nil) {
    String kind;
    if (semant_->editParameters(icon, String("Modify Parameters of ") + icon->kindName(kind))) {
      window_->setChildCount(1);
      modify_icons_.add(icon);
    } else {
      releaseCurrentIcon();
    }
  }
  currentIcon_ = nullptr;
}

int GraphEditor::modifyEnded(int mode, IconNode* icon) {
  QOR_ASSERT_TEXT(modify_icons_.findSame(*icon) != nil, "modify_icons.includes(*icon)");
  modify_icons_.removeSame(*icon);
  if (openChildren_->size() == 0 && modify_icons_.size() == 0) window_->setChildCount(0);
  icon->unhighLight();
  // A comment cannot be placed while another action holds the pointer.
  if (mode == 1 && status_ >= CriticalStatus) mode = 0;
  if (mode == 2) {
    window_->redraw();
    return 0;
  }
  dropFromIndex(*icon_cltn_, icon);
  semant_->makeUniqueName(icon, *icon_cltn_);
  icon_cltn_->add(icon);
  setChanged(1);
  eraseIcon(icon);
  if (mode == 0) {
    IconNode::deleteMembers(icon->commentIcon());
    // Drawn again at once with what the window changed, not only at the next full redraw.
    drawIcon(icon);
    return 1;
  }
  QOR_ASSERT_TEXT(currentIcon_ == nullptr, "currentIcon == nil");
  currentIcon_ = icon;
  icon->highLight(pressPoint_);
  currentComment_ = icon->commentIcon();
  IconNode::deleteMembers(currentComment_);
  drawIcon(icon);
  setStatus(PlacingComment);
  startCommentPlacement();
  return 1;
}

void GraphEditor::runGuarded(const char* (Semantic::*action)(IconNode*), int releaseFirst) {
  BusyCursor busy(form());
  setStatus(CriticalStatus);
  try {
    if (const char* message = (semant_->*action)(currentIcon_)) error(String(message));
    if (releaseFirst) releaseCurrentIcon();
  } catch (...) {
    restoreStatus(0);
    throw;
  }
  restoreStatus(0);
}
