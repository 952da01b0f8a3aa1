// StateTransIcon and its kinds StateIcon, ProcessIcon and TitleIcon: the nodes of a state-transition
// diagram. The base answers the geometry that link routing needs and the two-step parameter
// protocol (the rows of page 0, a check that keeps the values pending, the commit on page 1)
// through which the parameter windows edit every icon and link of the diagram kind.
#pragma once

#include "editor/iconnode.h"
#include "zun/dictionary.h"
#include "zun/symbol.h"

class TransitionLink;

extern Class class_StateTransIcon;
extern Class class_StateIcon;
extern Class class_ProcessIcon;
extern Class class_TitleIcon;

// Fired on a process when one of its variables takes a value; the call data is the name (String).
extern const Symbol VariableChanged;

class StateTransIcon : public IconNode {
  QOR_CLASS_MEMBERS(StateTransIcon)
 public:
  StateTransIcon();
  StateTransIcon(const StateTransIcon&) = delete;
  StateTransIcon& operator=(const StateTransIcon&) = delete;
  StateTransIcon(std::istream& in, StateTransIcon& where);
  // Only the node part is kept in the binary form.
  StateTransIcon(int* fd, StateTransIcon& where);

  void printTo(std::ostream& out) const override;
  // Any link may start or end here.
  const char* toLinkError(const FloatPoint& where, const Class* linkClass) override;
  const char* fromLinkError(const FloatPoint& where, const Class* linkClass) override;
  // Four cells in a row.
  void buildGeoIcon() override;
  void getParameters(OrderedCltn& labels, OrderedCltn& values) override;
  void setParameters(OrderedCltn& labels, OrderedCltn& values) override;
  int canUseAsLabel() override;
  void buildComment() override;
  // The attachment point of the press a, resp. of the click b.
  FloatPoint& entryPoint(FloatPoint& out, const FloatPoint& a, const FloatPoint& b) override;
  FloatPoint& exitPoint(FloatPoint& out, const FloatPoint& a, const FloatPoint& b) override;
  // The start, the corners and the end; then, when links already drawn must follow this one, an
  // OrderedCltn of them (the caller's).
  void linkPath(OrderedCltn& points, IconNode* to, const FloatPoint& start, const FloatPoint& end,
                const Class* linkClass) override;

  virtual double routingWidth();
  virtual double routingHeight();
  virtual double leftMargin();
  virtual double rightMargin();
  virtual double topMargin();
  virtual double bottomMargin();
  // Records the page; page 0 appends new label and value Strings (the caller's) and answers 1
  // when there is a window to show; page 1 commits the pending texts and answers 0.
  virtual int pageParameters(int page, OrderedCltn& labels, OrderedCltn& values);
  // On page 0 takes the values as pending texts and answers the check's message in message
  // (empty to accept), setting nextPage to 1.
  virtual String& checkParameters(String& message, OrderedCltn& labels, OrderedCltn& values, int& nextPage);

  // The point on the border of the routing box to which a link at p attaches.
  FloatPoint borderPoint(const FloatPoint& p, double width, double height);
  // 0 left, 1 right, 2 top, 3 bottom, for a border point.
  int sideOf(const FloatPoint& p);
  // The leaving links that start exactly at p, then the entering ones that end exactly there.
  void linksAtPoint(OrderedCltn& out, const FloatPoint& p);
  int page() const { return page_; }

 protected:
  void setPage(int page) { page_ = page; }
  // The label centred in the four cells, 0.24 wide per character.
  void placeLabel(const String& text);
  // Line i of the comment group, its baseline at 0.6 i.
  void addCommentLine(const String& text, int line);
  // One comment line per piece of text cut at its line ends, leading and trailing ones dropped,
  // from line first on; answers the next free line.
  int addCommentLines(const String& text, int first);

 private:
  int page_ = 0;
};

class StateIcon : public StateTransIcon {
  QOR_CLASS_MEMBERS(StateIcon)
 public:
  StateIcon();
  StateIcon(std::istream& in, StateIcon& where);
  StateIcon(int* fd, StateIcon& where);

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void resetCopy() override;
  void makeGraphic() override;
  int canUseAsLabel() override;
  void buildComment() override;
  int pageParameters(int page, OrderedCltn& labels, OrderedCltn& values) override;
  String& checkParameters(String& message, OrderedCltn& labels, OrderedCltn& values, int& nextPage) override;
  virtual const char* kindDescription();
  // The severity ("noerror", "warning", "fatal" or anything else for an error) and check texts.
  virtual String validateParameters(String& messages);

  String name() const { return name_; }
  const String& processName() const { return name_; }
  String description() const { return description_; }

 protected:
  // Page 0's rows of a state: name and description with their labels.
  void appendNameRows(const char* nameLabel, OrderedCltn& labels, OrderedCltn& values);
  // The first two values become the pending name and description.
  void takePendingNameRows(OrderedCltn& values);
  void commitNameRows();

  String pendingName_;
  String pendingDescription_;
  String name_;
  String description_;
};

class ProcessIcon : public StateIcon {
  QOR_CLASS_MEMBERS(ProcessIcon)
 public:
  // Its own current state, without variables.
  ProcessIcon();
  ProcessIcon(std::istream& in, ProcessIcon& where);
  ProcessIcon(int* fd, ProcessIcon& where);
  // Releases the variables.
  ~ProcessIcon() override;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void resetCopy() override;
  void makeGraphic() override;
  void buildComment() override;
  int pageParameters(int page, OrderedCltn& labels, OrderedCltn& values) override;
  // A name of blanks only is refused: the language names every process's events and variables by it.
  String& checkParameters(String& message, OrderedCltn& labels, OrderedCltn& values, int& nextPage) override;
  const char* kindDescription() override;

  String declarations() const { return declarations_; }

  // Takes over every entry of vars (name -> Assoc of type name and value text) and fires
  // VariableChanged for each one that is not an event, in vars' order.
  void setVariables(Dictionary& vars);
  // The type name and, into value, the value text; an empty type for an unknown name.
  String variable(const String& name, String& value);
  void setVariable(const String& name, const String& value);
  void resetVariables();
  // Deletes every entry of a variables dictionary as setVariables takes them, and empties it.
  static void deleteVariables(Dictionary& vars);
  // Counts every installing and deleting of a variables dictionary: while it stays, a variable
  // found in a process is the same entry.
  static unsigned long variableSets() { return variableSets_; }
  // Whether a callback hears when a variable takes a value.
  bool variablesHeard() const { return variablesHeard_; }
  // Counts every change of any process's callbacks: while it stays, whether a process's variables
  // are heard stays as it was found.
  static unsigned long hearingChanges() { return hearingChanges_; }
  // Every change of the callbacks passes here, so that the simulation, which asks at every
  // assignment, reads the answer from the process instead of walking its callbacks.
  using StateIcon::addCallback;
  using StateIcon::removeCallback;
  Cback* addCallback(Cback* cb) override;
  Cback* removeCallback(Cback* cb, int removeSame) override;
  Dictionary& variables() { return varsDict_; }
  StateIcon* currentState() const { return currentState_; }
  void setCurrentState(StateIcon* state) {
    noteChange();
    currentState_ = state;
  }
  // A new collection of the links leaving the current state, in their order of attachment.
  OrderedCltn* leavingLinks();
  int leavingLinkCount();
  TransitionLink* leavingLink(int i);
  StateIcon* targetState(IconArc* link);

 private:
  String pendingDeclarations_;
  String declarations_;
  // Not owned.
  StateIcon* currentState_;
  Dictionary varsDict_;
  bool variablesHeard_ = false;
  static unsigned long variableSets_;
  static unsigned long hearingChanges_;
};

class TitleIcon : public StateTransIcon {
  QOR_CLASS_MEMBERS(TitleIcon)
 public:
  TitleIcon() : TitleIcon(String()) {}
  // An empty name gives "TITLE". A title cannot be deleted.
  explicit TitleIcon(const String& titleName);
  TitleIcon(std::istream& in, TitleIcon& where);
  TitleIcon(int* fd, TitleIcon& where);

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void resetCopy() override;
  void makeGraphic() override;
  int canUseAsLabel() override;
  void buildComment() override;
  int pageParameters(int page, OrderedCltn& labels, OrderedCltn& values) override;
  String& checkParameters(String& message, OrderedCltn& labels, OrderedCltn& values, int& nextPage) override;
  virtual const char* kindDescription();
  virtual String validateParameters(String& messages);

  const String& titleName() const { return titleName_; }
  String description() const { return description_; }

 private:
  String pendingTitleName_;
  String pendingDescription_;
  String description_;
  String titleName_;
};
