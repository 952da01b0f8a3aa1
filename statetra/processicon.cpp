// ProcessIcon: a process's drawing, comment, parameter rows and stored form, and the variables and
// current state that a simulation keeps in it.
#include <memory>
#include <new>

#include "editor/iconarc.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "statetra/stateicon.h"
#include "statetra/sttexts.h"
#include "statetra/translink.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(ProcessIcon, StateIcon, 1, QOR_READERS(ProcessIcon), nullptr)

namespace {

Assoc& typeAndValue(Object* entry) { return *QOR_CAST(Assoc, QOR_CAST(Assoc, entry)->value()); }

// Whether a callback hears of a changed variable: one registered under its reason or under any.
bool hearsVariables(const Object& process) {
  Object* own = process.ownCallbacks();
  if (own == nil) return false;
  const OrderedCltn& callbacks = *static_cast<const OrderedCltn*>(own);
  for (unsigned i = 0; i < callbacks.size(); ++i) {
    const String* reason = static_cast<Cback*>(callbacks[static_cast<int>(i)])->reason().string();
    if (reason == VariableChanged.string() || reason == AnyCback.string()) return true;
  }
  return false;
}

}  // namespace

unsigned long ProcessIcon::variableSets_ = 0;
unsigned long ProcessIcon::hearingChanges_ = 0;

ProcessIcon::ProcessIcon() : StateIcon(), currentState_(this), varsDict_(16) {}

ProcessIcon::ProcessIcon(std::istream& in, ProcessIcon& where)
    : StateIcon(in, where), currentState_(this), varsDict_(16) {
  readText(in, declarations_);
}

ProcessIcon::ProcessIcon(int* fd, ProcessIcon& where) : StateIcon(fd, where), currentState_(this), varsDict_(16) {}

ProcessIcon::~ProcessIcon() { resetVariables(); }

void ProcessIcon::storer(std::ostream& out) const {
  StateIcon::storer(out);
  declarations_.storeText(out);
}

void ProcessIcon::storer(int* fd) const { StateIcon::storer(fd); }

// A copy is a process of its own: it is its own current state and has no variables yet.
void ProcessIcon::resetCopy() {
  StateIcon::resetCopy();
  renewTexts({&pendingDeclarations_, &declarations_});
  new (&varsDict_) Dictionary(16);
  ++variableSets_;
  currentState_ = this;
  variablesHeard_ = false;
  ++hearingChanges_;
}

Cback* ProcessIcon::addCallback(Cback* cb) {
  Cback* added = StateIcon::addCallback(cb);
  variablesHeard_ = hearsVariables(*this);
  ++hearingChanges_;
  return added;
}

Cback* ProcessIcon::removeCallback(Cback* cb, int removeSame) {
  Cback* removed = StateIcon::removeCallback(cb, removeSame);
  variablesHeard_ = hearsVariables(*this);
  ++hearingChanges_;
  return removed;
}

void ProcessIcon::makeGraphic() {
  compositeIcon()->add(new DrawRect(0, 0, 4, 1));
  placeLabel(name_);
}

void ProcessIcon::buildComment() {
  int line = 0;
  if (description_.length()) addCommentLine(description_, line++);
  addCommentLines(declarations_, line);
}

int ProcessIcon::pageParameters(int page, OrderedCltn& labels, OrderedCltn& values) {
  setPage(page);
  if (page == 0) {
    appendNameRows("Process Name", labels, values);
    labels.add(new String("Variables"));
    values.add(new String(declarations_));
    return 1;
  }
  if (page == 1) {
    commitNameRows();
    declarations_ = pendingDeclarations_;
    rebuildGraphic(this);
  }
  return 0;
}

// The refusal is a message of its own: nothing fatal happened, and the window stays open for
// another name.
String& ProcessIcon::checkParameters(String& message, OrderedCltn&, OrderedCltn& values, int& nextPage) {
  checkFirstPage(
      message, page(), values, 3, "values.size() == 3", nextPage,
      [&] {
        takePendingNameRows(values);
        pendingDeclarations_ = *QOR_CAST(String, values.atIndex(2));
      },
      [this](String& texts) { return validateParameters(texts); });
  if (page() == 0 && message.length() == 0 && pendingName_.strip().length() == 0)
    message = "Process name cannot be empty";
  return message;
}

const char* ProcessIcon::kindDescription() { return "Process Icon"; }


void ProcessIcon::setVariables(Dictionary& vars) {
  noteChange();
  ++variableSets_;
  QOR_ASSERT_TEXT(varsDict_.size() == 0, "varsDict.isEmpty()");
  Iterator entries(vars);
  while (Object* entry = entries.next()) {
    typeAndValue(entry);
    varsDict_.add(entry);
  }
  // The names are collected first: a callback may change the variables.
  OrderedCltn changed(16);
  Iterator walk(vars);
  while (Object* entry = walk.next())
    if (!(*QOR_CAST(String, typeAndValue(entry).key()) == "Event")) changed.add(new String(*QOR_CAST(String, static_cast<Assoc*>(entry)->key())));
  Iterator fire(changed);
  while (Object* name = fire.next()) notifyCallbacks(VariableChanged, name);
  changed.deleteContents();
}

String ProcessIcon::variable(const String& name, String& value) {
  Object* entry = varsDict_.assocAt(name);
  if (entry == nil) return String();
  Assoc& variable = typeAndValue(entry);
  value = *QOR_CAST(String, variable.value());
  return *QOR_CAST(String, variable.key());
}

void ProcessIcon::setVariable(const String& name, const String& value) {
  Object* entry = varsDict_.assocAt(name);
  QOR_ASSERT_TEXT(entry != nil, "assoc != nil");
  *QOR_CAST(String, typeAndValue(entry).value()) = value;
  // The name is copied for the callbacks, which may change the text they were given; when none
  // hears of it (no panel, or no simulation) there is nothing to notify.
  if (!variablesHeard_) return;
  String called(name);
  notifyCallbacks(VariableChanged, &called);
}

void ProcessIcon::resetVariables() { deleteVariables(varsDict_); }

void ProcessIcon::deleteVariables(Dictionary& vars) {
  noteChange();
  ++variableSets_;
  OrderedCltn entries(16);
  Iterator it(vars);
  while (Object* entry = it.next()) entries.add(entry);
  vars.empty();
  Iterator gone(entries);
  while (Object* entry = gone.next()) {
    Assoc* outer = static_cast<Assoc*>(entry);
    Assoc* inner = static_cast<Assoc*>(outer->value());
    delete inner->key();
    delete inner->value();
    delete inner;
    delete outer->key();
    delete outer;
  }
}

OrderedCltn* ProcessIcon::leavingLinks() {
  auto* links = new OrderedCltn(16);
  currentState_->toLinks(*links);
  return links;
}

int ProcessIcon::leavingLinkCount() {
  std::unique_ptr<OrderedCltn> links(leavingLinks());
  return static_cast<int>(links->size());
}

TransitionLink* ProcessIcon::leavingLink(int i) {
  std::unique_ptr<OrderedCltn> links(leavingLinks());
  return QOR_CAST(TransitionLink, links->atIndex(i));
}

StateIcon* ProcessIcon::targetState(IconArc* link) { return QOR_CAST(StateIcon, link->toIcon()); }
