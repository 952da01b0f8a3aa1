// StateTransSem: the palette, menus and placement of state-transition diagrams, the diagram's lists
// of processes and states, and their stored form.
#include "statetra/stsem.h"

#include <cmath>
#include <iostream>

#include "editor/diaghost.h"
#include "editor/iconarc.h"
#include "kelvarin/loop.h"
#include "statetra/stateicon.h"
#include "statetra/stevent.h"
#include "statetra/stpar.h"
#include "statetra/translink.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/graphtables.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/point.h"
#include "zun/storetext.h"

namespace {

// Zero stands for not registered yet; the test in registerLanguageError relies on it.
int languageError = 0;

// The language's syntax errors carry their whole message.
void registerLanguageError(Class*) {
  // Both the class start and languageErrorCode come through here, and the guard keeps them on one
  // code instead of registering a second.
  if (languageError == 0) languageError = newZUNerror("%s");
}

}  // namespace

QOR_DEFINE_CLASS(StateTransSem, BaseStateTransSem, 1, QOR_READERS(StateTransSem), registerLanguageError)

int StateTransSem::languageErrorCode() {
  // Registering on demand gives the code also to a caller that runs before the class has started.
  registerLanguageError(nullptr);
  return languageError;
}

const Symbol AskAnalyse("AskAnalyse");
const Symbol IconChanging("IconChanging");

namespace {

const int kDiagramWidth = 150;
const int kDiagramHeight = 110;
const char kNoDocument[] = "No document is made for a state-transition diagram";
const int kTitleColumn = 73;
const int kTitleRow = 54;
const char kSecondTitle[] = "A diagram has one title\n\nThe copied icons hold a title: they are not pasted";
// The part of the world's width and height that a new diagram shows.
const double kNewDiagramZoom = 0.15;

// Links are left out on purpose: canPaste and newParamWindow name the link classes they accept
// beside this test, and clampCell leaves links to the base class.
bool isItemClass(const Object* ob) {
  return ob->isMemberOf(class_TitleIcon) || ob->isMemberOf(class_ProcessIcon) || ob->isMemberOf(class_StateIcon);
}


}  // namespace

StateTransSem::StateTransSem() : BaseStateTransSem(), processCltn_(16), stateCltn_(16), openListings_(16), cycleEvents_(16) {
  setDiagramWidth(kDiagramWidth);
  setDiagramHeight(kDiagramHeight);
}

// What the lists name must have been read before, with the diagram's nodes: an icon built inside
// the rules object's own record would belong to nobody.
StateTransSem::StateTransSem(std::istream& in, StateTransSem& where)
    : BaseStateTransSem(in, where), processCltn_(16), stateCltn_(16), openListings_(16), cycleEvents_(16) {
  setDiagramWidth(kDiagramWidth);
  setDiagramHeight(kDiagramHeight);
  ReadTables* tables = ReadTables::current();
  // Objects met from here on belong to this record, so the table's size now marks where the check
  // below starts.
  const size_t first = tables->objects.size();
  Object* title = readText(in, "");
  readText(in, processCltn_);
  readText(in, stateCltn_);
  // The two lists are built by this record itself and are exempt. Another object built here,
  // rather than found among those read earlier, means that the record names an icon the diagram
  // does not hold, and reading fails.
  for (size_t i = first; i < tables->objects.size(); ++i)
    if (tables->origins[i] == ReadTables::kBuilt && tables->objects[i] != &processCltn_ && tables->objects[i] != &stateCltn_)
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a rules object naming icons the diagram does not hold");
  title_ = QOR_CAST(TitleIcon, title);
  // The results of these casts are dropped; they are made for their check, before the static_casts
  // below take the lists' contents as icons unchecked.
  Iterator processes(processCltn_);
  while (Object* ob = processes.next()) QOR_CAST(ProcessIcon, ob);
  Iterator states(stateCltn_);
  while (Object* ob = states.next()) QOR_CAST(StateIcon, ob);
  addIconHandlers(title_);
  Iterator p(processCltn_);
  while (Object* ob = p.next()) addIconHandlers(static_cast<IconNode*>(ob));
  Iterator s(stateCltn_);
  while (Object* ob = s.next()) addIconHandlers(static_cast<IconNode*>(ob));
}

// Reads what storer(int*) writes, which is the base part alone: the title stays null and the lists
// stay empty.
StateTransSem::StateTransSem(int* fd, StateTransSem& where)
    : BaseStateTransSem(fd, where), processCltn_(16), stateCltn_(16), openListings_(16), cycleEvents_(16) {
  setDiagramWidth(kDiagramWidth);
  setDiagramHeight(kDiagramHeight);
}

StateTransSem::~StateTransSem() {
  // Go's turns and the loop end first, since both work on the windows and events that are deleted
  // after them.
  cancelGoTurns();
  endLoop();
  deleteSimulWindows();
  deleteSimulationMembers();
  // The editor's icon dictionary owns these icons, so leftovers are only reported here and not
  // deleted.
  if (title_ != nullptr || processCltn_.size() != 0 || stateCltn_.size() != 0)
    std::cerr << "StateTransSem deleted before its diagram was cleared" << std::endl;
}

void StateTransSem::deleteSimulationMembers() {
  deleteRandomSources();
  deleteCycleEvents();
  eventQueue_.deleteContents();
  recycle(nullptr);
}

// The order title, processes, states is the one the stream constructor reads. A missing title is
// written as nil, so that an object stands in its place and the lists after it are still found.
void StateTransSem::storer(std::ostream& out) const {
  BaseStateTransSem::storer(out);
  if (title_ != nullptr)
    title_->storeText(out);
  else
    nil->storeText(out);
  processCltn_.storeText(out);
  stateCltn_.storeText(out);
}

void StateTransSem::storer(int* fd) const { BaseStateTransSem::storer(fd); }

void StateTransSem::setEditorSize() {
  if (editor()->isViewer())
    editor()->setWindowSize(resourceInt("stateTransShowerDrawWidth", 500), resourceInt("stateTransShowerDrawHeight", 450),
                            resourceInt("stateTransShowerMinWidth", 650), resourceInt("stateTransShowerMinHeight", 550));
  else
    editor()->setWindowSize(resourceInt("stateTransEditorDrawWidth", 600), resourceInt("stateTransEditorDrawHeight", 450),
                            resourceInt("stateTransEditorMinWidth", 350), resourceInt("stateTransEditorMinHeight", 300));
}

// Takes exactly the names that iconNames offers; another kind fails the assertion. A new name
// there needs a branch here.
IconNode* StateTransSem::newIcon(const String& kind, Object*, Object*) {
  IconNode* icon = nullptr;
  if (kind == "Process")
    icon = new ProcessIcon;
  else if (kind == "State")
    icon = new StateIcon;
  QOR_ASSERT_TEXT(icon != nullptr, "0");
  addCallbackOn(icon, AskAnalyse, &StateTransSem::askAnalyse, nil);
  return icon;
}

OrderedCltn& StateTransSem::iconNames(OrderedCltn& names) {
  names.add(new String("Process"));
  names.add(new String("State"));
  return names;
}

OrderedCltn& StateTransSem::initialIcons(OrderedCltn& icons) {
  String name;
  editor()->diagramName(name);
  // title_ is set here because iconAdded returns before listing a title and does not record it.
  title_ = new TitleIcon(name);
  title_->setPosition(FloatPoint(kTitleColumn, kTitleRow));
  icons.add(title_);
  addCallbackOn(title_, AskAnalyse, &StateTransSem::askAnalyse, nil);
  // Centred on the title, at a zoom whose labels read as the menus do (at 40 % of the world a
  // label stood 4 pixels high).
  const double z = kNewDiagramZoom;
  // Each start is the title's centre as a fraction of the world, less half the zoom. Across: 75 /
  // 150 - 0.075 = 0.425; down: 54.5 / 110 - 0.075 = about 0.42. The window then shows 0.15 of each
  // side, 22.5 columns by 16.5 rows.
  setScroll((kTitleColumn + 2.0) / diagramWidth() - z / 2, z, (kTitleRow + 0.5) / diagramHeight() - z / 2, z);
  return icons;
}

// menuCommand recognises an entry by its exact label, inner spaces included, so a label changed
// here must be changed there too.
OrderedCltn& StateTransSem::commandMenu(OrderedCltn& entries) {
  addMenuEntry(entries, String("Run Simulation"), String("R"), String("Alt+R"));
  addMenuEntry(entries, String("Create Document (.doc)"), String("D"), String("Alt+D"));
  addMenuEntry(entries, String("View   Document (.doc)"), String("w"), String("Alt+W"));
  addMenuSeparator(entries);
  addMenuEntry(entries, String("Class Editor Version"), String("V"), String("Alt+V"));
  return entries;
}

const char* StateTransSem::menuCommand(const String& label) {
  if (label == "Class Editor Version") {
    String version;
    editor()->information(String("Class editor version ") + this->version(version));
    return 0;
  }
  // This returns only when the simulation has ended, because runSimulation runs its own message
  // loop until then.
  if (label == "Run Simulation") runSimulation();
  // The commands stay in the menu, as every diagram kind's rules offer them; this kind has no
  // document to make, and says so rather than answer nothing.
  if (label == "Create Document (.doc)" || label == "View   Document (.doc)") editor()->information(String(kNoDocument));
  return 0;
}

// Corrects the cell in place.
int StateTransSem::clampCell(IconNode* icon, Point& cell) {
  if (!isItemClass(icon)) return BaseStateTransSem::clampCell(icon, cell);
  if (cell.x() < 1) cell.x(1);
  // At 150 columns the last x is 145: the icon's four cells take 145 to 148 and column 149 stays
  // free. An x of 149 becomes 145. Likewise y ends at 108 of 110 rows.
  if (cell.x() > diagramWidth() - 5) cell.x(diagramWidth() - 5);
  if (cell.y() < 1) cell.y(1);
  if (cell.y() > diagramHeight() - 2) cell.y(diagramHeight() - 2);
  return 1;
}

void StateTransSem::childEditorClosed(Object* userData) {
  // The closed window need not be a listing, so the list is touched only when it holds this
  // object; the base class is told in either case.
  if (userData != nullptr && openListings_.indexOf(*userData) >= 0) openListings_.removeSame(*userData);
  BaseStateTransSem::childEditorClosed(userData);
}

const char* StateTransSem::linkError(IconNode*, IconNode*, const Class*, const FloatPoint&, const FloatPoint&) {
  return 0;
}

void StateTransSem::destroyIcon(IconNode* icon) {
  // The callbacks come off while the icon still exists.
  removeIconHandlers(icon);
  delete icon;
}

// Without a running simulation a double-click edits the icon; with one it opens a listing.
const char* StateTransSem::openIcon(IconNode* icon) {
  if (simulStatus_ <= 0) {
    editor()->modifyIcon(icon);
    return 0;
  }
  // An icon of another kind opens no listing, yet its highlight is still put right below.
  if (icon->isKindOf(class_StateTransIcon)) openListing(static_cast<StateTransIcon*>(icon));
  keepRunLook(icon);
  return 0;
}

// During a run the editor leaves the icon it picked in the pointer's highlight, which is also the
// colour of a current state: only a current state keeps it.
void StateTransSem::keepRunLook(IconNode* icon) {
  // Being the current state of one process is enough to keep the highlight, whichever process it
  // is.
  Iterator it(processCltn_);
  while (Object* ob = it.next())
    if (static_cast<ProcessIcon*>(ob)->currentState() == icon) return;
  icon->unhighLight();
  editor()->drawIcon(icon);
}

OrderedCltn& StateTransSem::linkMenuNames(OrderedCltn& names) {
  names.add(new String("Transition"));
  return names;
}

IconNode* StateTransSem::newTransformedIcon(IconNode*, const String&) {
  // transformClasses adds no class to choose from, so a call here is a programming error.
  QOR_ASSERT_TEXT(false, "0");
  return nullptr;
}

OrderedCltn& StateTransSem::transformClasses(IconNode*, OrderedCltn& names) { return names; }

// A running simulation ends first, as "Quit" ends it: nothing may keep the icons that go.
void StateTransSem::diagramCleared() {
  if (simulStatus_ > 0) endSimulation();
  BaseStateTransSem::diagramCleared();
  if (title_ == nullptr) return;
  // The icons are forgotten, not deleted, as the editor's dictionary owns them. Title and lists
  // are what the destructor looks at, so it stays silent after this.
  title_ = nullptr;
  // What the simulator has learnt about the diagram holds only while this count stands, so a
  // change of the lists must move it.
  IconNode::noteChange();
  processCltn_.empty();
  stateCltn_.empty();
}

// Titles and links have no list and raise the error; iconAdded and iconRemoved turn them away
// before calling.
OrderedCltn& StateTransSem::listOf(IconNode* icon) {
  if (icon->isMemberOf(class_ProcessIcon)) return processCltn_;
  if (!icon->isMemberOf(class_StateIcon))
    ExceptionAction(CASTBADCL, ERROR_SEVERITY, __FILE__, __LINE__, "a class icon", icon->className());
  return stateCltn_;
}

void StateTransSem::iconAdded(IconNode* icon) {
  // newIcon and initialIcons have already attached this callback. It is taken off first because
  // addIconHandlers attaches it again, and the icon would otherwise carry it twice.
  removeCallbackOn(icon, AskAnalyse, &StateTransSem::askAnalyse, nil);
  addIconHandlers(icon);
  if (icon->isKindOf(class_IconArc) || icon->isMemberOf(class_TitleIcon)) return;
  // The pass index refers to processes by their place in the list, so it must be seen as outdated
  // when a list changes.
  IconNode::noteChange();
  listOf(icon).add(icon);
}

void StateTransSem::preparePlacement(IconNode* icon) { QOR_ASSERT_TEXT(icon != nullptr, "icon"); }
void StateTransSem::iconPlaced(IconNode* icon) { QOR_ASSERT_TEXT(icon != nullptr, "icon"); }

void StateTransSem::iconRemoved(IconNode* icon) {
  removeIconHandlers(icon);
  if (icon->isKindOf(class_IconArc) || icon->isMemberOf(class_TitleIcon)) return;
  IconNode::noteChange();
  // Removes this very icon, by identity; deleting it is destroyIcon's work.
  listOf(icon).removeSame(*icon);
}

// A group holding an icon of another class is refused as a whole; so is one holding a title,
// since the diagram has its one title already and keeps no list of others.
int StateTransSem::canPaste(Collection& objects) {
  if (structureFixed()) return 0;
  Iterator it(objects);
  while (Object* ob = it.next()) {
    // This test must come before the one below, because isItemClass accepts a title.
    if (ob->isMemberOf(class_TitleIcon)) {
      editor()->error(String(kSecondTitle));
      return 0;
    }
    if (!isItemClass(ob) && !ob->isMemberOf(class_StateTransLink) && !ob->isMemberOf(class_TransitionLink)) return 0;
  }
  return 1;
}

IconNode* StateTransSem::nearestLinkNode(IconArc*, int movingStart, IconNode*, IconNode*, const FloatPoint& a,
                                         const FloatPoint& b, int flag) {
  if (flag == 0) return nullptr;
  IconNode* nearest = nullptr;
  double best = 1e30;
  // The nearest icon of both lists wins. States are visited first and only a strictly smaller
  // distance replaces the best, so a state wins a tie with a process.
  for (OrderedCltn* list : {&stateCltn_, &processCltn_}) {
    Iterator it(*list);
    while (Object* ob = it.next()) {
      IconNode* candidate = static_cast<IconNode*>(ob);
      FloatPoint p;
      // The link runs from a to b. A moved start is measured from a to the candidate's exit point,
      // a moved end from b to its entry point. With a at (10, 10) and an exit point at (13, 14)
      // the distance is 5.
      const FloatPoint& moved = movingStart ? a : b;
      if (movingStart)
        candidate->exitPoint(p, a, b);
      else
        candidate->entryPoint(p, a, b);
      const double distance = std::hypot(p.x() - moved.x(), p.y() - moved.y());
      if (distance < best) {
        best = distance;
        nearest = candidate;
      }
    }
  }
  // Null when the diagram has neither states nor processes.
  return nearest;
}

const Class* StateTransSem::linkClassFor(const String&) { return &class_TransitionLink; }
const char* StateTransSem::defaultExtension() { return ".str"; }
const Class* StateTransSem::linkClass() { return &class_TransitionLink; }

StateTransPar* StateTransSem::newParamWindow(IconNode* item, const String&, const String& title, OrderedCltn& labels,
                                            OrderedCltn& values) {
  const bool edited = isItemClass(item) || item->isMemberOf(class_TransitionLink);
  QOR_ASSERT_TEXT(edited, "0");
  return new ProcessPar(editor()->form(), item, labels, values, title);
}

String& StateTransSem::checkIconParameters(String& message, IconNode* item, OrderedCltn& labels, OrderedCltn& values,
                                           int& nextPage) {
  // The base class's objection comes first and is kept; an empty message means that the values are
  // accepted.
  BaseStateTransSem::checkIconParameters(message, item, labels, values, nextPage);
  if (message.length() != 0 || !item->isMemberOf(class_ProcessIcon) || values.size() == 0) return message;
  // The first value is the process's name.
  const String& typed = *QOR_CAST(String, values.atIndex(0));
  Iterator it(processCltn_);
  // The item itself is skipped, so a process may keep its name. With processes A and B, renaming B
  // to A is refused, while leaving it B passes.
  while (Object* ob = it.next())
    if (ob != item && static_cast<ProcessIcon*>(ob)->processName().isEqual(typed)) {
      message = String("Another process is named ") + typed + "\n\nProcesses are told apart by name";
      break;
    }
  return message;
}

void StateTransSem::addIconHandlers(IconNode* icon) {
  addCallbackOn(icon, AskAnalyse, &StateTransSem::askAnalyse, nil);
  addCallbackOn(icon, IconChanged, &StateTransSem::iconChangeAllowed, nil);
  addCallbackOn(icon, IconChanging, &StateTransSem::iconChangeAllowed, nil);
}

// Must mirror addIconHandlers line by line: a callback added there and not removed here would stay
// on the icon.
void StateTransSem::removeIconHandlers(IconNode* icon) {
  removeCallbackOn(icon, AskAnalyse, &StateTransSem::askAnalyse, nil);
  removeCallbackOn(icon, IconChanged, &StateTransSem::iconChangeAllowed, nil);
  removeCallbackOn(icon, IconChanging, &StateTransSem::iconChangeAllowed, nil);
}

int StateTransSem::askAnalyse(Cback&) { return 0; }
// Serves both IconChanging and IconChanged, so the two get the same answer from canModify.
int StateTransSem::iconChangeAllowed(Cback&) { return canModify(); }
