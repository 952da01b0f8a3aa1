// GraphEditor: what the window's menu, palette and popup choices do in the editor.
#include <optional>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/graphmenus.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "kelvarin/highlightshidden.h"
#include "kelvarin/zoommenu.h"
#include "zun/cback.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/symbol.h"

namespace {

std::vector<IconNode*> iconsOf(const Collection& icons) {
  std::vector<IconNode*> list;
  Iterator it(icons);
  while (Object* ob = it.next()) list.push_back(QOR_CAST(IconNode, ob));
  return list;
}

FloatPoint& placeOf(IconNode* icon, FloatPoint& out) {
  if (icon->isKindOf(class_IconArc)) return static_cast<IconArc*>(icon)->midPoint(out);
  return icon->position(out);
}

// A status set for the run of a rules-object command is restored however the command ends,
// unless the editor went meanwhile: a command that runs a loop of its own (a simulation) may see
// its editor closed from outside, by the command panel's Quit, or by its own window's Quit once the
// run ended. A command that says it ended before its frame returns gave the status back then.
class StatusDuring {
 public:
  StatusDuring(GraphEditor& editor, int status) : editor_(editor), status_(status) { editor_.setStatus(status); }
  ~StatusDuring() {
    if (validObject(&editor_) && editor_.status() == status_) editor_.restoreStatus(0);
  }
  StatusDuring(const StatusDuring&) = delete;
  StatusDuring& operator=(const StatusDuring&) = delete;

 private:
  GraphEditor& editor_;
  int status_;
};

}  // namespace

int GraphEditor::menuSelected(Cback& cb) {
  // The window's callbacks this handler serves, each to its own handler.
  static const struct {
    const Symbol* reason;
    void (GraphEditor::*handle)(Cback&);
  } kRoutes[] = {{&GraphEdtGuiIcon, &GraphEditor::iconKindChosen},
                 {&GraphEdtGuiCmnd, &GraphEditor::doubleClickModeChosen},
                 {&GraphEdtGuiLink, &GraphEditor::linkKindChosen},
                 {&GraphEdtGuiOpti, &GraphEditor::rulesCommandChosen},
                 {&GraphEdtGuiStatusMenu, &GraphEditor::popupChosen},
                 {&GraphEdtGuiTransfMenu, &GraphEditor::popupChosen},
                 {&GraphEdtGuiLinksMenu, &GraphEditor::popupChosen},
                 {&Zoomed, &GraphEditor::zoomChosen},
                 {&GraphEdtGuiNew, &GraphEditor::newDiagramChosen},
                 {&GraphEdtGuiQuit, &GraphEditor::quitChosen},
                 {&GraphEdtGuiPrint, &GraphEditor::printChosen},
                 {&GraphEdtGuiHelp, &GraphEditor::helpChosen}};
  for (const auto& route : kRoutes)
    if (cb.reason() == *route.reason) {
      (this->*route.handle)(cb);
      return 0;
    }
  QOR_ASSERT_TEXT(0, "0");
  return 0;
}

void GraphEditor::iconKindChosen(Cback& cb) {
  if (status_ > CriticalStatus) return;
  if (*QOR_CAST(String, cb.callData()) == graphmenu::kPaste) {
    pasteIcons();
    return;
  }
  int submenu = -1, item = 0;
  const String kind = window_->iconSelection(submenu, item);
  insertIcon(kind, submenu, item);
}

void GraphEditor::doubleClickModeChosen(Cback&) {
  static const struct {
    const char* command;
    int mode;
  } kModes[] = {{graphmenu::kOpen, OpenMode},
                {graphmenu::kModifyMode, ModifyMode},
                {graphmenu::kComment, CommentMode},
                {graphmenu::kLink, LinkMode}};
  const String command = window_->doubleClickCommand();
  int mode = 0;
  for (const auto& m : kModes)
    if (command == m.command) mode = m.mode;
  QOR_ASSERT_TEXT(mode != 0, "0");
  // A running action keeps its status; the mode takes effect when it ends.
  if (status_ < CriticalStatus) {
    status_ = mode;
  } else {
    previousStatus_ = mode;
  }
}

// The window keeps the chosen link kind until a link starts.
void GraphEditor::linkKindChosen(Cback&) {}

void GraphEditor::rulesCommandChosen(Cback& cb) {
  const String label(*QOR_CAST(String, cb.callData()));
  String message;
  {
    // The entry of a command that is still running (let through by the window) acts on it
    // within the status that command holds.
    std::optional<StatusDuring> running;
    if (status_ != MenuCommandRunning) running.emplace(*this, MenuCommandRunning);
    if (const char* answer = semant_->menuCommand(label)) message = answer;
  }
  if (message.length() != 0 && validObject(this)) error(message);
}

void GraphEditor::popupChosen(Cback& cb) { selectionMenuChoice(cb.reason(), cb.callData()); }

void GraphEditor::zoomChosen(Cback&) {
  CppGraphic& view = *window_->graphic();
  double hPos, vPos, fraction;
  // The fraction read last, the vertical one, serves both directions.
  view.horizontalScroll(hPos, fraction);
  view.verticalScroll(vPos, fraction);
  if (select_icons_.size() != 0) {
    FloatPoint centre;
    placeOf(QOR_CAST(IconNode, select_icons_.first()), centre);
    hPos = centre.x() / semant_->diagramWidth() - fraction / 2;
    vPos = centre.y() / semant_->diagramHeight() - fraction / 2;
  }
  semant_->zoomScroll(hPos, vPos, fraction);
  view.setHorizontalScroll(hPos, fraction, 0);
  view.setVerticalScroll(vPos, fraction, 0);
}

void GraphEditor::newDiagramChosen(Cback&) {
  followFileName();
  clearDiagram();
  semant_->setModified(0);
  window_->setChanged(0);
  semant_->initialIcons(*insertQueue_);
  window_->redraw();
  // The first icons of a new diagram need no placement check and no rules-object hook.
  for (IconNode* icon : iconsOf(*insertQueue_)) {
    QOR_ASSERT_TEXT(!icon_cltn_->includesKey(*icon->name()), "!icon_cltn->includesKey(icon->name())");
    icon_cltn_->add(icon);
    icon->buildIcon();
    window_->graphic()->addIcon(icon->compositeIcon());
    board_->add(icon);
  }
  insertQueue_->empty();
  semant_->diagramCreated();
  window_->redraw();
}

void GraphEditor::quitChosen(Cback&) { notifyCallbacks(CloseEditor, nil); }

void GraphEditor::printChosen(Cback&) {
  // The diagram is printed as it is: neither the selection nor any other mark of the session.
  const HighlightsHidden hidden(window_->graphic());
  String name;
  String baseName = removeExtension(fileName(name));
  // A diagram without a file is printed under the name its parent gives it, if any.
  if (!isFile()) notifyCallbacks(PrintEditor, &baseName);
  if (isFile() || baseName.length() != 0) window_->print(baseName);
}

void GraphEditor::helpChosen(Cback& cb) {
  const String& topic = *QOR_CAST(String, cb.callData());
  String keyword(semant_->className());
  if (!(topic == "MenuBar")) keyword = keyword + "_" + topic;
  String file;
  window_->showHelp(keyword, semant_->helpFile(file, keyword), form());
}

int GraphEditor::editMenu(Cback& cb) {
  static const struct {
    const char* label;
    void (GraphEditor::*run)();
  } kItems[] = {{graphmenu::kCut, &GraphEditor::cutSelection},
                {graphmenu::kCopy, &GraphEditor::copySelection},
                {graphmenu::kPaste, &GraphEditor::pasteIcons},
                {graphmenu::kResizeIcon, &GraphEditor::resizeSelection},
                {graphmenu::kSelectAll, &GraphEditor::selectAll}};
  const String& label = *QOR_CAST(String, cb.callData());
  for (const auto& item : kItems)
    if (label == item.label) (this->*item.run)();
  return 0;
}

void GraphEditor::cutSelection() {
  if (select_icons_.size() != 0) cutIcons(nullptr);
}

void GraphEditor::copySelection() {
  if (select_icons_.size() != 0) copyIcons(nullptr);
}

void GraphEditor::resizeSelection() {
  int sizeEnabled = 0, fontEnabled = 0;
  for (IconNode* icon : iconsOf(select_icons_)) {
    if (icon->canScale()) sizeEnabled = 1;
    if (icon->canScaleFont()) fontEnabled = 1;
  }
  window_->runResizeDialog(sizeEnabled, fontEnabled);
}

// Every icon changes colour, so the view is redrawn once rather than icon by icon.
void GraphEditor::selectAll() {
  for (IconNode* icon : iconsOf(select_icons_)) icon->unhighLight();
  select_icons_.empty();
  FloatPoint where;
  for (IconNode* icon : iconsOf(*icon_cltn_)) {
    icon->highLight(icon->position(where));
    select_icons_.add(icon);
  }
  redraw();
  // Mode 1 only greys; a selection made whole must also enable Cut, Copy and Resize.
  updateEditMenu(0);
}
