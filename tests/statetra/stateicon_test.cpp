// State, process and title icons: footprint and drawing, comment lines, the parameter protocol,
// check messages, a process's variables, and the stored forms.
#include <gtest/gtest.h>

#include "editor/iconarc.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "statetra_support.h"
#include "zun/cback.h"
#include "zun/lookupkey.h"
#include "zun/point.h"

using namespace sttest;

namespace {

// Plays page 0 of the protocol: the icon fills values with one String per row, the typed texts
// overwrite those Strings in place, and the check reads them. typed must have one entry per row of
// the icon's kind. A failing ASSERT returns from this helper alone, so the calling test runs on.
void page0(StateTransIcon& icon, std::vector<const char*> typed, String& message, int& next) {
  OrderedCltn labels(16), values(16);
  ASSERT_EQ(icon.pageParameters(0, labels, values), 1);
  ASSERT_EQ(values.size(), typed.size());
  for (size_t i = 0; i < typed.size(); ++i) *static_cast<String*>(values.atIndex(static_cast<int>(i))) = typed[i];
  icon.checkParameters(message, labels, values, next);
  labels.deleteContents();
  values.deleteContents();
}

// Hands page 1 fresh, empty collections, so whatever is committed must come from what the icon
// kept at the last checkParameters. page0 therefore has to run first on the same icon. The answer
// 0 and the untouched labels show that page 1 has no rows to fill.
void commit(StateTransIcon& icon) {
  OrderedCltn labels(16), values(16);
  EXPECT_EQ(icon.pageParameters(1, labels, values), 0);
  EXPECT_EQ(labels.size(), 0u);
}

TEST(StateIcons, FootprintRoutingBoxAndDrawing) {
  StateIcon state;
  ProcessIcon process;
  TitleIcon title;
  for (StateTransIcon* icon : {static_cast<StateTransIcon*>(&state), static_cast<StateTransIcon*>(&process),
                               static_cast<StateTransIcon*>(&title)}) {
    icon->buildIcon();
    ASSERT_EQ(icon->geoIcon()->size(), 4u);
    // The footprint is the four cells (0,0) to (3,0), one row high, which agrees with the routing
    // box of 4 by 1 below.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(*static_cast<Point*>(icon->geoIcon()->atIndex(i)) == Point(i, 0));
    EXPECT_EQ(icon->routingWidth(), 4.0);
    EXPECT_EQ(icon->routingHeight(), 1.0);
    // The sum alone is tested: 3.6 is four clearances of 0.9.
    EXPECT_EQ(icon->leftMargin() + icon->rightMargin() + icon->topMargin() + icon->bottomMargin(), 3.6);
    EXPECT_EQ(icon->toLinkError(FloatPoint(), nullptr), nullptr);
    icon->clearIcon();
  }
  String message;
  int next = 0;
  page0(state, {"Idle", ""}, message, next);
  commit(state);
  state.buildIcon();
  // Two lines and two arcs, then the label: centred, 0.24 wide per character, baseline at 0.7.
  ASSERT_EQ(state.compositeIcon()->icons().size(), 6u);
  // Indices 0 and 1 are the two lines, so index 2 is the first arc.
  EXPECT_TRUE(state.compositeIcon()->icons().atIndex(2)->isMemberOf(class_DrawArc));
  EXPECT_STREQ(state.label()->text().chars(), "Idle");
  // "Idle" has four characters: 4 * 0.24 = 0.96 wide, which leaves 3.04 of the box width 4 and
  // puts x at 1.52.
  EXPECT_NEAR(state.label()->x(), (4 - 0.96) / 2, 1e-6);
  EXPECT_NEAR(state.label()->width(), 0.96, 1e-6);
  EXPECT_NEAR(state.label()->y() + state.label()->height(), 0.7, 1e-6);
  process.buildIcon();
  EXPECT_TRUE(process.compositeIcon()->icons().atIndex(0)->isMemberOf(class_DrawRect));
  title.buildIcon();
  EXPECT_EQ(title.compositeIcon()->icons().size(), 2u) << "the label and the comment group, no frame";
  // This title was constructed without a name and never committed, so the label shows the default
  // text.
  EXPECT_STREQ(title.label()->text().chars(), "TITLE");
  EXPECT_EQ(title.canDelete(), 0);
  EXPECT_EQ(state.canDelete(), 1);
  // A commit draws a drawn item again with its new texts.
  page0(state, {"Busy", ""}, message, next);
  commit(state);
  EXPECT_STREQ(state.label()->text().chars(), "Busy");
  // Still six members: the redraw on commit replaces the old drawing instead of adding to it.
  EXPECT_EQ(state.compositeIcon()->icons().size(), 6u);
  for (StateTransIcon* icon : {static_cast<StateTransIcon*>(&state), static_cast<StateTransIcon*>(&process),
                               static_cast<StateTransIcon*>(&title)})
    icon->clearIcon();
}

// One process to commit and the comment texts expected from it, top to bottom. An empty string in
// lines stands for a blank line that is drawn and takes up its own step.
struct CommentCase {
  const char* name;
  const char* description;
  const char* declarations;
  std::vector<std::string> lines;
};

TEST(StateIcons, CommentLines) {
  const CommentCase cases[] = {
      {"empty", "", "", {}},
      {"description only", "waits", "", {"waits"}},
      {"first declaration at line 0", "", "Number n = 0;", {"Number n = 0;"}},
      {"empty line between declarations counts", "", "\n\nNumber n;\n\nEvent e;\n", {"Number n;", "", "Event e;"}},
      {"description then declarations", "d", "A;\nB;", {"d", "A;", "B;"}},
  };
  for (const CommentCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessIcon process;
    String message;
    int next = 0;
    page0(process, {"P", c.description, c.declarations}, message, next);
    commit(process);
    // buildComment is called without buildIcon, so the comment group is filled on its own and its
    // members are deleted by hand at the end of each case.
    process.buildComment();
    EXPECT_EQ(textsOf(process.commentIcon()), c.lines);
    int i = 0;
    Iterator it(process.commentIcon()->icons());
    while (Object* ob = it.next()) {
      // The cast has no class check, so it relies on the comment group holding nothing but
      // DrawStrings; textsOf would skip other members.
      DrawString* line = static_cast<DrawString*>(ob);
      // Baselines run 0, 0.6, 1.2 and so on, counting blank lines: in "Number n;", "", "Event e;"
      // the last text sits at 1.2. The macro evaluates i++ once per line.
      EXPECT_NEAR(line->y() + line->height(), 0.6 * i++, 1e-6) << "the baseline of each line";
    }
    IconNode::deleteMembers(process.commentIcon());
  }
  TitleIcon title;
  String message;
  int next = 0;
  page0(title, {"T", "\none\n\ntwo\n"}, message, next);
  commit(title);
  title.buildComment();
  // Line breaks at the start and end of the description add no lines, while the blank line between
  // the two texts is kept.
  EXPECT_EQ(textsOf(title.commentIcon()), (std::vector<std::string>{"one", "", "two"}));
  IconNode::deleteMembers(title.commentIcon());
}

TEST(StateIcons, ValuesStayPendingUntilPageOneCommits) {
  ProcessIcon process;
  // Starts non-empty so that the empty message after the check proves that an accepted page clears
  // it.
  String message = "stale";
  int next = 0;
  page0(process, {" P ", "desc", "Number n;"}, message, next);
  EXPECT_STREQ(message.chars(), "");
  EXPECT_EQ(next, 1);
  EXPECT_STREQ(process.name().chars(), "") << "nothing is committed by the check";
  commit(process);
  EXPECT_STREQ(process.processName().chars(), " P ") << "a process's name is kept as typed";
  EXPECT_STREQ(process.declarations().chars(), "Number n;");
  // A page other than 0 or 1 changes nothing, and a check on it accepts without a next page.
  OrderedCltn labels(16), values(16);
  EXPECT_EQ(process.pageParameters(2, labels, values), 0);
  // The earlier check left next at 1, so it is reset here to show that this check leaves it alone.
  next = 0;
  // values is empty here, yet nothing is raised, although a check after page 0 insists on three
  // values for a process. The page last asked for decides what the check demands.
  process.checkParameters(message, labels, values, next);
  EXPECT_EQ(next, 0);
  // The page-0 rows of each kind.
  std::vector<std::vector<std::string>> rows;
  StateIcon state;
  TitleIcon title;
  for (StateTransIcon* icon : {static_cast<StateTransIcon*>(&state), static_cast<StateTransIcon*>(&process),
                               static_cast<StateTransIcon*>(&title)}) {
    OrderedCltn l(16), v(16);
    icon->pageParameters(0, l, v);
    std::vector<std::string> texts;
    Iterator it(l);
    while (Object* ob = it.next()) texts.push_back(static_cast<String*>(ob)->chars());
    rows.push_back(texts);
    l.deleteContents();
    v.deleteContents();
  }
  // The rows follow the order of the loop above: state, process, title. The texts are compared
  // exactly, including the two spaces in "State  Name" and "Title  Name".
  EXPECT_EQ(rows[0], (std::vector<std::string>{"State  Name", "Description"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Process Name", "Description", "Variables"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Title  Name", "Description"}));
}

TEST(StateIcons, ATitleOfBlanksIsRefusedAndKeepsItsName) {
  TitleIcon title(String("Plant"));
  String message;
  int next = 0;
  // Blanks are stripped before the test for emptiness, so three spaces count as no name at all.
  page0(title, {"   ", "d"}, message, next);
  EXPECT_STREQ(message.chars(), "Fatal Error\n\nTitle name cannot be empty");
  EXPECT_STREQ(title.titleName().chars(), "Plant");
  // A refused page does not block the icon: page 0 can be played again, and the accepted check
  // clears the old message.
  page0(title, {"  Boiler ", "d"}, message, next);
  EXPECT_STREQ(message.chars(), "");
  commit(title);
  EXPECT_STREQ(title.titleName().chars(), "Boiler") << "the title name is stripped";
}

TEST(StateIcons, WrongNumbersOfValuesAreAssertionFailures) {
  StateIcon state;
  ProcessIcon process;
  OrderedCltn labels(16), values(16);
  state.pageParameters(0, labels, values);
  // Both icons append to the same collections, giving 2 + 3 = 5 values, which is wrong for the
  // state (2) and for the process (3).
  process.pageParameters(0, labels, values);
  String message;
  int next = 0;
  EXPECT_NE(raisedBy([&] { state.checkParameters(message, labels, values, next); }).message.find("values.size() == 2"),
            std::string::npos);
  EXPECT_NE(raisedBy([&] { process.checkParameters(message, labels, values, next); }).message.find("values.size() == 3"),
            std::string::npos);
  // The checks raised without taking the Strings, so the test still has to delete them.
  labels.deleteContents();
  values.deleteContents();
}

TEST(CheckMessages, ListItemsAndComposedMessages) {
  // rest is what must remain in the list after its first item has been taken off.
  struct ItemCase {
    const char* list;
    const char* item;
    const char* rest;
  };
  // A comma ends a plain item and the blanks after it are dropped, so "a,   b" leaves "b". Quotes
  // or dollar signs protect commas inside an item. After a quoted item the comma goes but the
  // blank behind it stays, giving " z"; blanks before the comma are skipped, as in "$a,b$ ,c". An
  // unclosed quote runs to the end of the list.
  const ItemCase items[] = {
      {"", "", ""},
      {"a,b", "a", "b"},
      {"a,   b", "a", "b"},
      {"'x, y', z", "x, y", " z"},
      {"$a,b$ ,c", "a,b", "c"},
      {"'open", "open", ""},
      {"last", "last", ""},
  };
  for (const ItemCase& c : items) {
    String list(c.list);
    // This call shortens list in place, so it must come before the comparison with rest.
    EXPECT_STREQ(nextListItem(list).chars(), c.item) << c.list;
    EXPECT_STREQ(list.chars(), c.rest) << c.list;
  }
  struct MessageCase {
    const char* severity;
    const char* messages;
    const char* composed;
  };
  // Items reading "ok" are dropped and the others go on lines of their own under the heading:
  // "ok,bad,'a, b'" leaves "bad" and "a, b". Severity "error" alone adds the closing question. A
  // warning without items still gets its heading, while "noerror" gives an empty text.
  const MessageCase messages[] = {
      {"noerror", "", ""},
      {"noerror", " ok ", ""},
      {"error", "ok,bad,'a, b'", "Error\n\nbad\na, b\n\nIgnore error ?"},
      {"warning", "", "Warning\n\n"},
      {"warning", "w1,ok,w2", "Warning\n\nw1\nw2"},
      {"fatal", "gone", "Fatal Error\n\ngone"},
  };
  for (const MessageCase& c : messages) {
    String text(c.messages);
    composeCheckMessage(String(c.severity), text);
    EXPECT_STREQ(text.chars(), c.composed) << c.severity << " " << c.messages;
  }
}

// name -> Assoc(type, value), as the simulator installs them.
void addVariable(Dictionary& vars, const char* name, const char* type, const char* value) {
  // The type is the key of the inner pair and the value is its value, so a reader goes through
  // entry->value() to reach either.
  vars.addAssoc(new String(name), new Assoc(new String(type), new String(value)));
}

// The recorder is a plain function without captured state, so the names it hears collect in this
// static list. It outlives each step, so callers clear it before the action they want to observe.
std::vector<std::string>& changes() {
  static std::vector<std::string> seen;
  return seen;
}

// The call data of a variable change is the variable's name, not its new value.
int recordChange(Cback& cb) {
  changes().push_back(static_cast<String*>(cb.callData())->chars());
  return 0;
}

TEST(ProcessVariables, SetReadChangeAndReset) {
  ProcessIcon process;
  process.resetVariables();
  EXPECT_EQ(process.currentState(), &process);
  process.addCallback(VariableChanged, recordChange, nullptr);
  Dictionary vars(16);
  addVariable(vars, "n", "Number", "0.000000");
  addVariable(vars, "go", "Event", "");
  addVariable(vars, "s", "String", "x");
  // The order in which the dictionary is walked.
  std::vector<std::string> expected;
  Iterator order(vars);
  // The expected names are taken from the dictionary's own walk, so the test does not depend on
  // how it orders its keys. Event variables are left out because setVariables announces no change
  // for them.
  while (Object* ob = order.next()) {
    Assoc* entry = static_cast<Assoc*>(ob);
    if (!(*static_cast<String*>(static_cast<Assoc*>(entry->value())->key()) == "Event"))
      expected.push_back(static_cast<String*>(entry->key())->chars());
  }
  changes().clear();
  process.setVariables(vars);
  EXPECT_EQ(changes(), expected);
  String value("untouched");
  // An unknown name answers an empty type and leaves the output argument as it was; a known one
  // answers its type and fills the argument.
  EXPECT_STREQ(process.variable(String("missing"), value).chars(), "");
  EXPECT_STREQ(value.chars(), "untouched");
  EXPECT_STREQ(process.variable(String("n"), value).chars(), "Number");
  EXPECT_STREQ(value.chars(), "0.000000");
  changes().clear();
  // Unlike the initial setVariables, setting an Event variable by itself is announced.
  process.setVariable(String("go"), String("1"));
  EXPECT_EQ(changes(), std::vector<std::string>{"go"});
  // A callback under any reason hears of it too; with none left the value still changes.
  process.removeCallback(VariableChanged, recordChange, nullptr);
  process.addCallback(AnyCback, recordChange, nullptr);
  changes().clear();
  process.setVariable(String("n"), String("2.000000"));
  EXPECT_EQ(changes(), std::vector<std::string>{"n"});
  process.removeCallback(AnyCback, recordChange, nullptr);
  changes().clear();
  process.setVariable(String("n"), String("3.000000"));
  EXPECT_TRUE(changes().empty());
  EXPECT_STREQ(process.variable(String("n"), value).chars(), "Number");
  EXPECT_STREQ(value.chars(), "3.000000");
  // setVariable changes existing variables and does not create one: an unknown name raises.
  EXPECT_NE(raisedBy([&] { process.setVariable(String("missing"), String("1")); }).message.find("assoc != nil"),
            std::string::npos);
  Dictionary again(16);
  // The assertion concerns the variables the process already holds, not the argument, which is
  // empty here. resetVariables has to run before a new set can be installed.
  EXPECT_NE(raisedBy([&] { process.setVariables(again); }).message.find("varsDict.isEmpty()"), std::string::npos);
  process.resetVariables();
  EXPECT_EQ(process.variables().size(), 0u);
}

TEST(ProcessVariables, LeavingLinksOfTheCurrentState) {
  Diagram d;
  ProcessIcon* p = d.add<ProcessIcon>(0, 0);
  StateIcon* s = d.add<StateIcon>(10, 0);
  TransitionLink* first = d.link(p, s, FloatPoint(4, 0.5), FloatPoint(10, 0.5));
  TransitionLink* second = d.link(p, s, FloatPoint(2, 1), FloatPoint(12, 1));
  // A process starts as its own current state, so its two outgoing links are counted, in the order
  // they were joined.
  ASSERT_EQ(p->leavingLinkCount(), 2);
  EXPECT_EQ(p->leavingLink(0), first);
  EXPECT_EQ(p->leavingLink(1), second);
  EXPECT_EQ(p->targetState(first), s);
  p->setCurrentState(s);
  // The count follows the current state: s has two entering links and none leaving.
  EXPECT_EQ(p->leavingLinkCount(), 0);
}

TEST(StateIconsStored, TextAndBinaryForms) {
  ProcessIcon process;
  process.setName(String("p1"));
  String message;
  int next = 0;
  page0(process, {"Pump", "moves water", "Number n = 0;\nEvent e = 5;"}, message, next);
  commit(process);
  process.setPosition(FloatPoint(7, 3));
  auto text = readBackText<ProcessIcon>(process);
  EXPECT_STREQ(text->processName().chars(), "Pump");
  EXPECT_STREQ(text->description().chars(), "moves water");
  EXPECT_STREQ(text->declarations().chars(), "Number n = 0;\nEvent e = 5;");
  EXPECT_EQ(text->x(), 7);
  // The current state of the copy is the copy itself, not the process it was stored from.
  EXPECT_EQ(text->currentState(), text.get());
  auto binary = readBackBinary<ProcessIcon>(process);
  EXPECT_STREQ(binary->processName().chars(), "") << "the binary form keeps the node part alone";
  EXPECT_EQ(binary->x(), 7);

  TitleIcon title(String("Plant"));
  auto titleBack = readBackText<TitleIcon>(title);
  EXPECT_STREQ(titleBack->titleName().chars(), "Plant");
  EXPECT_EQ(titleBack->canDelete(), 0);
  // A title stored with an empty name shows "TITLE".
  std::string stored = storedText(title);
  const size_t at = stored.find("Plant");
  ASSERT_NE(at, std::string::npos);
  // Replaces the five letters and the quote on either side, hence at - 1 and a length of 7, with a
  // pair of quotes.
  stored.replace(at - 1, 7, "\"\"");
  std::istringstream in(stored);
  std::unique_ptr<TitleIcon> empty(static_cast<TitleIcon*>(readText(in, "TitleIcon")));
  EXPECT_STREQ(empty->titleName().chars(), "TITLE");

  StateIcon state;
  page0(state, {"Idle", "waiting"}, message, next);
  commit(state);
  auto stateBack = readBackText<StateIcon>(state);
  EXPECT_STREQ(stateBack->name().chars(), "Idle");
  EXPECT_STREQ(stateBack->description().chars(), "waiting");
}

TEST(StateIconsStored, HostileRecordsAreReadErrors) {
  StateIcon state;
  String message;
  int next = 0;
  page0(state, {"Idle", "waiting"}, message, next);
  commit(state);
  const std::string stored = storedText(state);
  struct Hostile {
    const char* name;
    std::string text;
  };
  std::vector<Hostile> cases;
  {
    // The description replaced by an integer record.
    std::string t = stored;
    // The description is the last String in the stored form, so the text before it is a record
    // still open at its final member. The first closing brace of the replacement ends the Integer,
    // the second the icon.
    const size_t at = t.rfind(":String");
    ASSERT_NE(at, std::string::npos);
    cases.push_back({"a member of the wrong class", t.substr(0, at) + ":Integer.1 {5}}"});
  }
  {
    // The description referring back to the icon itself.
    std::string t = stored;
    const size_t at = t.rfind(":String");
    // One brace is enough here, since a back reference opens no record of its own.
    cases.push_back({"a self reference", t.substr(0, at) + "@0}"});
  }
  cases.push_back({"cut short", stored.substr(0, stored.size() / 2)});
  for (const Hostile& h : cases) {
    std::istringstream in(h.text);
    // The delete matters only if a read succeeds against expectation; then the icon is freed and
    // the check on r.thrown fails.
    const Raised r = raisedBy([&] { delete readText(in, "StateIcon"); });
    EXPECT_TRUE(r.thrown) << h.name;
    // A raise leaves the read part-way, so the tables are cleared before the next record is read.
    clearReadTables();
  }
}

}  // namespace
