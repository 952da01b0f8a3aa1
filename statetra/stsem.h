// StateTransSem: the rules object of the state-transition diagram kind (".str" files). It offers
// processes and states around one title icon, joins them with transitions, edits every item in a
// multi-line parameter window, keeps the diagram's lists of processes and states in the order
// they were added, and stores them with the diagram.
#pragma once

#include "statetra/basesem.h"
#include "zun/orderedc.h"

class ProcessIcon;
class StateIcon;
class TitleIcon;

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
  int canPaste(Collection& objects) override;
  // The state, else the process, whose attachment point lies nearest the moved end.
  IconNode* nearestLinkNode(IconArc* link, int movingStart, IconNode* from, IconNode* to, const FloatPoint& a,
                            const FloatPoint& b, int flag) override;
  const Class* linkClassFor(const String& label) override;
  const char* defaultExtension() override;
  const Class* linkClass() override;
  StateTransPar* newParamWindow(IconNode* item, const String& key, const String& title, OrderedCltn& labels,
                                OrderedCltn& values) override;

  TitleIcon* title() const { return title_; }
  OrderedCltn& processes() { return processCltn_; }
  OrderedCltn& states() { return stateCltn_; }
  int simulStatus() const { return simulStatus_; }

 private:
  void addIconHandlers(IconNode* icon);
  void removeIconHandlers(IconNode* icon);
  int askAnalyse(Cback& cb);
  int iconChangeAllowed(Cback& cb);
  // The list of exactly this icon's kind; CASTBADCL for a node of another kind.
  OrderedCltn& listOf(IconNode* icon);

  // Not owned: the editor's icon dictionary owns the title and the listed icons.
  TitleIcon* title_ = nullptr;
  int simulStatus_ = 0;
  OrderedCltn processCltn_;
  OrderedCltn stateCltn_;
  // Icons whose listing window is open while a simulation runs.
  OrderedCltn openListings_;
};
