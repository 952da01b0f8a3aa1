// The process and transition language, without windows: one table of declarations, a rule or
// actions, and the value text (or queue, or exact syntax error) each gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "statetra/stevent.h"
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "tests/editor/editor_support.h"

using namespace sttest;

namespace {

// Fills the row of the name and the row of the declarations. The declarations stay mere text until
// parseDeclarations() reads them, so a process can be renamed or given other declarations any time
// before that, as the test of two processes named alike does with q.
void name(ProcessIcon& process, const char* processName, const char* declarations) {
  setRows(process, {processName, nullptr, declarations});
}

// Builds the whole message, so a case fails if any part of it differs: what the parser wanted, the
// token it met, and the text left behind that token. For "Number n = x;" these are Number, x and
// ";". The process is fixed as P, and cases whose message goes on append the extra sentence
// themselves.
std::string error(const std::string& expected, const std::string& was, const std::string& rest) {
  return "Syntax error in process P\n\n Expected: " + expected + "\n\n Was: " + was + "\n\n Rest Of Line\n" + rest;
}

// Process P with the case's declarations beside process Q, in rules of their own.
struct Simulation {
  explicit Simulation(const char* declarations) {
    name(p, "P", declarations);
    // Cases read these through the "Q::" prefix: Q::m / 2 gives 3.500000, Q::w is "hi", and
    // Q::q.mean + now() gives 5 at time 0. They can be read only after Q's declarations have been
    // parsed, which run() does and the constructor does not.
    name(q, "Q", "Number m = 7; String w = \"hi\"; Event q = 5;");
    rules.iconAdded(&p);
    rules.iconAdded(&q);
    // Puts the random sources at their start, so the value expected of randomG() does not depend
    // on what ran before.
    rules.resetRandomSources();
  }
  // Members are destroyed in reverse order, q and p before rules. Taking both icons out here,
  // while everything is still alive, keeps rules from being left with pointers to destroyed
  // processes.
  ~Simulation() {
    p.resetVariables();
    q.resetVariables();
    rules.iconRemoved(&p);
    rules.iconRemoved(&q);
  }
  // Lists the waiting events in queue order as name@time, joined by commas, without taking them
  // out. An event raised with delay 2 at time 0 reads "queue:P::e@2", and an empty queue gives
  // just "queue:".
  std::string queue() {
    std::string text = "queue:";
    Iterator it(rules.eventQueue());
    while (Object* ob = it.next()) {
      auto* e = static_cast<StateTransEvent*>(ob);
      std::ostringstream one;
      one << e->name().chars() << "@" << e->time();
      // "queue:" is six characters long, so a longer text already holds an event and needs a comma
      // before the next one.
      text += (text.size() > 6 ? "," : "") + one.str();
    }
    return text;
  }
  StateTransSem rules;
  ProcessIcon p, q;
};

struct LangCase {
  const char* declarations;
  // A rule answers "1" or "0"; actions answer the variable's value text, or the queue.
  char kind;
  const char* text;
  // Names the variable of P to read once the actions have run; the word "queue" asks for the event
  // queue instead. Rules leave it unread.
  const char* variable;
  // Either the value text or the complete error message; run() returns both through the same
  // string, so a case does not say which of the two it expects.
  std::string expected;
  // Full name, process first, of the event that is occurring. An event named in a rule counts as 1
  // only if it is this one: rule "e" in P gives 1 for "P::e" and 0 for "P::f".
  const char* currentEvent = "";
};

// What the case gives: the value, or the message of the error raised.
std::string run(const LangCase& c) {
  Simulation s(c.declarations);
  std::string answer;
  // Parsing runs inside raisedBy() too, so an error in the declarations ends the case before its
  // text is looked at and becomes the answer. This is why the declaration cases can have empty
  // actions: when parsing succeeds, nothing changes the value before it is read.
  const Raised r = raisedBy([&] {
    // Q comes first so that its variables and its event are installed before any text of P refers
    // to them.
    s.rules.parseDeclarations(&s.q);
    s.rules.parseDeclarations(&s.p);
    s.rules.setCurrentEvent(String(c.currentEvent));
    if (c.kind == 'r') {
      answer = s.rules.evaluateFiringRule(&s.p, String(c.text)) ? "1" : "0";
      return;
    }
    s.rules.executeActions(&s.p, String(c.text));
    if (std::string(c.variable) == "queue") {
      // The queue is read after all statements. "raise(e, 2); raise(e, 1); remove(e);" leaves
      // "queue:P::e@2": one remove() takes one event, the earlier of the two, although it was
      // raised last.
      answer = s.queue();
      return;
    }
    String value;
    // The answer is the stored text, not a number read from it. A declared value keeps its
    // spelling, such as "2.5e3", while an assigned one has been formatted, such as "-2.000000".
    s.p.variable(String(c.variable), value);
    answer = value.chars();
  });
  return r.thrown ? r.message : answer;
}

// Some results differ from C. A compound assignment puts the right side in unbracketed: with x =
// 4, "x *= 2 + 1" becomes x * 2 + 1 and gives 9, not 12. "0 & a | 1" gives 0, since a 0 before "&"
// settles all that follows, where C would go on to the 1. An operand that cannot change the result
// is skipped, so "1 | 1/0" gives 1. Subtraction groups from the left: 2 - 3 - 4 is -5.
const LangCase kCases[] = {
    // Declarations and their value texts.
    {"Number n = - 3;", 'a', "", "n", "-3"},
    {"Number n;", 'a', "", "n", "0"},
    {"Number n = 2.5e3;", 'a', "", "n", "2.5e3"},
    {"String s = \"a\\\"b\";", 'a', "", "s", "a\"b"},
    {"String s;", 'a', "", "s", ""},
    {"Number n = x;", 'a', "", "n", error("Number", "x", ";")},
    {"Foo n;", 'a', "", "n", error("keyword 'Event', 'Number' or 'String'", "Foo", "n ;\n")},
    {"Number 5;", 'a', "", "n", error("Identifier", "5", ";")},
    {"5 n;", 'a', "", "n", error("Identifier", "5", "n;")},
    {"Number n )", 'a', "", "n", error("';' or Operator", ")", "")},
    {"Number n = 1", 'a', "", "n", error("';'", "", "")},
    {"String s = 5;", 'a', "", "s", error("String", "5", ";")},
    {"Event e = Exp(0);", 'a', "", "e", error("Event mean time > 0", "0", ");")},
    {"Event e = 0;", 'a', "", "e", error("Event mean time > 0", "0", ";")},
    {"Event e = Lin(10, 11);", 'a', "", "e", error("Linear event halfWidth < meanTime", "11", ");")},
    {"Event e = Lin(10, 0);", 'a', "", "e", error("Linear event halfWidth > 0", "0", ");")},
    {"Event e = Lin(10 2);", 'a', "", "e", error("','", "2", ");")},
    {"Event e = Lin(10, 10, 3);", 'a', "", "e", ""},
    {"Event e = Exp(2, 4;", 'a', "", "e", error("')'", ";", "")},
    {"Event e = Exp 2;", 'a', "", "e", error("'('", "2", ";")},
    {"Event e = Exp(x);", 'a', "", "e", error("Number", "x", ");")},
    {"Event e = Gauss(1);", 'a', "", "e", error("Event Type or Number", "Gauss", "(1);")},
    {"Event e = \"x\";", 'a', "", "e", error("Event Type or Number", "x", ";")},
    {"Event e = 5; Event e = 6;", 'a', "", "e",
     error("duplicate event", "P::e", "6;") + "\n\n The event e is declared twice"},
    // A name declared twice, of one kind or of two.
    // The rest shown is what follows the name declared twice.
    {"Number n; Number n; String s;", 'a', "", "n",
     error("a new variable name", "n", "; String s;") + "\n\n The variable n is declared twice"},
    {"Number n; Number n = 1;", 'a', "", "n", error("a new variable name", "n", "= 1;") + "\n\n The variable n is declared twice"},
    {"Number e; Event e = 5;", 'a', "", "e", error("a new variable name", "e", "= 5;") + "\n\n The variable e is declared twice"},
    {"Event e; String e = \"x\";", 'a', "", "e",
     error("a new variable name", "e", "= \"x\";") + "\n\n The variable e is declared twice"},
    // Assignments: values as "%f" text, compound assignment rewritten as text.
    {"Number n = - 3;", 'a', "n = n + 1;", "n", "-2.000000"},
    {"Number x = 4;", 'a', "x *= 2 + 1;", "x", "9.000000"},
    {"Number r;", 'a', "r = 2 - 3 - 4;", "r", "-5.000000"},
    {"Number r;", 'a', "r = -2 * 3;", "r", "-6.000000"},
    {"Number r;", 'a', "r = 1 + 2 * 3 == 7;", "r", "1.000000"},
    {"Number r; Number c = 0;", 'a', "r = c ? 1 : 2 + 3;", "r", "5.000000"},
    {"Number r; Number c = 1;", 'a', "r = c ? 1 : 2 + 3;", "r", "1.000000"},
    {"Number r;", 'a', "r = (1 + 2) * 3;", "r", "9.000000"},
    {"Number r;", 'a', "r = Q::m / 2;", "r", "3.500000"},
    {"Number r;", 'a', "r = Q::q.mean + now();", "r", "5.000000"},
    {"String t; String s = \"ab\";", 'a', "t = s + \"c\";", "t", "abc"},
    {"String t = \"x\";", 'a', "t += \"d\" + Q::w;", "t", "xdhi"},
    {"Number n;", 'a', "// a comment\nn = 1;\n", "n", "1.000000"},
    // A compound assignment reads as its rewrite, its errors included.
    {"Number n = 0;", 'a', "n <= 5;", "n", "1.000000"},
    {"String s;", 'a', "s -= \"a\";", "s", error("+ Operator", "-", "\"a\";")},
    // The first Gauss value after a reset follows the one its generator drew when it was made.
    {"Number g;", 'a', "g = randomG();", "g", "0.990309"},
    // Firing rules.
    {"Number a = 5;", 'r', "0 & a | 1", "", "0"},
    {"", 'r', "1 | 1/0", "", "1"},
    {"", 'r', "1 && 0", "", "0"},
    {"", 'r', "1 || 0", "", "1"},
    {"", 'r', "2 >= 2 & 1 != 2 & 1 <= 1 & 0 < 1 & 2 > 1", "", "1"},
    {"String s = \"abc\";", 'r', "s == \"abc\"", "", "1"},
    {"", 'r', "\"abc\" < \"abd\"", "", "1"},
    {"", 'r', "\"b\" <= \"a\"", "", "0"},
    {"", 'r', "Q::w != \"ho\"", "", "1"},
    {"Event e;", 'r', "e", "", "1", "P::e"},
    {"Event e;", 'r', "e", "", "0", "P::f"},
    {"Event e = 5;", 'r', "e:2 | e.mean == 5 & e.min == 5 & e.max == 5 & e.last == 5 & e.counter == 0", "", "1"},
    {"", 'r', "Q::q", "", "1", "Q::q"},
    // A skipped operand skips an event's scale too; any other ":" ends it.
    {"Event go; Event e;", 'r', "go | e:2", "", "1", "P::go"},
    {"Event e;", 'r', "0 & e:2", "", "0"},
    {"Event e;", 'r', "1 | (e:2)", "", "1"},
    {"", 'r', "1 | Q::q:2 & 1", "", "1"},
    {"Number d = 1; Event e3;", 'r', "d ? 1 : e3:2", "", "1"},
    {"Number d = 0; Event e2; Event e3;", 'r', "d ? e2 : e3:2", "", "1", "P::e3"},
    {"Number d = 0; Event e2; Event e3;", 'r', "d ? e2:3 : e3", "", "1", "P::e3"},
    {"Number r; Number c = 0; Number x = 4;", 'a', "r = c ? x : 5;", "r", "5.000000"},
    // A token put back stands in front of what is left, white space dropped, and may join it.
    {"Event e;", 'r', "e = = 1", "", "1", "P::e"},
    {"Event e;", 'r', "e \"x\" 1", "", error("Operator", "x1", "")},
    {"", 'r', "", "", "1"},
    {"String s = \"abc\";", 'r', "s", "", error("String Compare Operator", "", "")},
    {"", 'r', " 1", "", error("Expression", " ", "1")},
    {"", 'r', "1 )", "", error("End of line", ")", "")},
    {"", 'r', "1 2", "", error("Operator", "2", "")},
    {"", 'r', "1 ? 2 3", "", error("Operator", "3", "")},
    {"", 'r', "1 ? 2 ; 3", "", error(":", ";", "3")},
    {"", 'r', "(1", "", error("')'", "", "")},
    {"", 'r', "* 2", "", error("Expression", "*", "2")},
    {"", 'r', "1 = 2", "", error("Number Operator", "=", "2")},
    {"", 'r', "foo(1)", "", error("function Name", "foo", "(1)")},
    {"", 'r', "x", "", error("'('", "", "") + "\n\n x is neither a variable of P, nor a process, nor a function"},
    {"", 'r', "x & 1", "", error("'('", "&", "1") + "\n\n x is neither a variable of P, nor a process, nor a function"},
    {"", 'r', "now 1", "", error("'('", "1", "")},
    {"", 'r', "now(1)", "", error("')'", "1", ")")},
    {"", 'r', "Q m", "", error("'::'", "m", "")},
    {"", 'r', "Q::5", "", error("Identifier", "5", "")},
    {"", 'r', "Q::zz", "", error("Attribute of the process Q", "zz", "")},
    {"Event g;", 'r', "g.mean", "", error("'.' on non cycle event", "P::g", "mean")},
    {"Event e = 5;", 'r', "e.5", "", error("event attribute", "5", "")},
    {"Event e = 5;", 'r', "e.foo", "", error("event attribute (mean,min,max,last,counter)", "foo", "")},
    {"Event e = 5;", 'r', "e:x", "", error("event scale value", "x", "")},
    {"", 'r', "\"a\" + \"b\" == \"ab\"", "", error("String Compare Operator", "+", "\"b\" == \"ab\"")},
    {"String s;", 'r', "s == 5", "", error("String", "5", "")},
    {"String s;", 'r', "s == \"a\" - \"b\"", "", error("+ Operator", "-", "\"b\"")},
    {"String s; Number n;", 'r', "s == n", "", error("String", "n", "")},
    {"String s;", 'r', "s == Q::m", "", error("String", "Q::m", "")},
    {"String s;", 'r', "s == zz", "", error("String", "zz", "")},
    // Statements: raise and remove, and their errors.
    {"Event e;", 'a', "raise(e);", "queue", "queue:P::e@0"},
    {"Event e;", 'a', "raise(e, 2); raise(e, 1); remove(e);", "queue", "queue:P::e@2"},
    {"Event e; Event f;", 'a', "raise(f, 3); raise(e, 3); remove(e, f);", "queue", "queue:"},
    {"Event e;", 'a', "raise(e, -1);", "queue", error("Positive value", "-1", ");")},
    {"Event e;", 'a', "raise(e, 2 * 3 - 10 );", "queue", error("Positive value", "2 * 3 - 10", ");")},
    {"Event e;", 'a', "raise e;", "queue", error("'('", "e", ";")},
    {"Number n;", 'a', "raise(n);", "queue", error("Event", "n", ");")},
    {"Event e;", 'a', "raise(e x", "queue", error("')'", "x", "")},
    {"Event e;", 'a', "remove(e x", "queue", error("')' or ','", "x", "")},
    {"Event e;", 'a', "e = 1;", "e", error("Variable", "Event e", "= 1;")},
    {"Number n;", 'a', "n + 1;", "n", error("'='", "+", "1;")},
    {"Number a;", 'a', "a == 1;", "a", error("'='", "==", "1;")},
    {"Number n;", 'a', "n 1;", "n", error("Operator", "1", ";")},
    {"Number n;", 'a', "n = 1", "n", error("';'", "", "")},
    {"Number n;", 'a', "n = 5 $ 3;", "n", error("';'", "$", "3;")},
    {"Number n;", 'a', ";", "n", error("End of line", ";", "")},
    {"Number n;", 'a', "5 = 1;", "n", error("Identifier", "5", "= 1;")},
    {"Number n;", 'a', "foo = 1;", "n", error("Assignment or raise statement", "foo", "= 1;")},
    {"Number n;", 'a', "/ x", "n", error("Was it a comment?", "/", "x")},
    {"Number n;", 'a', "// a comment\n  n = 1;", "n", error("End of line", " ", "n = 1;")},
    {"Number my;", 'a', "my_x = 1;", "my", error("Operator", "_", "x = 1;")},
    {"String t;", 'a', "t = 5;", "t", error("String", "5", ";")},
};

// The parameter is an index into kCases, counted from 0, and each row runs as a test of its own
// with a fresh Simulation.
class LanguageCase : public ::testing::TestWithParam<size_t> {};

TEST_P(LanguageCase, GivesItsValueOrItsError) {
  const LangCase& c = kCases[GetParam()];
  // The generated test name carries only the index, so a failure prints the declarations and the
  // text to identify the row.
  EXPECT_EQ(run(c), c.expected) << c.declarations << " | " << c.text;
}

// Range() leaves out its end, so the element count gives the indexes 0 to count - 1, and a row
// added to the table is run without any change here.
INSTANTIATE_TEST_SUITE_P(Table, LanguageCase, ::testing::Range<size_t>(0, sizeof kCases / sizeof kCases[0]));

TEST(Language, DeclarationsInstallVariablesAndCycleEvents) {
  Simulation s("Number n = 0; Event e = Lin(10, 2); Event g; String w;");
  s.rules.parseDeclarations(&s.p);
  String value;
  // variable() returns the kind of the variable and puts its value text into the second argument;
  // here the kind is checked.
  EXPECT_STREQ(s.p.variable(String("e"), value).chars(), "Event");
  // Cycle events are kept in the rules object rather than in the process, under the full name with
  // the process in front. Two processes may therefore each have an event e as long as their own
  // names differ.
  Object* cycle = s.rules.cycleEvents().assocAt(String("P::e"));
  // The pointer is dereferenced on the next line, so a missing entry has to end the test here.
  ASSERT_NE(cycle, nil);
  // The first interval is drawn by the time parsing ends; Lin(10, 2) puts it at 10 - 2 = 8 or
  // above.
  EXPECT_GE(static_cast<CycleEvent*>(cycle)->last(), 8);
  EXPECT_EQ(s.rules.cycleEvents().assocAt(String("P::g")), nil) << "an event without a generator";
  // A name declared twice installs no variable.
  Simulation twice("Number n; Number n;");
  EXPECT_TRUE(raisedBy([&] { twice.rules.parseDeclarations(&twice.p); }).thrown);
  // Even the first n, correct by itself, is absent after the error: a process gets all of its
  // declared variables or none.
  EXPECT_EQ(twice.p.variables().size(), 0u);
}

// Two processes of one name declare the same events: the error says so.
TEST(Language, TwoProcessesNamedAlikeAreNamedInTheError) {
  Simulation s("Event e = 5;");
  // q was already added to the rules as Q; it is renamed before its declarations are read, so its
  // event gets the full name P::e as well.
  name(s.q, "P", "Event e = 5;");
  // Installs P::e first; the clash is then found while q is parsed, and the message blames the
  // process names instead of a double declaration inside one process.
  s.rules.parseDeclarations(&s.p);
  const Raised r = raisedBy([&] { s.rules.parseDeclarations(&s.q); });
  EXPECT_EQ(r.message, error("duplicate event", "P::e", "5;") + "\n\n Two processes are named P");
}

// A String doubled at every execution grows to its bound and no further: the assignment past it
// is an error, and the variable keeps the value it had.
TEST(Language, AStringStopsAtItsBound) {
  Simulation s("String s = \"x\"; String t;");
  s.rules.parseDeclarations(&s.p);
  int doublings = 0;
  Raised r;
  // After k doublings the length is 2^k. The 20th reaches 2^20 = 1,048,576, the bound itself; the
  // next would need 2,097,152 and raises, which leaves the counter at 20. The limit of 24 only
  // ends the loop should no error come.
  for (; doublings < 24; ++doublings) {
    r = raisedBy([&] { s.rules.executeActions(&s.p, String("s += s;")); });
    if (r.thrown) break;
  }
  EXPECT_EQ(doublings, 20);
  EXPECT_EQ(r.message, "Run-time error in process P\n\n A String holds at most 1048576 characters; this one would hold 2097152");
  String value;
  s.p.variable(String("s"), value);
  EXPECT_EQ(value.length(), 1048576u);
  // The bound holds for every way of making a String: joined terms, a literal, another's value.
  const std::string literal = "t = \"" + std::string(StateTransSem::kStringLimit + 1, 'y') + "\";";
  for (const std::string& actions : {std::string("t = s + \"y\";"), literal}) {
    const Raised past = raisedBy([&] { s.rules.executeActions(&s.p, String(actions.c_str())); });
    // rfind() from position 0 tests how the message starts; the length it goes on to report is not
    // compared. The substr() keeps a failure from printing a very long text.
    EXPECT_EQ(past.message.rfind("Run-time error in process P\n\n A String holds at most 1048576", 0), 0u)
        << past.message.substr(0, 80);
  }
  // The bound is inclusive: copying exactly 1,048,576 characters succeeds.
  s.rules.executeActions(&s.p, String("t = s;"));
  s.p.variable(String("t"), value);
  EXPECT_EQ(value.length(), 1048576u) << "a String at its bound is whole";
}

TEST(Language, DeepNestingIsASyntaxErrorNotACrash) {
  Simulation s("");
  // The first text has balanced parentheses around a 1, so its depth is the one thing that can
  // make it fail. The others nest through signs and through conditionals, which need no closing
  // character.
  for (const std::string& deep : {std::string(5000, '(') + "1" + std::string(5000, ')'), std::string(5000, '-') + "1",
                                  std::string("1") + std::string(3000, '?') + "1"}) {
    const Raised r = raisedBy([&] { s.rules.evaluateFiringRule(&s.p, String(deep.c_str())); });
    // Just the start of the message is compared, so any syntax error in P passes, whichever token
    // it names.
    EXPECT_EQ(r.message.rfind("Syntax error in process P\n\n Expected: ", 0), 0u) << r.message.substr(0, 80);
  }
  // Well inside the limit.
  const std::string fine = std::string(50, '(') + "1" + std::string(50, ')');
  // The same form as the first text above, 50 levels deep, still has to be evaluated, so the limit
  // must not turn away ordinary nesting.
  EXPECT_EQ(s.rules.evaluateFiringRule(&s.p, String(fine.c_str())), 1);
}

TEST(Language, BuiltInRandomsRepeatAfterARestart) {
  Simulation s("Number a; Number b; Number c;");
  // The assignments in draw() need a, b and c installed as Number variables of P.
  s.rules.parseDeclarations(&s.p);
  // Draws once from each of the three random functions and returns the value texts joined, so one
  // comparison covers all three sources.
  auto draw = [&] {
    s.rules.executeActions(&s.p, String("a = randomL(); b = randomE(); c = randomG();"));
    String a, b, c;
    s.p.variable(String("a"), a);
    s.p.variable(String("b"), b);
    s.p.variable(String("c"), c);
    return std::string(a.chars()) + " " + b.chars() + " " + c.chars();
  };
  const std::string first = draw();
  // The first draw began from the sources as the constructor had reset them. Without this second
  // reset the next draw would go on from where the first one stopped.
  s.rules.resetRandomSources();
  EXPECT_EQ(draw(), first);
}

}  // namespace
