// DrawEditor's menus and popups: the Edit entries in one table that the Edit menu and both popups
// share, the Option and Command menus, help, the three popups of a middle or right press, the
// enables of the Edit menu and the tool bar, the message loop and the operations a panel editor
// overrides.
#include <iostream>

#include "gui/activeicon.h"
#include "gui/solidactive.h"
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/drawmenus.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/dialog.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "kelvarin/motifmen.h"
#include "kelvarin/polyline.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/pulldown.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/qorexcep.h"
#include "zun/symbol.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

void reportUnknownChoice(const String& label) { std::cerr << "Unknown choose " << label.chars() << '\n'; }

String chosenLabel(const Cback& cb) { return static_cast<MotifMenu*>(cb.owner())->selectedChoice(); }

}  // namespace

// One row per Edit entry: what the Edit menu and the popups run for it.
struct DrawEditor::EditCommand {
  DrawChoice choice;
  void (DrawEditor::*run)();
};

const DrawEditor::EditCommand DrawEditor::kEditCommands[] = {
    {DrawChoice::Cut, &DrawEditor::cutChosen},           {DrawChoice::Copy, &DrawEditor::copyIcons},
    {DrawChoice::Paste, &DrawEditor::pasteIcons},
    {DrawChoice::Group, &DrawEditor::groupChosen},       {DrawChoice::Ungroup, &DrawEditor::ungroupChosen},
    {DrawChoice::Activate, &DrawEditor::activateChosen}, {DrawChoice::Deactivate, &DrawEditor::deactivateChosen},
    {DrawChoice::Delete, &DrawEditor::deleteChosen},     {DrawChoice::Undo, &DrawEditor::undoChosen},
    {DrawChoice::Redo, &DrawEditor::redoChosen},
};

void DrawEditor::registerMenuCallbacks() {
  addCallbackOn(gui_->menuBar(), HelpButtonPressed, &DrawEditor::helpChosen, nil);
  addCallbackOn(gui_->editMenu(), MenuPressed, &DrawEditor::editMenuChosen, nil);
  addCallbackOn(gui_->optionMenu(), MenuPressed, &DrawEditor::optionMenuChosen, nil);
  addCallbackOn(gui_->commandMenu(), MenuPressed, &DrawEditor::commandMenuChosen, nil);
  // A popup's two reports, a choice and its going away without one; the menu's other callbacks
  // (the command that carries a choice, the timeout) come after a choice has acted.
  for (const Symbol* report : {&MenuPressed, &MenuDown}) {
    addCallbackOn(gui_->newIconPopup(), *report, &DrawEditor::newIconPopupChosen, nil);
    addCallbackOn(gui_->editIconPopup(), *report, &DrawEditor::iconPopupChosen, nil);
    addCallbackOn(gui_->userPopup(), *report, &DrawEditor::pointPopupChosen, nil);
  }
  addCallbackOn(gui_->newIconPopupInsert(), MenuPressed, &DrawEditor::newIconPopupChosen, nil);
  addCallbackOn(gui_->insertMenu(), MenuPressed, &DrawEditor::insertChosen, nil);
  addCallbackOn(gui_, InsertIcon, &DrawEditor::insertChosen, nil);
}

int DrawEditor::runEditor() {
  for (;;) {
    try {
      return runApplication();
    } catch (QorException* e) {
      clearErrorState();
      if (e->code() == SYSERR)
        std::cerr << e->text() << '\n';
      else
        gui_->errorMessage(e->message());
      delete e;
      // The level the error left open closes before the loop is entered again.
      exitMainLoop(0);
    }
  }
}

// ---- enables

void DrawEditor::computeEnables(int flags[EnableCount]) const {
  const unsigned n = selectedIcons_.size();
  for (int i = 0; i < EnableCount; ++i) flags[i] = 0;
  flags[CanCut] = flags[CanCopy] = flags[CanDelete] = n > 0;
  flags[CanGroup] = n > 1;
  if (n == 1) {
    const DrawingObject* icon = frameAt(0)->target();
    flags[CanUngroup] = icon->isMemberOf(class_DynamicIcon);
    flags[CanActivate] = !icon->isKindOf(class_ActiveIcon);
    flags[CanDeactivate] = icon->isKindOf(class_SolidActive);
  }
  flags[CanPaste] = pasteBuffer_.size() > 0;
  if (!flags[CanPaste] && graphic_->isManaged()) flags[CanPaste] = graphic_->getClipboardKind() == kClipboardKind;
}

void DrawEditor::updateMenus() {
  static const struct {
    DrawChoice choice;
    Enable flag;
  } kGreyed[] = {{DrawChoice::Cut, CanCut},       {DrawChoice::Copy, CanCopy},   {DrawChoice::Paste, CanPaste},
                 {DrawChoice::Delete, CanDelete}, {DrawChoice::Group, CanGroup}, {DrawChoice::Ungroup, CanUngroup}};
  int flags[EnableCount];
  computeEnables(flags);
  PulldownMenu* edit = gui_->editMenu();
  for (const auto& entry : kGreyed) edit->disableChoice(drawChoiceText(drawEditMenu, entry.choice), flags[entry.flag] ? 0 : 1);
  const int canUndo = redoIndex_ > 0, canRedo = static_cast<unsigned>(redoIndex_) < actionsDone_.size();
  edit->disableChoice(drawChoiceText(drawEditMenu, DrawChoice::Undo), canUndo ? 0 : 1);
  edit->disableChoice(drawChoiceText(drawEditMenu, DrawChoice::Redo), canRedo ? 0 : 1);
  const unsigned n = selectedIcons_.size();
  gui_->enableSelectionTools(n > 0, n < drawingIcons_.size());
  gui_->enableTool(String("Undo"), canUndo);
  gui_->enableTool(String("Redo"), canRedo);
}

// ---- menus

int DrawEditor::runEditEntry(const String& label) {
  const DrawChoice choice = drawChoiceOf(drawEditMenu, label);
  for (const EditCommand& command : kEditCommands)
    if (command.choice == choice) {
      (this->*command.run)();
      return 1;
    }
  return 0;
}

int DrawEditor::editMenuChosen(Cback& cb) {
  const String label = chosenLabel(cb);
  if (!runEditEntry(label)) reportUnknownChoice(label);
  return 0;
}

int DrawEditor::optionMenuChosen(Cback& cb) {
  gui_->setBusyCursor();
  optionMenuPressed(chosenLabel(cb));
  gui_->restoreCursor();
  return 0;
}

int DrawEditor::commandMenuChosen(Cback& cb) {
  gui_->setBusyCursor();
  commandMenuPressed(chosenLabel(cb));
  gui_->restoreCursor();
  return 0;
}

int DrawEditor::helpChosen(Cback&) {
  gui_->fileMenu()->showHelp(String("Editor"), helpFileName(), gui_->form());
  return 0;
}

void DrawEditor::deleteChosen() { deleteIcons(1); }
void DrawEditor::groupChosen() { groupIcons(-1); }
void DrawEditor::ungroupChosen() { ungroupIcons(nullptr); }
void DrawEditor::activateChosen() { activateIcon(1); }
void DrawEditor::deactivateChosen() { deactivateIcon(1); }
void DrawEditor::undoChosen() { undoLast(); }
void DrawEditor::redoChosen() { redoNext(); }

// ---- popups

// The press that showed the popup left the status at PopupMenuUp; whatever the popup reports,
// a choice or its going away, brings it back to Ready. A report that finds no popup up comes
// late, the popup being answered already: it is dropped, whatever the choice left the editor
// doing.
int DrawEditor::popupCallbackActs() {
  if (status_ != PopupMenuUp) return 0;
  setStatus(Ready);
  return 1;
}

void DrawEditor::otherPressReady(GraphicEventData& e) {
  iconToDrag_ = hitSelectors(e.x, e.y);
  if (iconToDrag_ != nullptr && status_ == ReadyToMoveCtrlPnt) {
    DrawingObject* target = static_cast<IconSelector*>(iconToDrag_)->target();
    if (target->isKindOf(class_PolyLine)) {
      setStatus(PopupMenuUp);
      graphic_->redraw();
      gui_->popupPointMenu(iconKindName(target), e, static_cast<PolyLine*>(target)->size() < 4);
      return;
    }
  }
  if (iconToDrag_ == nullptr) iconToDrag_ = findIcon(e.x, e.y, 1);
  if (iconToDrag_ != nullptr) return showIconPopup(e);
  int f[EnableCount];
  computeEnables(f);
  setStatus(PopupMenuUp);
  gui_->popupNewIconMenu(e, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
}

// The press's group stays open until the popup reports: a choice may still record into it.
void DrawEditor::showIconPopup(GraphicEventData& e) {
  if (currentAction_ != nullptr) return failPrecondition("currentAction == 0");
  beginDo();
  if (!iconToDrag_->isMemberOf(class_IconSelector)) iconToDrag_ = selectIcon(iconToDrag_, 0, 1);
  DrawingObject* target = static_cast<IconSelector*>(iconToDrag_)->target();
  int f[EnableCount];
  computeEnables(f);
  setStatus(PopupMenuUp);
  graphic_->redraw();
  gui_->popupIconMenu(iconKindName(target), e, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], canOpenIcon(target));
}

int DrawEditor::newIconPopupChosen(Cback& cb) {
  if (!popupCallbackActs() || cb.reason() != MenuPressed) return 0;
  // A choice in the Insert cascade answers the popup too: its timeout, still to come, reports
  // nothing.
  if (cb.owner() == gui_->newIconPopupInsert()) gui_->newIconPopup()->clearButton();
  const String label = chosenLabel(cb);
  if (!runEditEntry(label)) startInsert(label);
  return 0;
}

int DrawEditor::iconPopupChosen(Cback& cb) {
  if (!popupCallbackActs()) return 0;
  if (currentAction_ != nullptr) endDo();
  IconSelector* frame = static_cast<IconSelector*>(iconToDrag_);
  iconToDrag_ = nullptr;
  if (frame == nullptr || !frame->isMemberOf(class_IconSelector)) return failPrecondition("iconToDrag is a frame"), 0;
  if (cb.reason() != MenuPressed) {
    updateMenus();
    graphic_->redraw();
    return 0;
  }
  const String label = chosenLabel(cb);
  const DrawChoice choice = drawChoiceOf(drawIconPopup, label);
  if (choice == DrawChoice::Open)
    openIconEntry(frame);
  else if (choice == DrawChoice::Modify)
    openModifyDialog(frame);
  else if (!runEditEntry(label))
    reportUnknownChoice(label);
  return 0;
}

int DrawEditor::pointPopupChosen(Cback& cb) {
  if (!popupCallbackActs()) return 0;
  IconSelector* frame = static_cast<IconSelector*>(iconToDrag_);
  iconToDrag_ = nullptr;
  if (frame == nullptr || !frame->isMemberOf(class_IconSelector)) return failPrecondition("iconToDrag is a frame"), 0;
  if (cb.reason() == MenuPressed) {
    const String label = chosenLabel(cb);
    const DrawChoice choice = drawChoiceOf(drawPointPopup, label);
    if (choice == DrawChoice::AddControlPoint)
      addControlPoint(frame);
    else if (choice == DrawChoice::RemoveControlPoint)
      removeControlPoint(frame);
    else
      reportUnknownChoice(label);
  }
  graphic_->redraw();
  return 0;
}

// ---- the operations a panel editor overrides

int DrawEditor::optionMenuPressed(const String& label) {
  switch (drawChoiceOf(drawOptionMenu, label)) {
    case DrawChoice::SnapToggle:
      gui_->toggleSnap();
      break;
    case DrawChoice::GridToggle:
      gui_->toggleGrid();
      break;
    case DrawChoice::GridSnapSetting:
      gui_->gridSnapDialog();
      break;
    default:
      break;
  }
  return 0;
}

int DrawEditor::commandMenuPressed(const String&) { return 0; }

ActiveIcon* DrawEditor::newActiveIcon(const String&) { return nullptr; }

void DrawEditor::getActiveIconParams(ActiveIcon* icon, OrderedCltn& labels, OrderedCltn& values) {
  OrderedCltn settings;
  icon->getParameters(settings);
  for (unsigned i = 0; i < settings.size(); ++i) {
    String* setting = static_cast<String*>(settings.atIndex(static_cast<int>(i)));
    const int colon = setting->indexOf(String(":"));
    const unsigned cut = colon < 0 ? setting->length() : static_cast<unsigned>(colon);
    labels.add(new String(setting->first(cut)));
    *setting = colon < 0 ? String() : setting->part(cut + 1);
    values.add(setting);
  }
}

void DrawEditor::setActiveIconParams(ActiveIcon* icon, OrderedCltn& values) { icon->setParameters(values); }

String DrawEditor::activeIconKind(ActiveIcon* icon) {
  String kind;
  return icon->typeName(kind);
}

String DrawEditor::helpFileName() { return String("GuiEditor"); }

String DrawEditor::openIcon(DrawingObject*) { return String(); }

int DrawEditor::canOpenIcon(DrawingObject*) { return 0; }
