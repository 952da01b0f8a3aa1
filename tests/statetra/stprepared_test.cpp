// Prepared actions against the interpreter: each text of a table runs both ways on processes with the same
// declarations and must leave the same value texts, prepared or left to the interpreter as the table says;
// and a prepared text follows its process's variables when they are installed again.
#include "statetra/stprepared.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "statetra/stsem.h"
#include "statetra_support.h"
#include "zun/cback.h"

using namespace sttest;

namespace {

// Process P with the declarations, in rules of its own.
struct Declared {
  explicit Declared(const char* declarations) {
    setRows(p, {"P", nullptr, declarations});
    rules.iconAdded(&p);
    rules.resetRandomSources();
    rules.parseDeclarations(&p);
  }
  ~Declared() {
    p.resetVariables();
    rules.iconRemoved(&p);
  }
  std::string values() {
    std::string text;
    for (const char* name : {"n", "m", "s"}) {
      String value;
      if (p.variable(String(name), value).length() != 0) text += std::string(name) + "=" + value.chars() + " ";
    }
    return text;
  }
  StateTransSem rules;
  ProcessIcon p;
};

struct PreparedCase {
  const char* declarations;
  const char* actions;
  bool prepared;
};

const PreparedCase kCases[] = {
    {"Number n = 1;", "n += 1;", true},
    {"Number n = 4;", "n *= 2 + 1;", true},
    {"Number n = 4;", "n -= 2 - 1;", true},
    {"Number n = 2; Number m = 3;", "n /= m; m = n * 3 - -2;", true},
    {"Number n = 2;", "n <= 3;", true},
    {"Number n = 2;", "n >= 3;", true},
    {"Number n = 1; Number m = 2;", "n = n == 1; m = (m != 2) + (1 < 2) * (2 > 1) * 7;", true},
    {"Number n = 1; Number m = 2;", "  n = 3 - 2 - 1 ; m = -(2 + -m) * 2 / 3;\n", false},
    {"Number n = 1; Number m = 2;", "n = 3 - 2 - 1 ; m = -(2 + -m) * 2 / 3;\n", true},
    {"Number n = 0.1;", "n = n * 3 + 1e-7;", true},
    {"Number n = 1;", "n = n / 0;", true},
    {"Number n = 1;", "n = 0 / 0; n = n + 1;", true},
    {"Number n = 123456789012345678901;", "n = n * 10;", true},
    {"Number n;", "", true},
    // Left to the interpreter: other kinds of texts, names that are not own Number variables, and texts
    // that are errors.
    {"Number n; String s = \"a\";", "s = s + \"b\";", false},
    {"Number n = 1;", "n = n | 5;", false},
    {"Number n = 1;", "n = n ? 2 : 3;", false},
    {"Number n = 1;", "n = now();", false},
    {"Number n = 1;", "// count\nn += 1;", false},
    {"Number n = 1; Event e;", "n = e;", false},
    {"Number n = 1;", "n = m + 1;", false},
    {"Number n = 1;", "n = n + 1", false},
    {"Number n = 1;", "n = n 1;", false},
    {"Number n = 1;", "n == 1;", false},
    {"Number n = 1;", "n != 1;", false},
    {"Number n = 1;", "n = 1 = 2;", false},
    {"Number n = 1;", "n += 1; n = (1;", false},
};

// What the interpreter gives: the values, or its error's message after the values it left.
std::string interpreted(const PreparedCase& c) {
  Declared d(c.declarations);
  const Raised r = raisedBy([&] { d.rules.executeActions(&d.p, String(c.actions)); });
  return d.values() + (r.thrown ? r.message : "");
}

class PreparedAgainstInterpreter : public ::testing::TestWithParam<size_t> {};

TEST_P(PreparedAgainstInterpreter, LeavesTheSameValueTexts) {
  const PreparedCase& c = kCases[GetParam()];
  Declared d(c.declarations);
  PreparedActions actions;
  actions.prepare(String(c.actions));
  ASSERT_TRUE(actions.preparedFrom(String(c.actions)));
  const std::string before = d.values();
  const bool ran = actions.run(&d.p);
  EXPECT_EQ(ran, c.prepared) << c.actions;
  if (!ran) {
    EXPECT_EQ(d.values(), before) << "nothing done: " << c.actions;
    return;
  }
  EXPECT_EQ(d.values(), interpreted(c)) << c.actions;
}

INSTANTIATE_TEST_SUITE_P(Table, PreparedAgainstInterpreter,
                         ::testing::Range<size_t>(0, sizeof kCases / sizeof kCases[0]));

// Nested deeper than the interpreter allows: its error, never a prepared value.
TEST(PreparedActions, AnExpressionNestedTooDeepIsLeftToTheInterpreter) {
  Declared d("Number n = 1;");
  const std::string deep = "n = " + std::string(200, '(') + "1" + std::string(200, ')') + ";";
  PreparedActions actions;
  actions.prepare(String(deep.c_str()));
  EXPECT_FALSE(actions.run(&d.p));
  const std::string shallow = "n = " + std::string(198, '(') + "1" + std::string(198, ')') + ";";
  actions.prepare(String(shallow.c_str()));
  EXPECT_TRUE(actions.run(&d.p));
  EXPECT_EQ(d.values(), "n=1.000000 ");
}

// P with n = 1 and the actions 'n += 1;' prepared.
struct Count {
  Count() { actions.prepare(String("n += 1;")); }
  Declared d{"Number n = 1;"};
  PreparedActions actions;
};

// The variables installed again (a restart reads the declarations anew): a prepared text writes the new
// entries, and a name that is no longer a Number leaves the text to the interpreter.
TEST(PreparedCount, FollowsTheVariablesInstalledAgain) {
  Count c;
  Declared& d = c.d;
  PreparedActions& actions = c.actions;
  ASSERT_TRUE(actions.run(&d.p));
  EXPECT_EQ(d.values(), "n=2.000000 ");
  d.p.resetVariables();
  setRows(d.p, {nullptr, nullptr, "String n = \"a\";"});
  d.rules.parseDeclarations(&d.p);
  EXPECT_FALSE(actions.run(&d.p));
  EXPECT_EQ(d.values(), "n=a ");
  d.p.resetVariables();
  setRows(d.p, {nullptr, nullptr, "Number n = 5;"});
  d.rules.parseDeclarations(&d.p);
  ASSERT_TRUE(actions.run(&d.p));
  EXPECT_EQ(d.values(), "n=6.000000 ");
}

int ignoreChange(Cback&) { return 0; }

// A listener may change anything between two statements: the interpreter runs the text then.
TEST(PreparedCount, IsLeftToTheInterpreterWhileAListenerHearsTheVariables) {
  Count c;
  Declared& d = c.d;
  PreparedActions& actions = c.actions;
  d.p.addCallback(VariableChanged, ignoreChange, nullptr);
  EXPECT_FALSE(actions.run(&d.p));
  EXPECT_EQ(d.values(), "n=1 ");
  d.p.removeCallback(VariableChanged, ignoreChange, nullptr);
  EXPECT_TRUE(actions.run(&d.p));
  EXPECT_EQ(d.values(), "n=2.000000 ");
}

// A value known from the last run is used only while the variable still holds its text: one
// written in between, of the same length or not, is read again.
TEST(PreparedCount, ReadsAValueWrittenBetweenRunsAgain) {
  Count c;
  Declared& d = c.d;
  PreparedActions& actions = c.actions;
  ASSERT_TRUE(actions.run(&d.p));
  EXPECT_EQ(d.values(), "n=2.000000 ");
  for (const auto& written : {std::make_pair("7.000000", "n=8.000000 "), std::make_pair("0.5", "n=1.500000 "),
                              std::make_pair("1.500000", "n=2.500000 ")}) {
    d.p.setVariable(String("n"), String(written.first));
    ASSERT_TRUE(actions.run(&d.p));
    EXPECT_EQ(d.values(), written.second) << written.first;
  }
}

}  // namespace
