// StateTransLink and TransitionLink: parameter pages, the comment lines and the stored forms.
#include "statetra/translink.h"

#include "kelvarin/compicon.h"
#include "kelvarin/drawstr.h"
#include "statetra/stateicon.h"
#include "statetra/sttexts.h"
#include "zun/error.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(StateTransLink, IconArc, 1, QOR_READERS(StateTransLink), nullptr)
QOR_DEFINE_CLASS(TransitionLink, StateTransLink, 1, QOR_READERS(TransitionLink), nullptr)

namespace {

// Estimated width of one character in drawing units: a 10-character line is given a width of 2.4.
const double kCharWidth = 0.24;
const double kLineSpacing = 0.6;

}  // namespace

// ---- StateTransLink

StateTransLink::StateTransLink() : IconArc() {}
StateTransLink::StateTransLink(std::istream& in, StateTransLink& where) : IconArc(in, where) {}
StateTransLink::StateTransLink(int* fd, StateTransLink& where) : IconArc(fd, where) {}

void StateTransLink::buildGraphic() { IconArc::buildGraphic(); }
void StateTransLink::getParameters(OrderedCltn&, OrderedCltn&) {}

// The lists are ignored: the link is only drawn afresh.
void StateTransLink::setParameters(OrderedCltn&, OrderedCltn&) {
  clearGraphic();
  buildGraphic();
}

int StateTransLink::canUseAsLabel() { return 0; }
void StateTransLink::buildComment() {}
const char* StateTransLink::kindDescription() { return "State Transition Link"; }

// Only the page number is kept; no rows are added, and 0 is returned for every page.
int StateTransLink::pageParameters(int page, OrderedCltn&, OrderedCltn&) {
  page_ = page;
  return 0;
}

String& StateTransLink::checkParameters(String& message, OrderedCltn&, OrderedCltn&, int&) {
  message = "";
  return message;
}

// ---- TransitionLink

TransitionLink::TransitionLink() : StateTransLink() {}

// The rule is read before the actions, the order in which the text storer writes them.
TransitionLink::TransitionLink(std::istream& in, TransitionLink& where) : StateTransLink(in, where) {
  readText(in, firingRule_);
  readText(in, actions_);
  firingRule_ = stripTrailingWhiteSpace(firingRule_);
  actions_ = stripTrailingWhiteSpace(actions_);
}

TransitionLink::TransitionLink(int* fd, TransitionLink& where) : StateTransLink(fd, where) {}

void TransitionLink::storer(std::ostream& out) const {
  StateTransLink::storer(out);
  firingRule_.storeText(out);
  actions_.storeText(out);
}

void TransitionLink::storer(int* fd) const { StateTransLink::storer(fd); }

// The pending texts are renewed along with the committed ones; a String member added to this class
// belongs in this list too.
void TransitionLink::resetCopy() {
  StateTransLink::resetCopy();
  renewTexts({&pendingFiringRule_, &pendingActions_, &firingRule_, &actions_});
}

int TransitionLink::canUseAsLabel() { return 1; }

// With actions "\nb\n\nc\n" the rule stands at 0, "b" at 0.6, an empty line at 1.2 and "c" at 1.8.
void TransitionLink::buildComment() {
  int line = 0;
  auto addLine = [&](const String& text) {
    commentIcon()->add(new DrawImageString(text, 0, kLineSpacing * line++, kCharWidth * DrawString::characterCount(text)));
  };
  addLine(firingRule_);
  for (const String& piece : commentLines(actions_)) addLine(piece);
}

const char* TransitionLink::kindDescription() { return "Transition Link"; }

int TransitionLink::pageParameters(int page, OrderedCltn& labels, OrderedCltn& values) {
  // The page is recorded first because checkParameters takes no page argument and reads it through
  // page().
  setPage(page);
  if (page == 0) {
    labels.add(new String("Firing Rule"));
    labels.add(new String("Actions"));
    values.add(new String(firingRule_));
    values.add(new String(actions_));
    return 1;
  }
  if (page == 1) {
    noteChange();
    // The pending texts are filled by checkParameters on page 0, so that check has to run before
    // this commit; otherwise older or empty pending texts replace the current ones.
    firingRule_ = pendingFiringRule_;
    actions_ = pendingActions_;
    // This follows the assignments because buildComment reads the committed texts.
    rebuildGraphic(this);
  }
  return 0;
}

String& TransitionLink::checkParameters(String& message, OrderedCltn&, OrderedCltn& values, int& nextPage) {
  return checkFirstPage(
      message, page(), values, 2, "values.size() == 2", nextPage,
      [&] {
        // Rows are read by position, so their order must match the one pageParameters adds: rule
        // at 0, actions at 1.
        pendingFiringRule_ = stripTrailingWhiteSpace(*QOR_CAST(String, values.atIndex(0)));
        pendingActions_ = stripTrailingWhiteSpace(*QOR_CAST(String, values.atIndex(1)));
      },
      [this](String& texts) { return validateParameters(texts); });
}

// The severity is the same whatever the pending texts hold, and the message text is left
// untouched.
String TransitionLink::validateParameters(String&) { return String("noerror"); }
