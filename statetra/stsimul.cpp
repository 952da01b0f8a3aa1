// The simulator engine of state-transition diagrams: a start that installs every process's
// declarations, passes over the processes that take the earliest queued event and fire the first
// transition whose rule holds, the scheduling of the cycle events that each current state awaits,
// and the stop that takes all of it back.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/diaghost.h"
#include "gui/kernel.h"
#include "kelvarin/heldwindows.h"
#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "statetra/prefetch.h"
#include "statetra/simloop.h"
#include "statetra/stateicon.h"
#include "statetra/stevent.h"
#include "statetra/stsem.h"
#include "statetra/translink.h"
#include "zun/arrayob.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/qorexcep.h"

namespace {

const char kStartEvent[] = "START__SIM";
// A count of IconNode::changes() that is never reached: what is found at it is looked for again.
const unsigned long kNever = ~0UL;
const char kNoProcess[] = "This diagram has no process to simulate\n\nPlace a process and its transitions first";
// A scale written as 0 suspends its event: the interval divided by it lies beyond any real time.
const double kSmallestScale = 1e-100;

// "Go" runs in turns on a timer of its own, so that runs of several diagrams each go on whatever
// loop is the innermost. It keeps a pace of one millisecond after each firing and while the queue
// is empty, and shows the run in the clock and the listings often enough for a user's hand and eye
// (25 pictures a second look smooth), rarely enough that rewriting and repainting the listings
// does not outlast the pauses. A turn late by more than kLongestCatchUp does not make up the rest.
// A turn ends after kTurnPeriod however far its pace lags: firings that cost more than the pace
// would keep it behind the clock for good, and the loop would wait for the turn's end for ever.
const UINT kTurnPeriod = 10;
const DWORD kShowingPeriod = 40;
const DWORD kLongestCatchUp = 2 * kTurnPeriod;

// The runs in Go by their timers.
std::unordered_map<UINT_PTR, StateTransSem*>& goTimers() {
  static std::unordered_map<UINT_PTR, StateTransSem*> timers;
  return timers;
}

void CALLBACK goTurnDue(HWND, UINT, UINT_PTR timer, DWORD) {
  const auto found = goTimers().find(timer);
  if (found != goTimers().end()) found->second->goTurn();
}

// Whether the first tick lies later than the second, across the counter's wrap.
bool later(DWORD a, DWORD b) { return static_cast<int32_t>(a - b) > 0; }

// The stamps of the pass indexes of every rules object, each given once.
unsigned long passStamps = 0;
unsigned long nextPassStamp() { return ++passStamps; }

// Byte by byte: the texts a pass compares are names of a few characters, shorter than a call.
bool sameBytes(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Equal texts, without the class checks of String::isEqual, which a pass would make by the hundred.
bool sameText(const String& a, const String& b) {
  return a.length() == b.length() && sameBytes(a.chars(), b.chars(), a.length());
}

// The names of the process's queued events, in queue order.
std::vector<String> pendingNames(const EventQueue& queue, ProcessIcon* process) {
  std::vector<StateTransEvent*> events;
  queue.ofProcess(process->processName(), events);
  std::vector<String> names;
  names.reserve(events.size());
  for (const StateTransEvent* event : events) names.push_back(event->name());
  return names;
}

// The link's target state, read in place when it is of an exact state class; another kind goes
// through the casts, which report it.
StateIcon* targetOf(ProcessIcon* process, TransitionLink* link) {
  const ArrayOb& to = link->toIcons();
  if (to.ArrayOb::size() != 0) {
    Object* node = to.data()[0];
    if (node->isA() == &class_StateIcon || node->isA() == &class_ProcessIcon) return static_cast<StateIcon*>(node);
  }
  return process->targetState(link);
}

// The time of the first queued event of the name; the current time when there is none.
double firstQueuedTime(const EventQueue& queue, const String& name, double now) {
  const StateTransEvent* event = queue.firstNamed(name);
  return event != nullptr ? event->time() : now;
}

}  // namespace

// ---- Run, start and stop

// The simulation's windows take no input while the error is shown: a Step, Go or panel button
// pressed under the box would run the engine inside the box's loop, and a second error there would
// take the box and the simulation's loop away under the first.
void StateTransSem::reportSimulationError(const String& message) {
  const HeldWindows held{simulTop_ ? simulTop_->getHWnd() : nullptr, panelTop_ ? panelTop_->getHWnd() : nullptr};
  editor()->error(message);
}

int StateTransSem::runSimulation() {
  if (simulStatus_ > 0) {
    simulTop_->hide();
    showSimulPanel();
    return 0;
  }
  // Without a process there is nothing to run; the engine itself takes this for a fault.
  if (processCltn_.size() == 0) {
    editor()->error(String(kNoProcess));
    return 0;
  }
  if (!startSimulation(1)) return 0;
  return simulationLoop();
}

// The nested loop ends with "Quit"; an error of a step is reported and the loop goes on.
int StateTransSem::simulationLoop() {
  const std::shared_ptr<bool> alive = alive_;
  SimulationLoop loop;
  // Cleared however the loop is left, unless the rules object went with it.
  struct InLoop {
    StateTransSem& rules;
    const SimulationLoop& loop;
    const std::shared_ptr<bool>& alive;
    ~InLoop() {
      if (*alive && rules.loop_ == &loop) rules.loop_ = nullptr;
    }
  } inLoop{*this, loop, alive};
  loop_ = &loop;
  for (;;) {
    try {
      loop.run();
      return 0;
    } catch (QorException* e) {
      if (!*alive) {
        delete e;
        loop.closeThrownLevel();
        return 0;
      }
      simulationError(e);
      loop.closeThrownLevel();
      if (loop.ended()) return 0;
      loop.reopen();
    }
  }
}

int StateTransSem::simulationError(QorException* e) {
  clearErrorState();
  std::cout << e->text() << "\n";
  const int code = e->code();
  // The user reads the listings to see why: an error in "Go" shows where it stopped the run.
  showDeferred();
  if (code != SYSERR) reportSimulationError(e->message());
  delete e;
  if (code == SYSERR) return 0;
  // An error ends "Go": Quit and the close boxes must not take it for a running Go and only ask
  // it to stop.
  stepMode_ = 1;
  if (simulTop_ != nullptr) {
    simulTop_->hide();
    showSimulPanel();
  }
  setControls(kAfterError);
  return 1;
}

int StateTransSem::startSimulation(int show) {
  QOR_ASSERT_TEXT(processCltn_.size() != 0, "!processCltn.isEmpty()");
  QOR_ASSERT_TEXT(simulStatus_ == 0, "simulStatus == 0");
  simulStatus_ = 1;
  nextProcess_ = 0;
  passRules_.clear();
  preparedActions_.clear();
  passIndex_ = PassIndex();
  simulTime_ = 0;
  currentEvent_ = kStartEvent;
  stepMode_ = 1;
  // Built first: the panel opens below the control window.
  buildSimulPanel();
  if (show) placeControlWindow();
  loadPanel(show);
  deleteCycleEvents();
  resetRandomSources();
  setControls(kAfterStart);
  if (show) showSimulPanel();
  try {
    Iterator it(processCltn_);
    while (Object* ob = it.next()) parseDeclarations(static_cast<ProcessIcon*>(ob));
  } catch (QorException* e) {
    clearErrorState();
    std::cout << e->text() << "\n";
    reportSimulationError(e->message());
    delete e;
    undoStart();
    return 0;
  }
  Iterator each(processCltn_);
  while (Object* ob = each.next()) {
    auto* process = static_cast<ProcessIcon*>(ob);
    // Values go to the panel, when there is one: without it nobody needs to hear of them.
    if (panelLoaded_ == 1) addCallbackOn(process, VariableChanged, &StateTransSem::pushVariable, nil);
    // The process becomes its own current state, highlighted anew.
    process->setCurrentState(nullptr);
    moveCurrentState(process, process);
  }
  Iterator again(processCltn_);
  while (Object* ob = again.next()) rescheduleEvents(static_cast<ProcessIcon*>(ob));
  refreshListings();
  return 1;
}

// A start that failed leaves nothing behind: no variables, generators, panel icons or windows.
void StateTransSem::undoStart() {
  stopSimulation();
  deleteCycleEvents();
  hideSimulWindows();
}

void StateTransSem::stopSimulation() {
  cancelGoTurns();
  connectPanelButtons(0);
  if (panelKernel_ != nullptr) panelKernel_->deleteAllIcons();
  Iterator it(processCltn_);
  while (Object* ob = it.next()) {
    auto* process = static_cast<ProcessIcon*>(ob);
    removeCallbackOn(process, VariableChanged, &StateTransSem::pushVariable, nil);
    StateIcon* current = process->currentState();
    if (current != nullptr) current->unhighLight();
    process->resetVariables();
    process->setCurrentState(process);
  }
  if (editor() != nullptr) editor()->redraw();
  eventQueue_.deleteContents();
  recycle(nullptr);
  passRules_.clear();
  preparedActions_.clear();
  passIndex_ = PassIndex();
  simulStatus_ = 0;
  displayStale_ = false;
}

void StateTransSem::deleteCycleEvents() {
  OrderedCltn events(16);
  Iterator cycles(cycleEvents_);
  while (Object* ob = cycles.next()) events.add(ob);
  cycleEvents_.empty();
  ++cycleChanges_;
  currentGenerator_ = nullptr;
  events.deleteContents();
}

// ---- The engine

int StateTransSem::simulationStep() {
  eventTaken_ = false;
  return runEngine();
}

int StateTransSem::runEngine() {
  for (;;) {
    if (nextProcess_ >= static_cast<int>(processCltn_.size())) {
      if (eventTaken_ && stepMode_ == 1) return 1;
      nextProcess_ = 0;
      if (eventQueue_.size() == 0) {
        currentEvent_ = "";
        currentGenerator_ = nullptr;
        if (stepMode_ == 1) return 1;
        if (!goPause()) return 0;
        continue;
      }
      eventTaken_ = true;
      takeEvent();
    }
    const int index = nextCandidate(nextProcess_);
    if (index >= static_cast<int>(processCltn_.size())) {
      nextProcess_ = index;
      continue;
    }
    nextProcess_ = index + 1;
    if (!fireFirstTransition(static_cast<ProcessIcon*>(processCltn_.atIndex(index)), index)) continue;
    if (stepMode_ == 1) return 1;
    if (!goPause()) return 0;
  }
}

// The run's error goes to its own windows: a step or a turn of Go may run under the loop of
// another diagram's run.
int StateTransSem::guardedEngine(int (StateTransSem::*engine)()) {
  try {
    return (this->*engine)();
  } catch (QorException* e) {
    // No turn of Go may run under the error's box. An error told on the output only ends the
    // step or Go as a stop would.
    cancelGoTurns();
    return simulationError(e) ? -1 : 1;
  }
}

bool StateTransSem::goPause() {
  ++goPace_;
  const DWORD now = GetTickCount();
  return !later(goPace_, now) && now - turnBegan_ < kTurnPeriod;
}

void StateTransSem::startGo() {
  setControls(kWhileGo);
  stepMode_ = 0;
  eventTaken_ = false;
  goPace_ = GetTickCount();
  lastShown_ = goPace_;
  goTimer_ = SetTimer(nullptr, 0, kTurnPeriod, goTurnDue);
  if (goTimer_ != 0) goTimers()[goTimer_] = this;
  goTurn();
}

void StateTransSem::goTurn() {
  const DWORD now = GetTickCount();
  if (later(now - kLongestCatchUp, goPace_)) goPace_ = now - kLongestCatchUp;
  turnBegan_ = now;
  const std::shared_ptr<bool> alive = alive_;
  const int ended = guardedEngine(&StateTransSem::runEngine);
  if (!*alive) return;
  // An error's report left Go already.
  if (ended < 0) return;
  if (ended != 0 || simulStatus_ <= 0) {
    endGo();
    return;
  }
  if (GetTickCount() - lastShown_ >= kShowingPeriod) {
    showDeferred();
    lastShown_ = GetTickCount();
  }
}

void StateTransSem::stopGo() {
  cancelGoTurns();
  stepMode_ = 1;
  const std::shared_ptr<bool> alive = alive_;
  if (guardedEngine(&StateTransSem::runEngine) < 0 || !*alive) return;
  endGo();
}

void StateTransSem::endGo() {
  cancelGoTurns();
  stepMode_ = 1;
  showDeferred();
  setControls(kAfterGo);
}

void StateTransSem::cancelGoTurns() {
  if (goTimer_ == 0) return;
  goTimers().erase(goTimer_);
  KillTimer(nullptr, goTimer_);
  goTimer_ = 0;
}

void StateTransSem::takeEvent() {
  auto* event = static_cast<StateTransEvent*>(eventQueue_.removeFirst());
  prefetchComing();
  CycleEvent* cycle = event->generator(cycleChanges_);
  // The event's own text, which serves again when the event is queued anew: an event queued for
  // its cycle event bears the cycle event's name, and that text is not read.
  currentEvent_ = event->name();
  if (cycle == nullptr) cycle = cycleEventFor(event->name());
  if (cycle != nullptr) cycle->occurred();
  currentGenerator_ = cycle;
  simulTime_ = event->time();
  recycle(event);
  if (deferWhileGo()) return;
  showTime();
  refreshQueueListing();
}

// At thousands of processes the events next in turn, their cycle events and their processes'
// learnt rules and prepared actions are out of the cache, each reached through the one before.
// Each event taken asks for one more step of the chain of each of the next events, so that all
// a turn reads has come by then; a step follows only what the step before asked for, one event
// earlier. Nothing is read that the turns would not read. Below a couple of thousand queued
// events (a thousand processes' records fill a core's 2 MB second-level cache) what the turns
// read mostly stays in the cache, and asking only costs.
void StateTransSem::prefetchComing() {
  if (eventQueue_.size() < kPrefetchFrom) return;
  StateTransEvent* coming[kPrefetchSteps];
  const size_t count = eventQueue_.comingEvents(coming, kPrefetchSteps);
  for (size_t ahead = 0; ahead < count; ++ahead) prefetchStep(*coming[ahead], kPrefetchSteps - 1 - ahead);
}

// Step 0 is the furthest ahead.
void StateTransSem::prefetchStep(const StateTransEvent& event, size_t step) {
  if (step == 0) {
    prefetch::lines(&event, sizeof event);
    return;
  }
  const CycleEvent* cycle = event.generator(cycleChanges_);
  if (step <= 2) eventQueue_.prefetchList(event, static_cast<int>(step) - 1);
  if (cycle == nullptr) return;
  if (step == 1) {
    prefetch::lines(cycle, sizeof(CycleEvent));
    // Taken, the event serves as the next one queued, and its name is written.
    __builtin_prefetch(event.name().chars(), 1);
    return;
  }
  const ProcessPlaces places = cycle->awaiting(passIndex_.stamp);
  if (places.first == places.last || static_cast<size_t>(*places.first) >= passRules_.size()) return;
  const ProcessRules& known = passRules_[static_cast<size_t>(*places.first)];
  switch (step) {
    case 2:
      prefetch::lines(&known, sizeof known);
      break;
    case 3:
      prefetch::lines(known.rules.data(), known.rules.size() * sizeof(RuleShape));
      prefetch::lines(known.awaited.data(), known.awaited.size() * sizeof(Awaited));
      break;
    default:
      for (const RuleShape& shape : known.rules) {
        if (shape.actions == nullptr) continue;
        if (step == 4)
          prefetch::lines(shape.actions, sizeof(PreparedActions));
        else
          shape.actions->prefetchRun(static_cast<int>(step) - 5);
      }
      break;
  }
}

// The rules are tried in the order of the state's slots. A rule that is one name of the
// process's own event holds exactly while that event is the current one, and evaluating it does
// nothing else: it is answered without the interpreter.
int StateTransSem::fireFirstTransition(ProcessIcon* process, int index) {
  ProcessRules& known = knownRules(process, index);
  const unsigned long checked = IconNode::changes();
  for (RuleShape& shape : known.rules) {
    auto* link = static_cast<TransitionLink*>(const_cast<Object*>(shape.link));
    if (!(shape.ownEvent ? isCurrentEvent(shape.event) : ruleHolds(process, link))) continue;
    {
      const Reading reading(*this, link, "actions");
      runActions(process, shape, link);
    }
    const unsigned long changesBefore = IconNode::changes();
    if (shape.targetAt != changesBefore) {
      shape.target = targetOf(process, link);
      shape.targetAt = changesBefore;
    }
    // Unchanged since the check, the current state is the one learnt: a self-loop leaves it.
    if (changesBefore != checked || shape.target != known.state) moveCurrentState(process, shape.target);
    indexMoved(process, index, changesBefore);
    ProcessRules& now = awaitedNow(process, index, checked);
    rescheduleEvents(process, now.awaited, queuedOf(now));
    if (deferWhileGo()) return 1;
    refreshProcessListing(process);
    refreshQueueListing();
    return 1;
  }
  return 0;
}

bool StateTransSem::ruleHolds(ProcessIcon* process, TransitionLink* link) {
  const Reading reading(*this, link, "firing rule");
  return evaluateFiringRule(process, link->firingRule()) != 0;
}

// The link's text is read only when the diagram changed or the interpreter runs it.
void StateTransSem::runActions(ProcessIcon* process, RuleShape& shape, TransitionLink* link) {
  if (shape.actions == nullptr) shape.actions = &preparedActions_[shape.link];
  PreparedActions& prepared = *shape.actions;
  if (shape.actionsAt != IconNode::changes()) {
    if (!prepared.preparedFrom(link->actions())) prepared.prepare(link->actions());
    shape.actionsAt = IconNode::changes();
  }
  if (!prepared.run(process)) executeActions(process, link->actions());
}

// A process whose every leaving rule is one name of its own event, none naming the current
// event, cannot fire: the pass goes on to the next process that may, without the interpreter.
int StateTransSem::nextCandidate(int from) {
  if (!passIndexFresh()) buildPassIndex();
  int next = static_cast<int>(processCltn_.size());
  const std::vector<int>& always = passIndex_.always;
  const auto first = std::lower_bound(always.begin(), always.end(), from);
  if (first != always.end()) next = *first;
  const ProcessPlaces named = awaitingCurrentEvent();
  const int* firstNamed = std::lower_bound(named.first, named.last, from);
  if (firstNamed != named.last && *firstNamed < next) next = *firstNamed;
  return next;
}

ProcessPlaces StateTransSem::awaitingCurrentEvent() {
  const CycleEvent* generator = currentGenerator_;
  if (generator != nullptr) {
    if (!generator->awaitingNoted(passIndex_.stamp)) generator->noteAwaiting(listNamed(currentEvent_), passIndex_.stamp);
    return generator->awaiting(passIndex_.stamp);
  }
  if (!passIndex_.lookedUp || eventKey_.size() != currentEvent_.length() ||
      !sameBytes(eventKey_.data(), currentEvent_.chars(), eventKey_.size())) {
    eventKey_.assign(currentEvent_.chars(), currentEvent_.length());
    passIndex_.named = listNamed(currentEvent_);
    passIndex_.lookedUp = true;
  }
  const std::vector<int>* named = passIndex_.named;
  if (named == nullptr) return ProcessPlaces();
  return {named->data(), named->data() + named->size()};
}

const std::vector<int>* StateTransSem::listNamed(const String& event) {
  const auto found = passIndex_.byEvent.find(std::string(event.chars(), event.length()));
  return found == passIndex_.byEvent.end() ? nullptr : &found->second;
}

bool StateTransSem::passIndexFresh() const {
  return passIndex_.built && passIndex_.changes == IconNode::changes() && passIndex_.count == processCltn_.size();
}

void StateTransSem::buildPassIndex() {
  passIndex_ = PassIndex();
  passIndex_.stamp = nextPassStamp();
  passIndex_.changes = IconNode::changes();
  passIndex_.count = processCltn_.size();
  for (size_t i = 0; i < passIndex_.count; ++i)
    indexProcess(static_cast<ProcessIcon*>(processCltn_.atIndex(static_cast<int>(i))), static_cast<int>(i));
  passIndex_.built = true;
}

namespace {

void insertSorted(std::vector<int>& list, int index) {
  const auto at = std::lower_bound(list.begin(), list.end(), index);
  if (at == list.end() || *at != index) list.insert(at, index);
}

void eraseSorted(std::vector<int>& list, int index) {
  const auto at = std::lower_bound(list.begin(), list.end(), index);
  if (at != list.end() && *at == index) list.erase(at);
}

// Links that are all transitions, as learning requires; another kind's error comes from the
// process's own turn in the pass, as it always did.
bool learnable(ProcessIcon* process) {
  const ArrayOb& slots = process->currentState()->toIcons();
  for (unsigned i = 0; i < slots.size(); ++i) {
    Object* slot = slots[static_cast<int>(i)];
    if (slot != nil && !slot->isKindOf(class_TransitionLink)) return false;
  }
  return true;
}

}  // namespace

void StateTransSem::indexProcess(ProcessIcon* process, int index) {
  if (!learnable(process)) {
    insertSorted(passIndex_.always, index);
    return;
  }
  const ProcessRules& known = knownRules(process, index);
  bool allOwn = true;
  for (const RuleShape& shape : known.rules) allOwn = allOwn && shape.ownEvent;
  if (!allOwn) {
    insertSorted(passIndex_.always, index);
    return;
  }
  const std::string owner(process->processName().chars(), process->processName().length());
  for (const RuleShape& shape : known.rules) insertSorted(passIndex_.byEvent[owner + "::" + shape.rule], index);
}

// The entries come from the rules learnt for the index; an entry left behind would only make
// the pass try a process that cannot fire.
void StateTransSem::unindexProcess(int index) {
  eraseSorted(passIndex_.always, index);
  if (static_cast<size_t>(index) >= passRules_.size()) return;
  const ProcessRules& known = passRules_[static_cast<size_t>(index)];
  const std::string owner(known.name.chars(), known.name.length());
  for (const RuleShape& shape : known.rules) {
    const auto named = passIndex_.byEvent.find(owner + "::" + shape.rule);
    if (named != passIndex_.byEvent.end()) eraseSorted(named->second, index);
  }
}

// The move counts one change, the process's new current state; anything more and the index is
// built again at the next look.
void StateTransSem::indexMoved(ProcessIcon* process, int index, unsigned long changesBefore) {
  const unsigned long now = IconNode::changes();
  if (now == changesBefore || !passIndex_.built || passIndex_.changes != changesBefore || now != changesBefore + 1)
    return;
  unindexProcess(index);
  passIndex_.changes = now;
  passIndex_.lookedUp = false;
  passIndex_.stamp = nextPassStamp();
  indexProcess(process, index);
}

// The rules are learnt again whenever the process, its name, its current state, the state's links
// or their rules differ from what was learnt: the diagram may be edited between any two passes.
// While the count of changes stays, the process itself is not read.
StateTransSem::ProcessRules& StateTransSem::knownRules(ProcessIcon* process, int index) {
  if (static_cast<size_t>(index) >= passRules_.size()) passRules_.resize(processCltn_.size() + 1);
  ProcessRules& known = passRules_[static_cast<size_t>(index)];
  const unsigned long now = IconNode::changes();
  if (known.checkedAt == now && known.process == process) return known;
  if (!sameRules(known, process) || !sameText(known.name, process->processName())) learnRules(known, process);
  known.checkedAt = now;
  return known;
}

// Read in place, with no call per slot: a pass makes this check for every process.
bool StateTransSem::sameRules(const ProcessRules& known, ProcessIcon* process) const {
  const StateIcon* state = process->currentState();
  if (known.process != process || known.state != state) return false;
  const ArrayOb& slots = state->toIcons();
  Object* const* slot = slots.data();
  const unsigned count = slots.ArrayOb::size();
  size_t k = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (slot[i] == nil) continue;
    // The same link as learnt: its class is asked without the cast's check of the whole heap.
    if (k == known.rules.size() || known.rules[k].link != slot[i] || slot[i]->isA() != &class_TransitionLink)
      return false;
    const String& rule = static_cast<const TransitionLink*>(slot[i])->firingRule();
    const std::string& learnt = known.rules[k++].rule;
    if (rule.length() != learnt.size() || !sameBytes(rule.chars(), learnt.data(), learnt.size())) return false;
  }
  return k == known.rules.size();
}

void StateTransSem::learnRules(ProcessRules& known, ProcessIcon* process) {
  known.process = process;
  known.state = process->currentState();
  known.name = process->processName();
  known.queuedAt = kNever;
  known.rules.clear();
  const ArrayOb& slots = process->currentState()->toIcons();
  for (unsigned i = 0; i < slots.size(); ++i) {
    Object* slot = slots[static_cast<int>(i)];
    if (slot == nil) continue;
    const String& rule = QOR_CAST(TransitionLink, slot)->firingRule();
    const char* c = rule.chars();
    bool name = std::isalpha(static_cast<unsigned char>(c[0])) != 0;
    for (const char* p = c; name && *p != 0; ++p) name = std::isalnum(static_cast<unsigned char>(*p)) != 0;
    String value;
    const bool ownEvent = name && process->variable(rule, value) == "Event";
    const std::string text(rule.chars(), rule.length());
    const std::string event = ownEvent ? std::string(known.name.chars(), known.name.length()) + "::" + text : std::string();
    known.rules.push_back({slot, ownEvent, event, nullptr, kNever, nullptr, kNever, text});
  }
  known.awaited = awaitedScales(process);
}

// A rename moves the count of changes too, and the rules are then learnt again under the new name.
StateTransSem::ProcessRules& StateTransSem::awaitedNow(ProcessIcon* process, int index, unsigned long checked) {
  return IconNode::changes() == checked ? passRules_[static_cast<size_t>(index)] : knownRules(process, index);
}

const std::vector<EventNameList*>* StateTransSem::queuedOf(ProcessRules& known) {
  if (known.queuedAt != eventQueue_.generation()) {
    known.queued = eventQueue_.listOf(known.name);
    known.queuedAt = eventQueue_.generation();
  }
  return known.queued;
}

bool StateTransSem::isCurrentEvent(const std::string& event) const {
  return currentEvent_.length() == event.size() && sameBytes(currentEvent_.chars(), event.data(), event.size());
}

// A self-loop leaves the state as it is drawn.
void StateTransSem::moveCurrentState(ProcessIcon* process, StateIcon* state) {
  StateIcon* old = process->currentState();
  if (old == state) return;
  FloatPoint where;
  if (old != nullptr) old->unhighLight();
  state->highLight(state->position(where));
  // Each repaints the part of the view it covers: a whole redraw after every firing would cost
  // "Go" more than its pause on a large diagram.
  if (old != nullptr) editor()->drawIcon(old);
  editor()->drawIcon(state);
  process->setCurrentState(state);
}

// ---- Scheduling

// A scan of the leaving transitions' rules without evaluating them: the token after an event and
// the one after "e :" are passed over unexamined, and "::" hides the name after it, so references
// to other processes are never awaited. The first reference of an event gives its scale.
std::vector<StateTransSem::Awaited> StateTransSem::awaitedScales(ProcessIcon* process) {
  std::vector<Awaited> awaited;
  const std::string prefix = std::string(process->processName().chars()) + "::";
  const ArrayOb& slots = process->currentState()->toIcons();
  for (unsigned l = 0; l < slots.size(); ++l) {
    Object* slot = slots[static_cast<int>(l)];
    if (slot == nil) continue;
    const auto tokens = StateTransSem::tokens(QOR_CAST(TransitionLink, slot)->firingRule());
    size_t i = 0;
    while (i < tokens.size()) {
      const auto& token = tokens[i++];
      if (token.second == StateTransSem::kOperatorToken && token.first == "::") {
        ++i;
        continue;
      }
      if (token.second != StateTransSem::kIdentifierToken) continue;
      String value;
      if (!(process->variable(String(token.first.c_str()), value) == "Event")) continue;
      double scale = 1;
      if (i < tokens.size() && tokens[i++].first == ":" && i < tokens.size()) {
        const auto& after = tokens[i++];
        if (after.second == StateTransSem::kNumberToken) {
          scale = std::fabs(std::strtod(after.first.c_str(), nullptr));
          if (scale < kSmallestScale) scale = kSmallestScale;
          ++i;
        }
      }
      const String name((prefix + token.first).c_str());
      bool known = false;
      for (const Awaited& a : awaited) known = known || sameText(a.name, name);
      if (!known) awaited.push_back({name, scale, nullptr, 0});
    }
  }
  return awaited;
}

CycleEvent* StateTransSem::cycleEventFor(const String& name) {
  Object* found = cycleEvents_.assocAt(name);
  return found == nil ? nullptr : static_cast<CycleEvent*>(found);
}

OrderedCltn* StateTransSem::awaitedEvents(ProcessIcon* process) {
  auto* awaited = new OrderedCltn(16);
  for (const Awaited& a : awaitedScales(process)) awaited->add(new AwaitedEvent(a.name, a.scale));
  return awaited;
}

OrderedCltn* StateTransSem::pendingEvents(ProcessIcon* process) {
  auto* pending = new OrderedCltn(16);
  for (const String& name : pendingNames(eventQueue_, process))
    pending->add(new String(name));
  return pending;
}

void StateTransSem::queueEvent(const String& name, double time, CycleEvent* generator) {
  StateTransEvent* event = spareEvent_;
  if (event != nullptr) {
    spareEvent_ = nullptr;
    event->renew(name, time);
  } else {
    event = new StateTransEvent(name, time);
  }
  if (generator != nullptr) event->setGenerator(generator, cycleChanges_);
  eventQueue_.add(event);
}

// Null deletes the spare.
void StateTransSem::recycle(StateTransEvent* event) {
  if (spareEvent_ != nullptr && event != nullptr) {
    delete event;
    return;
  }
  delete spareEvent_;
  spareEvent_ = event;
}

CycleEvent* StateTransSem::cycleOf(const Awaited& awaited) {
  if (awaited.cycleStamp != cycleChanges_) {
    awaited.cycle = cycleEventFor(awaited.name);
    awaited.cycleStamp = cycleChanges_;
  }
  return awaited.cycle;
}

void StateTransSem::rescheduleEvents(ProcessIcon* process) { rescheduleEvents(process, awaitedScales(process)); }

// The process's queued events of names that have cycle events, in queue order: a rescheduling
// leaves every other event alone, and a process may hold many of those. An event queued for its
// cycle event knows it.
std::vector<StateTransSem::PendingCycle> StateTransSem::pendingCycles(ProcessIcon* process,
                                                                      const std::vector<EventNameList*>* queued) {
  std::vector<StateTransEvent*>& events = pendingScratch_;
  const auto cycleOfEvent = [this](const StateTransEvent& event) {
    CycleEvent* cycle = event.generator(cycleChanges_);
    return cycle != nullptr ? cycle : cycleEventFor(event.name());
  };
  const auto hasCycle = [&](const StateTransEvent& event) { return cycleOfEvent(event) != nullptr; };
  if (queued == nullptr) queued = eventQueue_.listOf(process->processName());
  if (queued != nullptr) {
    eventQueue_.ofNames(*queued, hasCycle, events);
  } else {
    eventQueue_.ofProcess(process->processName(), events);
    events.erase(std::remove_if(events.begin(), events.end(), [&](StateTransEvent* e) { return !hasCycle(*e); }),
                 events.end());
  }
  std::vector<PendingCycle> pending;
  pending.reserve(events.size());
  for (const StateTransEvent* event : events) pending.push_back({event->name(), cycleOfEvent(*event)});
  return pending;
}

// Each awaited record serves one pending name: a second queued occurrence of a name finds none
// and goes. The events are taken in queue order, and the new ones queued in that order, which
// decides the order of those that come out at one time.
void StateTransSem::rescheduleEvents(ProcessIcon* process, const std::vector<Awaited>& awaited,
                                     const std::vector<EventNameList*>* queued) {
  std::vector<char>& used = awaitedUsed_;
  used.assign(awaited.size(), 0);
  const std::vector<PendingCycle> pending = pendingCycles(process, queued);
  for (const PendingCycle& queuedCycle : pending) {
    const String& name = queuedCycle.name;
    CycleEvent* cycle = queuedCycle.cycle;
    size_t record = 0;
    while (record < awaited.size() && (used[record] || !sameText(awaited[record].name, name))) ++record;
    if (record == awaited.size()) {
      removeQueuedEvent(name);
      continue;
    }
    const double scale = awaited[record].scale;
    used[record] = 1;
    if (scale == cycle->scale()) continue;
    const double time = firstQueuedTime(eventQueue_, name, simulTime_);
    removeQueuedEvent(name);
    queueEvent(name, simulTime_ + (time - simulTime_) * cycle->scale() / scale, cycle);
    cycle->setScale(scale);
  }
  for (size_t record = 0; record < awaited.size(); ++record) {
    if (used[record]) continue;
    const Awaited& left = awaited[record];
    const String& name = left.name;
    CycleEvent* cycle = cycleOf(left);
    if (cycle == nullptr) continue;
    QOR_ASSERT_TEXT(std::none_of(pending.begin(), pending.end(),
                                 [&](const PendingCycle& p) { return sameText(p.name, name); }),
                    "!prevEvents.includes(eventPt->name)");
    cycle->setScale(left.scale);
    // The current event's text, when it is the cycle event's, is the one the pass has just read.
    queueEvent(cycle == currentGenerator_ ? currentEvent_ : cycle->name(), simulTime_ + cycle->last() / left.scale,
               cycle);
  }
}
