// StateTransSem: the rules object of the state-transition diagram kind (".str" files). It offers
// processes and states around one title icon, joins them with transitions, edits every item in a
// multi-line parameter window, keeps the diagram's lists of processes and states in the order
// they were added, and stores them with the diagram.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "statetra/basesem.h"
#include "statetra/eventqueue.h"
#include "statetra/stevent.h"
#include "statetra/stprepared.h"
#include "zun/dictionary.h"
#include "zun/orderedc.h"

class CppCommand;
class CppForm;
class CppTopLevel;
class CycleEvent;
class GraphicKernel;
class LineText;
class ProcessIcon;
class PulldownMenu;
class QorException;
class Random;
class SimulationLoop;
struct LangText;
class StateIcon;
class StateTransEvent;
class StateTransIcon;
class TitleIcon;
class TransitionLink;

extern Class class_StateTransSem;

// Callback names of the icons, on which the rules object listens.
extern const Symbol AskAnalyse;
extern const Symbol IconChanging;

class StateTransSem : public BaseStateTransSem {
  QOR_CLASS_MEMBERS(StateTransSem)
 public:
  // A diagram of 150 by 110 cells without a title.
  StateTransSem();
  StateTransSem(const StateTransSem&) = delete;
  StateTransSem& operator=(const StateTransSem&) = delete;
  // The title and both lists must name icons the diagram read before the rules object.
  StateTransSem(std::istream& in, StateTransSem& where);
  StateTransSem(int* fd, StateTransSem& where);
  // Logs, never raises, when the diagram was not cleared first.
  ~StateTransSem() override;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  void setEditorSize() override;
  IconNode* newIcon(const String& kind, Object* first, Object* second) override;
  OrderedCltn& iconNames(OrderedCltn& names) override;
  OrderedCltn& initialIcons(OrderedCltn& icons) override;
  OrderedCltn& commandMenu(OrderedCltn& entries) override;
  const char* menuCommand(const String& label) override;
  // Title, process and state icons stay one cell inside the left and top edges, and their four
  // cells and row inside the others.
  int clampCell(IconNode* icon, Point& cell) override;
  void childEditorClosed(Object* userData) override;
  const char* linkError(IconNode* from, IconNode* to, const Class* linkClass, const FloatPoint& a,
                        const FloatPoint& b) override;
  void destroyIcon(IconNode* icon) override;
  const char* openIcon(IconNode* icon) override;
  OrderedCltn& linkMenuNames(OrderedCltn& names) override;
  IconNode* newTransformedIcon(IconNode* icon, const String& className) override;
  OrderedCltn& transformClasses(IconNode* icon, OrderedCltn& names) override;
  void diagramCleared() override;
  void iconAdded(IconNode* icon) override;
  void preparePlacement(IconNode* icon) override;
  void iconPlaced(IconNode* icon) override;
  void iconRemoved(IconNode* icon) override;
  // Nothing is pasted into, or cut from, a diagram while it is simulated.
  int canPaste(Collection& objects) override;
  const char* cutError(Collection& icons) override;
  // While "Run Simulation" runs its loop the window refuses every change with the simulation's
  // message, offers to quit the simulation, and lets "Run Simulation" show its windows again.
  const char* runningRefusal() override;
  const char* runningEndQuestion() override;
  void endRunning() override;
  int servesRunning(const String& command) override;
  // The state, else the process, whose attachment point lies nearest the moved end.
  IconNode* nearestLinkNode(IconArc* link, int movingStart, IconNode* from, IconNode* to, const FloatPoint& a,
                            const FloatPoint& b, int flag) override;
  const Class* linkClassFor(const String& label) override;
  const char* defaultExtension() override;
  const Class* linkClass() override;
  StateTransPar* newParamWindow(IconNode* item, const String& key, const String& title, OrderedCltn& labels,
                                OrderedCltn& values) override;
  // A process may not take the name of another: the language finds processes by name.
  String& checkIconParameters(String& message, IconNode* item, OrderedCltn& labels, OrderedCltn& values,
                              int& nextPage) override;

  // ---- The process and transition language (interpreted from the texts at every use).
  enum TokenKind { kIdentifierToken, kNumberToken, kStringToken, kOperatorToken, kOtherToken };
  // Cuts the next token off the front of the text; what is left loses its surrounding white space.
  static std::string nextToken(LangText& text, int& kind);
  static int operatorPriority(const std::string& op);
  // The language's error code, registered when the class starts.
  static int languageErrorCode();
  // Creates the process's cycle events and installs its variables.
  void parseDeclarations(ProcessIcon* process);
  int evaluateFiringRule(ProcessIcon* process, const String& rule);
  void executeActions(ProcessIcon* process, const String& actions);
  double evaluateExpression(ProcessIcon* process, LangText& text, const std::string& terminator);
  double evaluatePrimary(ProcessIcon* process, LangText& text);
  double applyOperator(ProcessIcon* process, LangText& text, double left, const std::string& op);
  double skipOperand(ProcessIcon* process, LangText& text, double value);
  String evaluateString(ProcessIcon* process, LangText& text);
  double compareStrings(ProcessIcon* process, LangText& text, const std::string& left);
  double eventReference(ProcessIcon* process, const String& owner, const std::string& event, LangText& text);
  ProcessIcon* findProcess(const std::string& name);
  // hint: what the user most likely has to mend, added after the message.
  void syntaxError(const String& processName, const std::string& expected, const std::string& was,
                   const std::string& rest, const std::string& hint = std::string());
  void syntaxError(ProcessIcon* process, const std::string& expected, const std::string& was, const LangText& text,
                   const std::string& hint = std::string());
  // An error of a text that reads well: a String that would grow past its bound.
  void runTimeError(ProcessIcon* process, const std::string& what);
  // The most characters a String value of the language holds (1 MiB).
  static constexpr size_t kStringLimit = 1 << 20;
  // While one lives, the language's errors name the transition whose firing rule or actions
  // (part) are read.
  class Reading {
   public:
    Reading(StateTransSem& rules, TransitionLink* link, const char* part);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    friend class StateTransSem;
    StateTransSem& rules_;
    TransitionLink* link;
    const char* part;
    Reading* outer_;
  };
  // The three shared random sources made anew, as every start of a simulation makes them.
  void resetRandomSources();
  // The first queued event of the name leaves the queue and is deleted.
  void removeQueuedEvent(const String& name);

  double simulTime() const { return simulTime_; }
  void setSimulTime(double time) { simulTime_ = time; }
  const String& currentEvent() const { return currentEvent_; }
  void setCurrentEvent(const String& name) {
    currentEvent_ = name;
    currentGenerator_ = nullptr;
  }
  // Owned: the cycle events by full name, the queued events by time.
  Dictionary& cycleEvents() { return cycleEvents_; }
  EventQueue& eventQueue() { return eventQueue_; }

  // Every token of the text as the interpreter cuts it, with its kind.
  static std::vector<std::pair<std::string, int>> tokens(const String& text);

  // ---- The simulator: the engine (stsimul.cpp), its windows and the panel link (stsimwin.cpp).
  // Starts a simulation and runs it in a nested message loop until "Quit"; answers 0.
  int runSimulation();
  // 1 when it started; show 1 shows the windows.
  int startSimulation(int show);
  // The engine from a step's beginning (runEngine).
  int simulationStep();
  // A turn of "Go", on its timer.
  void goTurn();
  void stopSimulation();
  void rescheduleEvents(ProcessIcon* process);
  // New collections, the caller's with their contents: AwaitedEvents, resp. Strings.
  OrderedCltn* awaitedEvents(ProcessIcon* process);
  OrderedCltn* pendingEvents(ProcessIcon* process);
  CycleEvent* cycleEventFor(const String& name);
  void buildSimulPanel();
  int stepPressed(Cback& cb);
  int goPressed(Cback& cb);
  int quitPressed(Cback& cb);
  int actionSelected(Cback& cb);
  String processListing(ProcessIcon* process);
  String eventQueueListing();
  int pushVariable(Cback& cb);
  int panelCommandPressed(Cback& cb);
  int stepMode() const { return stepMode_; }
  void setStepMode(int mode) { stepMode_ = mode; }
  int nextProcess() const { return nextProcess_; }
  int panelLoaded() const { return panelLoaded_; }
  GraphicKernel* panelKernel() const { return panelKernel_; }
  CppTopLevel* simulTopLevel() const { return simulTop_; }
  CppTopLevel* panelTopLevel() const { return panelTop_; }
  LineText* timeField() const { return timeField_; }
  CppCommand* stepButton() const { return stepButton_; }
  CppCommand* goButton() const { return goButton_; }
  CppCommand* quitButton() const { return quitButton_; }
  PulldownMenu* actionsMenu() const { return actionsMenu_; }
  OrderedCltn& openListings() { return openListings_; }

  TitleIcon* title() const { return title_; }
  const OrderedCltn& processes() const { return processCltn_; }
  OrderedCltn& states() { return stateCltn_; }
  int simulStatus() const { return simulStatus_; }

 private:
  void addIconHandlers(IconNode* icon);
  void removeIconHandlers(IconNode* icon);
  int askAnalyse(Cback& cb);
  void parseDeclaration(ProcessIcon* process, LangText& text, Dictionary& vars);
  void declareCycleEvent(ProcessIcon* process, const std::string& name, LangText& text);
  std::string declaredNumber(ProcessIcon* process, LangText& text);
  void expectToken(ProcessIcon* process, LangText& text, const char* wanted, const char* expected);
  void executeStatement(ProcessIcon* process, LangText& text, const std::string& first, int kind);
  std::string ownEvent(ProcessIcon* process, LangText& text);
  void raiseStatement(ProcessIcon* process, LangText& text);
  void removeStatement(ProcessIcon* process, LangText& text);
  double conditional(ProcessIcon* process, LangText& text, double condition);
  // After an event reference's ':' in a skipped operand: true, with it read, when a number follows.
  bool skipScale(LangText& text);
  // Whether name (owner::name when owner is not empty) reads as an event in the process's texts.
  bool namesEvent(ProcessIcon* process, const std::string& owner, const std::string& name);
  // The operators after the left value, each applied to the operand after it, up to one whose
  // priority is not above limit (-1: none).
  double continueExpression(ProcessIcon* process, LangText& text, double left, int limit);
  // A compound assignment's value: the variable's current value, the operator and the rest.
  double compoundNumber(ProcessIcon* process, LangText& text, double current, const std::string& op);
  String compoundString(ProcessIcon* process, LangText& text, const String& current, const std::string& op);
  // op ("+", else an error) and the string expression after it, joined to left.
  String joinedString(ProcessIcon* process, LangText& text, const String& left, const std::string& op);
  void checkStringLength(ProcessIcon* process, size_t length);
  std::string errorContext(const std::string& hint) const;
  // Whether another process of the diagram has this one's name.
  bool otherProcessNamed(ProcessIcon* process);
  double identifierValue(ProcessIcon* process, LangText& text, const std::string& name);
  double builtInFunction(ProcessIcon* process, LangText& text, const std::string& name);
  String stringTerm(ProcessIcon* process, LangText& text);
  void deleteRandomSources();
  void deleteSimulationMembers();
  const String& probe(const std::string& name);
  int iconChangeAllowed(Cback& cb);
  // The list of exactly this icon's kind; CASTBADCL for a node of another kind.
  OrderedCltn& listOf(IconNode* icon);

  // Not owned: the editor's icon dictionary owns the title and the listed icons.
  TitleIcon* title_ = nullptr;
  int simulStatus_ = 0;
  // Changed only here, each change counted by IconNode::noteChange for the pass's index.
  OrderedCltn processCltn_;
  OrderedCltn stateCltn_;
  // Icons whose listing window is open while a simulation runs.
  OrderedCltn openListings_;
  String currentEvent_;
  double simulTime_ = 0;
  Random* uniformRandom_ = nullptr;
  Random* gaussRandom_ = nullptr;
  Random* expRandom_ = nullptr;
  Dictionary cycleEvents_;
  // Counts the changes of cycleEvents_, from 1: a cycle event found under a count is the one
  // found again while the count stays.
  unsigned long cycleChanges_ = 1;
  EventQueue eventQueue_;
  // Owned: the last event taken, not queued again yet.
  StateTransEvent* spareEvent_ = nullptr;
  // ---- The simulator's own members.
  enum ControlState { kAfterStart, kDuringStep, kAfterStep, kWhileGo, kAfterGo, kAfterError };
  void setControls(ControlState state);
  void showTime();
  void showSimulPanel();
  // Listing windows: the queue's, one process's, all that are open.
  void refreshQueueListing();
  void refreshProcessListing(ProcessIcon* process);
  void refreshListings();
  // While "Go" runs, the clock, the listings and the panel's picture wait for the next showing
  // (true: the caller shows nothing now); showDeferred brings them up to date.
  bool deferWhileGo();
  void showDeferred();
  // The engine from where it stands: one step while stepMode is 1; while it is 0, Go until its
  // pace catches up with the clock or its turn has lasted its period. Answers 1 when the step or
  // Go ended, 0 when Go goes on at its next turn.
  int runEngine();
  // The engine with an error of the run reported on the run's windows; -1 after an error that
  // set the controls.
  int guardedEngine(int (StateTransSem::*engine)());
  // Go's pace: false once the pause after a firing or on an empty queue reaches the clock, or
  // the turn has lasted its period.
  bool goPause();
  void startGo();
  // Stop, the "Step" entry or a close box during Go: the engine goes on to where a step would
  // stop, and Go ends at once.
  void stopGo();
  // Go ended: its turns stop and the run shows where it stands.
  void endGo();
  void cancelGoTurns();
  void openListing(StateTransIcon* icon);
  void takeEvent();
  // Asks for what the turns of the next events will read, kPrefetchSteps events ahead.
  void prefetchComing();
  static constexpr size_t kPrefetchSteps = 7;
  static constexpr unsigned kPrefetchFrom = 2048;
  void prefetchStep(const StateTransEvent& event, size_t step);
  // 1 when a transition of the process's current state fired; index is the process's place.
  int fireFirstTransition(ProcessIcon* process, int index);
  // What a pass knows of the rules leaving each process's current state, from a start to its stop.
  // The members an event reads come first: at thousands of processes each record is out of the
  // cache when its process's turn comes, and every line it spans costs a fetch.
  struct RuleShape {
    const Object* link;
    bool ownEvent;
    // For a rule that is one name of the process's own event, that event's full name, compared
    // with the current event's in place (a name is mostly a few characters).
    std::string event;
    // The link's actions as prepared, found at its first firing from the state.
    PreparedActions* actions;
    // What a firing found, read again once IconNode::changes() left the count it was found at:
    // the actions prepared from the link's text, and the link's target state.
    unsigned long actionsAt;
    StateIcon* target;
    unsigned long targetAt;
    // Held in place: a pass compares it with the link's rule whenever the diagram changed.
    std::string rule;
  };
  // An event of the process that its current state awaits, by full name, with its scale.
  struct Awaited {
    String name;
    double scale;
    // Its cycle event, found while the cycle events stay as counted by cycleStamp.
    mutable CycleEvent* cycle;
    mutable unsigned long cycleStamp;
  };
  struct ProcessRules {
    const Object* process = nullptr;
    const Object* state = nullptr;
    // IconNode::changes() when the rules were last found the same: while it stays, they are,
    // and so are the process's current state and name, whose every change moves the count.
    unsigned long checkedAt = 0;
    std::vector<RuleShape> rules;
    // The awaited events, scanned from the rules under the process's name then.
    std::vector<Awaited> awaited;
    // The queue's lists of the events of the process under that name (EventQueue::listOf), while
    // the queue's generation stays at queuedAt.
    const std::vector<EventNameList*>* queued = nullptr;
    unsigned long queuedAt = ~0UL;
    String name;
  };
  // The link's firing rule, evaluated with the link named in its errors.
  bool ruleHolds(ProcessIcon* process, TransitionLink* link);
  // The link's actions, prepared once from their text where they can be, else interpreted.
  void runActions(ProcessIcon* process, RuleShape& shape, TransitionLink* link);
  // The rules as learnt, checked against the diagram as it is now and learnt again when they differ.
  ProcessRules& knownRules(ProcessIcon* process, int index);
  // The rules with the events the process's current state awaits after a firing; checked is
  // IconNode::changes() when the rules were last checked: unmoved, they stand.
  ProcessRules& awaitedNow(ProcessIcon* process, int index, unsigned long checked);
  // The queue's lists of the process's events under its learnt name; null when the queue has none
  // for such a name.
  const std::vector<EventNameList*>* queuedOf(ProcessRules& known);
  // Which processes a pass may find able to fire: those with a rule other than one name of their
  // own event, and by each own event's full name those whose every rule is one such name. Built
  // from the learnt rules while IconNode::changes() stays as it was.
  struct PassIndex {
    bool built = false;
    unsigned long changes = 0;
    size_t count = 0;
    std::vector<int> always;
    std::unordered_map<std::string, std::vector<int>> byEvent;
    // The list of the event named eventKey_ (null when none), until the index changes.
    bool lookedUp = false;
    const std::vector<int>* named = nullptr;
    // Given anew at the build and at every change of byEvent, from a count that every rules
    // object shares: a cycle event's note of its list holds while the stamp it was noted under
    // stands.
    unsigned long stamp = 0;
  };
  // The places of the processes awaiting the current event by name, in order; empty when none.
  ProcessPlaces awaitingCurrentEvent();
  const std::vector<int>* listNamed(const String& event);
  // The first process from the index on that may fire on the current event; the count when none.
  int nextCandidate(int from);
  bool passIndexFresh() const;
  void buildPassIndex();
  void indexProcess(ProcessIcon* process, int index);
  void unindexProcess(int index);
  // After the process's own firing moved it: only its entries change, when nothing else did.
  void indexMoved(ProcessIcon* process, int index, unsigned long changesBefore);
  bool sameRules(const ProcessRules& known, ProcessIcon* process) const;
  void learnRules(ProcessRules& known, ProcessIcon* process);
  static std::vector<Awaited> awaitedScales(ProcessIcon* process);
  // queued: the process's lists in the queue when the caller has them.
  void rescheduleEvents(ProcessIcon* process, const std::vector<Awaited>& awaited,
                        const std::vector<EventNameList*>* queued = nullptr);
  // The names of the process's queued events that have cycle events, in queue order, with them.
  struct PendingCycle {
    String name;
    CycleEvent* cycle;
  };
  std::vector<PendingCycle> pendingCycles(ProcessIcon* process, const std::vector<EventNameList*>* queued);
  bool isCurrentEvent(const std::string& event) const;
  void moveCurrentState(ProcessIcon* process, StateIcon* state);
  // generator: the cycle event it is queued for, when the caller knows it.
  void queueEvent(const String& name, double time, CycleEvent* generator = nullptr);
  CycleEvent* cycleOf(const Awaited& awaited);
  // The taken event is kept to serve as the next queued one.
  void recycle(StateTransEvent* event);
  void undoStart();
  int loadPanel(int show);
  // By the diagram, below its menu bar; the panel below the control window.
  void placeControlWindow();
  void placePanel();
  void connectPanelButtons(int connect);
  void hideSimulWindows();
  int simulationLoop();
  // Hides the windows, stops and leaves the simulation's loop, as "Quit" does outside "Go".
  void endSimulation();
  void keepRunLook(IconNode* icon);
  // Ends the loop of the run going now, at once or once the loops opened inside it return.
  void endLoop();
  void deleteCycleEvents();
  int simulationError(QorException* e);
  // The editor's error box, the simulation's windows taking no input while it is up.
  void reportSimulationError(const String& message);
  void deleteSimulWindows();
  // 1, with the refusal shown, while a simulation runs: the diagram keeps its structure.
  int structureFixed();
  // The simulation's windows, from the first start until destruction; the panel's top level
  // and kernel are owned, the form and buttons belong to their top level.
  CppTopLevel* simulTop_ = nullptr;
  CppForm* simulForm_ = nullptr;
  CppCommand* stepButton_ = nullptr;
  CppCommand* goButton_ = nullptr;
  CppCommand* quitButton_ = nullptr;
  LineText* timeField_ = nullptr;
  PulldownMenu* actionsMenu_ = nullptr;
  CppTopLevel* panelTop_ = nullptr;
  GraphicKernel* panelKernel_ = nullptr;
  int panelLoaded_ = 0;
  // Not owned: the loop of the run going now, on its frame's stack; null once the run ended.
  SimulationLoop* loop_ = nullptr;
  int nextProcess_ = 0;
  int stepMode_ = 1;
  // An event was taken since the step or Go began: a step ends at the end of that pass.
  bool eventTaken_ = false;
  // Go's timer, 0 while Go does not run; the tick its pace has reached; its last showing; the
  // tick its turn began at.
  uintptr_t goTimer_ = 0;
  uint32_t goPace_ = 0;
  uint32_t lastShown_ = 0;
  uint32_t turnBegan_ = 0;
  bool displayStale_ = false;
  std::vector<ProcessRules> passRules_;
  // Actions prepared by link, from a start to its stop; their nodes stay where they are, so that
  // the learnt rules keep pointers to them.
  std::unordered_map<const Object*, PreparedActions> preparedActions_;
  PassIndex passIndex_;
  std::string eventKey_;
  // Not owned: the cycle event of the event taken last, while the cycle events stay and the
  // current event is its name.
  const CycleEvent* currentGenerator_ = nullptr;
  // Which awaited records a rescheduling has matched, and the events it looks at, reused by every one.
  std::vector<char> awaitedUsed_;
  std::vector<StateTransEvent*> pendingScratch_;
  // Cleared when the rules object goes: a loop or a wait that outlives it must not touch it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  // How deep the expression being interpreted nests.
  int depth_ = 0;
  // The innermost transition being read, when the engine reads one.
  Reading* reading_ = nullptr;
  // Reused by every interpretation: the name looked up, the number text assigned and the room
  // of the text being read.
  String probe_;
  String numberText_;
  std::string spareText_;
};
