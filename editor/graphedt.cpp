// GraphEditor: building the editor and its window, its status, and releasing everything it owns.
#include "editor/graphedt.h"

#include <memory>

#include "editor/chessbrd.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/parmedit.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "kelvarin/zoommenu.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"

// Builds the editor from its rules object outward: the rules give the board its size, the window
// its file extension and the menus their entries, and the callbacks are registered before the
// diagram is loaded. The destructor and a constructor that fails inside its try block both end in
// releaseParts, which therefore has to cope with parts that were never made. Interactions move
// through setStatus and restoreStatus, which remember one earlier status and tell the window when
// a critical action begins and ends. The creator, the stream and descriptor readers and the
// storers only report an illegal call.
QOR_DEFINE_CLASS(GraphEditor, Editor, 1, QOR_READERS(GraphEditor), nullptr)

namespace {

// A rules object of the class, or the class library's cast error when the class makes none.
Semantic* newRules(Class* semanticClass) {
  // The unique_ptr owns the object until the cast has succeeded, so a cast error deletes it;
  // release then hands it to the caller.
  std::unique_ptr<Object> made(semanticClass->create());
  Semantic* rules = QOR_CAST(Semantic, made.get());
  made.release();
  return rules;
}

// The statuses in which currentIcon is a new icon that has not entered the diagram yet.
bool isNewIconStatus(int status) {
  // The values are 10, 11, 12 and 21, with comment, link and drag statuses between them, so a
  // range test would take in the wrong ones.
  return status == GraphEditor::NewIconDialogOpening || status == GraphEditor::NewIconDialogOpen ||
         status == GraphEditor::NewIconFollowing || status == GraphEditor::NewIconWaiting;
}

}  // namespace

GraphEditor::GraphEditor(CppWidget* parent, Class* semanticClass, const String& name, int formFlag, int readOnly,
                         int hidden, int isFile, const String& contents)
    : Editor(parent, "GraphEditor", formFlag) {
  semant_ = newRules(semanticClass);
  semant_->setEditor(this);
  try {
    board_ = new ChessBoard(semant_->diagramWidth(), semant_->diagramHeight());
    icon_cltn_ = new Dictionary(16);
    insertQueue_ = new OrderedCltn(16);
    openChildren_ = new OrderedCltn(16);
    childEditors_ = new Dictionary(16);
    window_ = new GraphEdtGui(Editor::form(), name, semant_->defaultExtension(), readOnly, isFile, contents);
    window_->graphic()->disableMouseMove();
    window_->setRunningCommand(semant_);
    window_->fileMenu()->holdBesideBoxes([this](std::vector<HWND>& windows) { addChildWindows(windows); });
    if (!readOnly) {
      updateEditMenu(0);
      OrderedCltn commands(16), icons(16), links(16);
      window_->buildCommandMenu(&semant_->commandMenu(commands));
      window_->buildIconMenu(&semant_->iconNames(icons));
      window_->buildLinkMenu(&semant_->linkMenuNames(links));
    }
    // This comes before loadFile, so that a callback fired during the load finds its handler.
    registerCallbacks(readOnly);
    semant_->setEditorSize();
    window_->graphic()->world(0, 0, board_->width(), board_->height());
    // A read-only editor is not shown here even when hidden is 0; like a hidden one it loads with
    // 1 instead of 0.
    if (!readOnly && !hidden) {
      CppTopLevel* top = QOR_CAST(CppTopLevel, topLevel());
      top->realize();
      top->show();
      window_->loadFile(0);
    } else {
      window_->loadFile(1);
    }
  } catch (...) {
    // A damaged diagram, or rules that fail, must not leave half an editor behind.
    releaseParts();
    // C++ runs no destructor for an object whose constructor throws, so releaseParts had to run
    // before the error goes on to the caller.
    throw;
  }
}

GraphEditor::GraphEditor() : Editor(Refused{}) { illegalMethod("creator"); }
GraphEditor::GraphEditor(std::istream& in, GraphEditor& where) : Editor(in, where) { illegalStreamConstructor(); }
GraphEditor::GraphEditor(int* fd, GraphEditor& where) : Editor(fd, where) { illegalBinaryConstructor(); }
void GraphEditor::storer(std::ostream&) const { illegalStreamStorer(); }
void GraphEditor::storer(int*) const { illegalBinaryStorer(); }

GraphEditor::~GraphEditor() { releaseParts(); }

// The order matters: icons and links go first, because destroying them goes through semant_, and
// the collections that listed them go last. Pointers not yet set by a failed constructor are still
// null, which the tests and delete allow for.
void GraphEditor::releaseParts() {
  // A comment following the pointer rejoins its icon, which deletes it with itself.
  if (status_ == PlacingComment && currentIcon_ != nullptr && currentComment_ != nullptr &&
      currentIcon_->compositeIcon()->indexOf(currentComment_) < 0)
    currentIcon_->compositeIcon()->add(currentComment_);
  // Without a window construction stopped before loadFile, so there is no loaded diagram to clear.
  if (window_ != nullptr) clearDiagram();
  while (heldCut_.size() != 0) destroyIcon(QOR_CAST(IconNode, heldCut_.removeFirst()));
  // Icons of an insertion that never reached the diagram.
  if (insertQueue_ != nullptr) deleteQueuedIcons();
  if (currentIcon_ != nullptr && isNewIconStatus(status_) && icon_cltn_ != nullptr &&
      icon_cltn_->findSame(*currentIcon_) == nil)
    destroyIcon(currentIcon_);
  currentIcon_ = nullptr;
  delete selectionArea_;
  delete rubberLine_;
  // A link whose target was still being chosen belongs to no node yet.
  if (newLink_ != nullptr) {
    iconGoes(newLink_);
    semant_->destroyLink(newLink_);
  }
  // The idle parameter dialogs: one per icon class, or a list of them; names are the only keys
  // owned here.
  OrderedCltn entries;
  // The associations are copied out and the dictionary emptied before anything is freed, so
  // neither the iterator nor the dictionary meets a deleted key or association.
  Iterator assocs(paramEditors_);
  while (Object* entry = assocs.next()) entries.add(entry);
  paramEditors_.empty();
  Iterator each(entries);
  while (Object* entry = each.next()) {
    Assoc* assoc = static_cast<Assoc*>(entry);
    Object* kept = assoc->value();
    // A value that is not itself a ParamEditor is taken to be a collection of them; its dialogs
    // are deleted first, then the collection like a single dialog.
    if (!kept->isKindOf(class_ParamEditor)) static_cast<Collection*>(kept)->deleteContents();
    delete kept;
    if (assoc->key()->isKindOf(class_String)) delete assoc->key();
    delete assoc;
  }
  // The window was given semant_ as its running command, so it goes before the rules object does.
  delete window_;
  delete semant_;
  delete board_;
  delete icon_cltn_;
  delete insertQueue_;
  delete openChildren_;
  delete childEditors_;
  window_ = nullptr;
  semant_ = nullptr;
  board_ = nullptr;
  icon_cltn_ = nullptr;
  insertQueue_ = nullptr;
  openChildren_ = nullptr;
  childEditors_ = nullptr;
}

// A read-only editor answers only New, Quit, Print, Help, Load and a press on the panel. With no
// handler for drags, releases, saving or the Edit menu, an editing action cannot start from them.
void GraphEditor::registerCallbacks(int readOnly) {
  CppGraphic* panel = window_->graphic();
  if (!readOnly) {
    addCallbackOn(window_, GraphEdtGuiSave, &GraphEditor::saveDiagram, nil);
    addCallbackOn(window_, GraphEdtGuiEdit, &GraphEditor::editMenu, nil);
    for (const Symbol* choice : {&GraphEdtGuiIcon, &GraphEdtGuiCmnd, &GraphEdtGuiLink, &GraphEdtGuiOpti,
                                 &GraphEdtGuiStatusMenu, &GraphEdtGuiTransfMenu, &GraphEdtGuiLinksMenu, &Zoomed})
      addCallbackOn(window_, *choice, &GraphEditor::menuSelected, nil);
    addCallbackOn(window_, GraphEdtGuiResize, &GraphEditor::resizeIcons, nil);
    addCallbackOn(panel, UpGraphic, &GraphEditor::upGraphic, nil);
    addCallbackOn(panel, MoveGraphic, &GraphEditor::moveGraphic, nil);
    addCallbackOn(panel, MoveDownGraphic, &GraphEditor::moveDownGraphic, nil);
    addCallbackOn(panel, DoubleClickGraphic, &GraphEditor::doubleClickGraphic, nil);
    addCallbackOn(this, XTimeOut, &GraphEditor::xTimeOut, nil);
  }
  for (const Symbol* choice : {&GraphEdtGuiNew, &GraphEdtGuiQuit, &GraphEdtGuiPrint, &GraphEdtGuiHelp})
    addCallbackOn(window_, *choice, &GraphEditor::menuSelected, nil);
  addCallbackOn(window_, GraphEdtGuiLoad, &GraphEditor::loadDiagram, nil);
  addCallbackOn(panel, DownGraphic, &GraphEditor::downGraphic, nil);
}

// Only one earlier status is kept. From OpenMode (6), setStatus(10) and then setStatus(11) leave
// 10 as the previous one, so restoreStatus(0) returns to 10 and not to 6; a chain of steps must
// name the idle mode it goes back to.
void GraphEditor::setStatus(int s) {
  previousStatus_ = status_;
  status_ = s;
  // The mark is only set here, never lifted: going back to an idle mode through setStatus would
  // leave the window refusing File choices, so an action ends with restoreStatus.
  if (s >= CriticalStatus) window_->setCriticalAction(1);
}

void GraphEditor::restoreStatus(int s) {
  // 0 is no status value, so it can stand for the previous one. previousStatus_ stays as it was,
  // and a second restoreStatus(0) gives the same result.
  status_ = s == 0 ? previousStatus_ : s;
  if (status_ < CriticalStatus) window_->setCriticalAction(0);
}

void GraphEditor::destroyIcon(IconNode* icon) {
  // nil and the null pointer are tested separately, since a lookup such as findSame answers nil
  // when it finds nothing.
  QOR_ASSERT_TEXT(icon != nil, "icon != nil");
  QOR_ASSERT_TEXT(icon != 0, "icon != 0");
  iconGoes(icon);
  icon->clearIcon();
  if (icon->isKindOf(class_IconArc)) {
    semant_->destroyLink(static_cast<IconArc*>(icon));
  } else {
    semant_->destroyIcon(icon);
  }
}

void GraphEditor::setIconFile(const String& fileName) { GraphEdtGui::setIconFile(fileName); }
