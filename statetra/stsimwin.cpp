// The windows of a running state-transition simulation: the "SimulPanel" control window with its
// commands, clock and the enabling of its controls, the process and event-queue listings, and the
// animated panel whose icons named after variables show them and whose buttons queue events.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/diaghost.h"
#include "editor/textedit.h"
#include "gui/commandicon.h"
#include "gui/kernel.h"
#include "gui/labelicon.h"
#include "gui/trend.h"
#include "gui/valueicon.h"
#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/label.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
// The window manager's part of the API stands apart from the rest, as its own header does on Windows.
#include "platform/win32/dwm.h"
#include "statetra/simloop.h"
#include "statetra/stateicon.h"
#include "statetra/stevent.h"
#include "statetra/stsem.h"
#include "zun/cback.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/nil.h"

namespace {

const int kListingNameWidth = 15;
const int kTimeFieldWidth = 100;
const int kPanelWidth = 400;
const int kPanelHeight = 300;
// Between the frames of the control window and of the panel below it.
const int kWindowGap = 8;
const char kQueueTitle[] = "Event Queue";
const char kDiagramFixed[] = "A simulation of this diagram is running\n\nQuit it before changing the diagram";

// The "Actions" menu: the label, its translation and accelerator text, and what it runs.
struct ActionEntry {
  const char* label;
  const char* translation;
  const char* accelText;
};
const ActionEntry kActions[] = {
    {"Step", "<Key>S", "Key S"},
    {"Go", "<Key>G", "Key G"},
    {nullptr, nullptr, nullptr},
    {"Restart", "Ctrl<Key>R", "Ctrl+R"},
    {"Quit", "Ctrl<Key>Q", "Ctrl+Q"},
};

// The controls in each state of the simulation: 1 enabled, 0 disabled; then
// the Step button's label, or null to keep it.
struct ControlRow {
  int stepButton, goButton, quitButton, stepEntry, goEntry, restartEntry, quitEntry;
  const char* stepLabel;
};
const ControlRow kControls[] = {
    /* after a start */ {1, 1, 1, 1, 1, 0, 1, nullptr},
    /* during a step */ {0, 0, 0, 0, 0, 0, 0, nullptr},
    /* after a step  */ {1, 1, 1, 1, 1, 1, 1, nullptr},
    // "Stop" and the "Step" entry stop Go whatever came before it, an error included.
    /* while Go runs */ {1, 0, 0, 1, 0, 0, 0, "Stop"},
    /* after Go      */ {1, 1, 1, 1, 1, 1, 1, "Step"},
    // Whatever the error interrupted, a step or Go, the run can go on or be left.
    /* after error   */ {0, 1, 1, 0, 1, 1, 1, "Step"},
};

String formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return String(text);
}

void enable(CppCommand* button, int on) { button->setSensitive(on); }

void enable(PulldownMenu* menu, const char* label, int on) { menu->disableChoice(String(label), !on); }

// What a window manager draws around a window: its title bar above it, its borders.
struct ManagerFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

ManagerFrame managerFrameOf(HWND window) {
  RECT own{}, framed{};
  if (window == nullptr || !GetWindowRect(window, &own) ||
      DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &framed, sizeof framed) != S_OK)
    return ManagerFrame{};
  return ManagerFrame{own.left - framed.left, own.top - framed.top, framed.right - own.right,
                      framed.bottom - own.bottom};
}

// The top level of the diagram the run belongs to, while the user sees it; null otherwise.
HWND shownDiagram(CppWidget* form) {
  HWND diagram = form != nullptr ? GetAncestor(form->getHWnd(), GA_ROOT) : nullptr;
  return diagram != nullptr && IsWindowVisible(diagram) && !IsIconic(diagram) ? diagram : nullptr;
}

// Moves the top-level window so that, with the frame `around` it, it shows from (x, y), or as near
// as keeps it whole on the screen.
void placeOnScreen(HWND window, int x, int y, const ManagerFrame& around) {
  RECT now{};
  GetWindowRect(window, &now);
  const int width = now.right - now.left + around.left + around.right;
  const int height = now.bottom - now.top + around.top + around.bottom;
  x = std::max(0, std::min(x, screenWidth() - width));
  y = std::max(0, std::min(y, screenHeight() - height));
  SetWindowPos(window, nullptr, x + around.left, y + around.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string listingName(const char* name) {
  std::string text(name);
  text.resize(kListingNameWidth, ' ');
  return text;
}

}  // namespace

// ---- The control window

void StateTransSem::buildSimulPanel() {
  if (simulForm_ != nullptr) {
    showTime();
    return;
  }
  simulTop_ = new CppTopLevel("SimulPanel");
  addCallbackOn(simulTop_, WindowManagerCloseRequest, &StateTransSem::quitPressed, nil);
  simulForm_ = new CppForm(simulTop_, "Form", 1);
  CppForm* f = simulForm_;
  auto* bar = new MenuBar(f, "MenuBar", 1);
  actionsMenu_ = new PulldownMenu(bar, "Action", String());
  for (const ActionEntry& entry : kActions) {
    if (entry.label == nullptr)
      actionsMenu_->addSeparator();
    else
      actionsMenu_->addButton(entry.label, 0, String(entry.label), String(entry.translation), String(entry.accelText));
  }
  addCallbackOn(actionsMenu_, MenuPressed, &StateTransSem::actionSelected, nil);
  bar->addPulldown(actionsMenu_, String("Actions"));
  stepButton_ = new CppCommand(f, "Step", 1);
  goButton_ = new CppCommand(f, "Go", 1);
  auto* timeLabel = new CppLabel(f, "Time", 1);
  timeField_ = new LineText(f, "LineText", 1);
  timeField_->setText(formatted("%9g", 0.0), 0, 0);
  timeField_->setWidth(kTimeFieldWidth);
  timeLabel->setHeight(timeField_->height());
  quitButton_ = new CppCommand(f, "Quit", 1);
  addCallbackOn(stepButton_, CommandPress, &StateTransSem::stepPressed, nil);
  addCallbackOn(goButton_, CommandPress, &StateTransSem::goPressed, nil);
  addCallbackOn(quitButton_, CommandPress, &StateTransSem::quitPressed, nil);

  f->attachVert(f, bar, 4);
  f->attachHoriz(f, bar, 4);
  f->attachHoriz(bar, f, 4);
  for (CppWidget* w : {static_cast<CppWidget*>(stepButton_), static_cast<CppWidget*>(goButton_),
                       static_cast<CppWidget*>(timeLabel), static_cast<CppWidget*>(timeField_),
                       static_cast<CppWidget*>(quitButton_)})
    f->attachVert(bar, w, 8);
  f->attachVert(stepButton_, f, 8);
  f->attachVert(goButton_, f, 8);
  f->attachVert(quitButton_, f, 8);
  f->attachHoriz(f, stepButton_, 10);
  f->attachHoriz(stepButton_, goButton_, 10);
  f->attachHoriz(goButton_, timeLabel, 20);
  f->attachHoriz(timeLabel, timeField_, 4);
  f->attachLeftOpposite(quitButton_, quitButton_->width() + 10);
  f->setWidth(stepButton_->width() + goButton_->width() + timeLabel->width() + timeField_->width() +
              quitButton_->width() + 100);
  f->afterSetup();
}

void StateTransSem::setControls(ControlState state) {
  if (simulForm_ == nullptr) return;
  const ControlRow& row = kControls[state];
  enable(stepButton_, row.stepButton);
  enable(goButton_, row.goButton);
  enable(quitButton_, row.quitButton);
  enable(actionsMenu_, "Step", row.stepEntry);
  enable(actionsMenu_, "Go", row.goEntry);
  enable(actionsMenu_, "Restart", row.restartEntry);
  enable(actionsMenu_, "Quit", row.quitEntry);
  if (row.stepLabel != nullptr) stepButton_->setLabel(String(row.stepLabel));
}

// A hidden clock is set when its window shows again: the engine takes events faster than a text
// field takes its text.
void StateTransSem::showTime() {
  if (timeField_ != nullptr && IsWindowVisible(simulTop_->getHWnd()))
    timeField_->setText(formatted("%9g", simulTime_), 0, 0);
}

// Over the diagram and whatever was activated since (the diagram again when an error's box
// closed): the panel first, so that the control window, on top, is the active one.
void StateTransSem::showSimulPanel() {
  if (panelLoaded_ == 1 && panelKernel_ != nullptr && IsWindowVisible(panelTop_->getHWnd())) panelTop_->show();
  simulTop_->show();
  showTime();
}

// A run's windows open by their own diagram, wherever it lies, clear of its menu bar and of each
// other: however a window manager stacks the panel, the run's buttons stay in sight. A manager
// frames the run's windows only when they first show, so each is given the frame it puts around
// the diagram: its title bar must not cover the diagram's menu bar, nor the control window's buttons.
void StateTransSem::placeControlWindow() {
  HWND diagram = shownDiagram(editor() != nullptr ? editor()->form() : nullptr);
  // A diagram out of sight gives no place: the windows keep theirs.
  if (diagram == nullptr) return;
  const ManagerFrame around = managerFrameOf(diagram);
  RECT frame{};
  GetWindowRect(diagram, &frame);
  POINT client{0, 0};
  ClientToScreen(diagram, &client);
  simulTop_->realize();
  placeOnScreen(simulTop_->getHWnd(), frame.left - around.left, client.y, around);
}

// Below the control window, or above it where the screen ends first.
void StateTransSem::placePanel() {
  panelTop_->realize();
  const ManagerFrame around = managerFrameOf(shownDiagram(editor() != nullptr ? editor()->form() : nullptr));
  RECT control{}, panel{};
  GetWindowRect(simulTop_->getHWnd(), &control);
  GetWindowRect(panelTop_->getHWnd(), &panel);
  const int height = panel.bottom - panel.top + around.top + around.bottom;
  const int controlTop = control.top - around.top, controlBottom = control.bottom + around.bottom;
  int y = controlBottom + kWindowGap;
  if (y + height > screenHeight() && controlTop - kWindowGap - height >= 0) y = controlTop - kWindowGap - height;
  placeOnScreen(panelTop_->getHWnd(), control.left - around.left, y, around);
}

void StateTransSem::hideSimulWindows() {
  if (simulTop_ != nullptr) simulTop_->hide();
  if (panelLoaded_ == 1 && panelKernel_ != nullptr) panelTop_->hide();
}

void StateTransSem::deleteSimulWindows() {
  *alive_ = false;
  if (simulTop_ != nullptr) {
    removeCallbackOn(simulTop_, WindowManagerCloseRequest, &StateTransSem::quitPressed, nil);
    delete simulTop_;
  }
  if (panelKernel_ != nullptr) {
    removeCallbackOn(panelTop_, WindowManagerCloseRequest, &StateTransSem::quitPressed, nil);
    delete panelKernel_;
    delete panelTop_;
  }
  simulTop_ = nullptr;
  simulForm_ = nullptr;
  panelKernel_ = nullptr;
  panelTop_ = nullptr;
}

// ---- Commands

int StateTransSem::stepPressed(Cback&) {
  if (stepMode_ == 0) {
    stopGo();
    return 0;
  }
  const std::shared_ptr<bool> alive = alive_;
  setControls(kDuringStep);
  if (guardedEngine(&StateTransSem::simulationStep) < 0) return 0;
  if (*alive) setControls(kAfterStep);
  return 0;
}

int StateTransSem::goPressed(Cback&) {
  startGo();
  return 0;
}

int StateTransSem::quitPressed(Cback&) {
  if (stepMode_ == 0) {
    stopGo();
    return 0;
  }
  endSimulation();
  return 0;
}

void StateTransSem::endSimulation() {
  if (stepMode_ == 0) endGo();
  hideSimulWindows();
  stopSimulation();
  endLoop();
  // The diagram is free at once, also while the run's loop still waits to return: a Quit of the
  // diagram window goes on to close it right after the run ended.
  editor()->runningCommandEnded();
}

void StateTransSem::endLoop() {
  if (loop_ == nullptr) return;
  SimulationLoop* loop = loop_;
  loop_ = nullptr;
  loop->end();
}

// ---- The diagram while it is simulated

int StateTransSem::structureFixed() {
  if (simulStatus_ <= 0) return 0;
  editor()->error(String(kDiagramFixed));
  return 1;
}

const char* StateTransSem::cutError(Collection&) { return simulStatus_ > 0 ? kDiagramFixed : nullptr; }

const char* StateTransSem::runningRefusal() { return loop_ != nullptr ? kDiagramFixed : nullptr; }

const char* StateTransSem::runningEndQuestion() {
  return loop_ != nullptr ? "A simulation of this diagram is running\n\nQuit the simulation ?" : nullptr;
}

void StateTransSem::endRunning() {
  if (loop_ != nullptr) endSimulation();
}

int StateTransSem::servesRunning(const String& command) { return loop_ != nullptr && command == "Run Simulation"; }

int StateTransSem::actionSelected(Cback& cb) {
  const String label = actionsMenu_->selectedChoice();
  if (label == "Step") return stepPressed(cb);
  if (label == "Go") return goPressed(cb);
  if (label == "Quit") return quitPressed(cb);
  if (label == "Restart") {
    stopSimulation();
    // A restart whose declarations fail leaves nothing to run: the loop ends as with "Quit".
    if (!startSimulation(0)) endSimulation();
  }
  return 0;
}

// ---- Listings

String StateTransSem::processListing(ProcessIcon* process) {
  std::string text;
  std::vector<std::string> sorted;
  Iterator it(process->variables());
  while (Object* ob = it.next()) sorted.emplace_back(static_cast<String*>(static_cast<Assoc*>(ob)->key())->chars());
  std::sort(sorted.begin(), sorted.end());
  const std::string prefix = std::string(process->processName().chars()) + "::";
  for (const std::string& name : sorted) {
    String value;
    const String type = process->variable(String(name.c_str()), value);
    if (type == "Event") {
      CycleEvent* cycle = cycleEventFor(String((prefix + name).c_str()));
      if (cycle == nullptr) continue;
      char stats[160];
      std::snprintf(stats, sizeof stats, " %6ld %7g %7g %7g %7g\n", static_cast<long>(cycle->counter()),
                    cycle->average(), cycle->last(), cycle->min(), cycle->max());
      text += listingName(name.c_str()) + stats;
    } else {
      text += listingName(name.c_str()) + " " + value.chars() + "\n";
    }
  }
  return String(text.c_str());
}

String StateTransSem::eventQueueListing() {
  std::string text;
  Iterator it(eventQueue_);
  while (Object* ob = it.next()) {
    auto* event = static_cast<StateTransEvent*>(ob);
    char time[64];
    if (event->time() > 1e99)
      std::snprintf(time, sizeof time, "%12s", "stopped");
    else
      std::snprintf(time, sizeof time, "%12g", event->time());
    text += std::string(time) + " -> " + event->name().chars() + "\n";
  }
  return String(text.c_str());
}

void StateTransSem::openListing(StateTransIcon* icon) {
  if (openListings_.findSame(*icon) != nil) return;
  if (icon->isMemberOf(class_ProcessIcon)) {
    auto* process = static_cast<ProcessIcon*>(icon);
    openListings_.add(icon);
    editor()->openChildEditor(&class_TextShower, processListing(process), process->processName(), icon, 1, 0);
  } else if (icon == title_) {
    openListings_.add(icon);
    editor()->openChildEditor(&class_TextShower, eventQueueListing(), String(kQueueTitle), icon, 1, 0);
  }
}

// Asked after every firing: with no listing open nothing is searched.
void StateTransSem::refreshQueueListing() {
  if (openListings_.size() == 0) return;
  if (title_ != nullptr && openListings_.findSame(*title_) != nil)
    editor()->openChildEditor(&class_TextShower, eventQueueListing(), String(kQueueTitle), title_, 0, 0);
}

void StateTransSem::refreshProcessListing(ProcessIcon* process) {
  if (openListings_.size() == 0) return;
  if (openListings_.findSame(*process) != nil)
    editor()->openChildEditor(&class_TextShower, processListing(process), process->processName(), process, 0, 0);
}

void StateTransSem::refreshListings() {
  Iterator it(openListings_);
  while (Object* ob = it.next())
    if (ob->isMemberOf(class_ProcessIcon)) refreshProcessListing(static_cast<ProcessIcon*>(ob));
  refreshQueueListing();
}

// Rewriting and repainting the listings and the panel after every firing took longer than the
// pause itself.
bool StateTransSem::deferWhileGo() {
  if (stepMode_ != 0) return false;
  displayStale_ = true;
  return true;
}

void StateTransSem::showDeferred() {
  if (!displayStale_) return;
  displayStale_ = false;
  showTime();
  refreshListings();
  if (panelLoaded_ == 1 && panelKernel_ != nullptr) panelKernel_->redraw(0);
}

// ---- The animated panel

// Answers panelLoaded: 1 when the diagram's ".tvx" file was readable.
int StateTransSem::loadPanel(int show) {
  String file;
  editor()->fileName(file);
  const String panelFile = removeExtension(file) + ".tvx";
  panelLoaded_ = 0;
  if (!isRegularFile(panelFile) || !canOpenFile(panelFile, "r")) return 0;
  if (panelKernel_ != nullptr) {
    panelKernel_->reload(panelFile);
    if (show) {
      placePanel();
      panelTop_->show();
    }
  } else {
    panelTop_ = new CppTopLevel("GuiShell");
    addCallbackOn(panelTop_, WindowManagerCloseRequest, &StateTransSem::quitPressed, nil);
    panelKernel_ = new GraphicKernel(panelTop_, panelFile, 0);
    panelKernel_->setBlinking(1);
    panelKernel_->resize(kPanelWidth, kPanelHeight);
    placePanel();
    panelTop_->show();
  }
  connectPanelButtons(1);
  panelLoaded_ = 1;
  return 1;
}

void StateTransSem::connectPanelButtons(int connect) {
  if (panelKernel_ == nullptr) return;
  OrderedCltn icons = panelKernel_->activeIcons();
  Iterator it(icons);
  while (Object* ob = it.next()) {
    if (!ob->isMemberOf(class_CommandIcon)) continue;
    if (connect)
      addCallbackOn(ob, CommandPress, &StateTransSem::panelCommandPressed, nil);
    else
      removeCallbackOn(ob, CommandPress, &StateTransSem::panelCommandPressed, nil);
  }
}

int StateTransSem::pushVariable(Cback& cb) {
  if (panelLoaded_ != 1 || panelKernel_ == nullptr) return 0;
  auto* process = static_cast<ProcessIcon*>(cb.owner());
  const String& name = *static_cast<String*>(cb.callData());
  const String key = process->processName() + "::" + name;
  if (!panelKernel_->includesActiveIcon(key)) return 0;
  String value;
  const String type = process->variable(name, value);
  OrderedCltn icons(16);
  panelKernel_->getActiveIconsAt(key, icons);
  Iterator it(icons);
  while (Object* ob = it.next()) {
    if (type == "Number") {
      if (ob->isKindOf(class_LabelIcon))
        static_cast<LabelIcon*>(ob)->setLabel(value);
      else if (ob->isKindOf(class_Trend))
        static_cast<Trend*>(ob)->addValue(std::strtod(value.chars(), nullptr));
      else if (ob->isKindOf(class_ValueIcon))
        static_cast<ValueIcon*>(ob)->setValue(std::strtod(value.chars(), nullptr));
    } else if (type == "String" && ob->isKindOf(class_LabelIcon)) {
      static_cast<LabelIcon*>(ob)->setLabel(value);
    }
  }
  if (!deferWhileGo()) panelKernel_->redraw(0);
  return 0;
}

int StateTransSem::panelCommandPressed(Cback& cb) {
  auto* button = QOR_CAST(CommandIcon, cb.owner());
  queueEvent(button->name(), simulTime_);
  if (stepMode_ == 1) stepPressed(cb);
  return 0;
}
