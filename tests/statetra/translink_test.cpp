// Transition links: the parameter pages, trailing white space, comment lines and stored forms.
#include <gtest/gtest.h>

#include "statetra_support.h"

using namespace sttest;

namespace {

// Goes through the parameter pages as a dialog would: page 0 fills both lists, the two value
// Strings are overwritten in place, checkParameters commits them, and page 1 answers 0 because
// there is no further page. A failed ASSERT here leaves only this helper, so the calling test goes
// on.
void edit(TransitionLink& link, const char* rule, const char* actions) {
  OrderedCltn labels(16), values(16);
  ASSERT_EQ(link.pageParameters(0, labels, values), 1);
  *static_cast<String*>(values.atIndex(0)) = rule;
  *static_cast<String*>(values.atIndex(1)) = actions;
  // Starts non-empty so that the check below proves an accepted page clears the message.
  String message("stale");
  int next = 0;
  link.checkParameters(message, labels, values, next);
  EXPECT_STREQ(message.chars(), "");
  EXPECT_EQ(next, 1);
  labels.deleteContents();
  values.deleteContents();
  EXPECT_EQ(link.pageParameters(1, labels, values), 0);
}

TEST(TransitionLinks, RowsCommitAndTrailingWhiteSpace) {
  TransitionLink link;
  OrderedCltn labels(16), values(16);
  link.pageParameters(0, labels, values);
  EXPECT_STREQ(static_cast<String*>(labels.atIndex(0))->chars(), "Firing Rule");
  EXPECT_STREQ(static_cast<String*>(labels.atIndex(1))->chars(), "Actions");
  labels.deleteContents();
  values.deleteContents();
  // Only the end is trimmed: the rule loses " \n\t" but keeps its two leading spaces, and the
  // actions lose just their newline.
  edit(link, "  e & n < 3 \n\t", " n += 1;\n");
  EXPECT_STREQ(link.firingRule().chars(), "  e & n < 3") << "leading white space is the language's";
  EXPECT_STREQ(link.actions().chars(), " n += 1;");
  EXPECT_EQ(link.canUseAsLabel(), 1);
  EXPECT_STREQ(link.kindDescription(), "Transition Link");
  StateTransLink plain;
  EXPECT_EQ(plain.pageParameters(0, labels, values), 0);
  EXPECT_STREQ(plain.kindDescription(), "State Transition Link");
}

TEST(TransitionLinks, CommentLines) {
  struct Case {
    const char* rule;
    const char* actions;
    std::vector<std::string> lines;
  };
  // An empty link still gives one empty line. The newline ending "b = 2;" adds no line, as the
  // commit in edit has trimmed it. In the last case the empty rule and the leading newline
  // together give one empty line, so there are four lines, not five.
  const Case cases[] = {
      {"", "", {""}},
      {"go", "a = 1;\nb = 2;\n", {"go", "a = 1;", "b = 2;"}},
      {"", "\na;\n\nb;", {"", "a;", "", "b;"}},
  };
  for (const Case& c : cases) {
    TransitionLink link;
    edit(link, c.rule, c.actions);
    link.buildComment();
    EXPECT_EQ(textsOf(link.commentIcon()), c.lines);
    Iterator it(link.commentIcon()->icons());
    while (Object* ob = it.next()) EXPECT_TRUE(ob->isMemberOf(class_DrawImageString));
    IconNode::deleteMembers(link.commentIcon());
  }
}

TEST(TransitionLinks, StoredForms) {
  Diagram d;
  StateIcon* a = d.add<StateIcon>(0, 0);
  StateIcon* b = d.add<StateIcon>(10, 0);
  TransitionLink* link = d.link(a, b, FloatPoint(4, 0.5), FloatPoint(10, 0.5));
  edit(*link, "e", "raise(go, 2);");
  std::string stored = storedText(*link);
  // A file whose texts end in white space gives texts without it.
  const size_t at = stored.find("raise(go, 2);");
  ASSERT_NE(at, std::string::npos);
  // 13 is the length of "raise(go, 2);", so the escapes land just behind it, inside the stored
  // text. The doubled backslashes put a backslash and a letter in the stream, which the reader
  // turns into white space and then drops.
  stored.insert(at + 13, " \\t\\n");
  std::istringstream in(stored);
  std::unique_ptr<Object> back(readText(in, "TransitionLink"));
  TransitionLink* read = static_cast<TransitionLink*>(back.get());
  EXPECT_STREQ(read->firingRule().chars(), "e");
  EXPECT_STREQ(read->actions().chars(), "raise(go, 2);");
  EXPECT_EQ(read->points()->size(), link->points()->size());
  std::unique_ptr<TransitionLink> binary = readBackBinary<TransitionLink>(*link);
  // The binary form brings back the points but not the rule, which was "e".
  EXPECT_STREQ(binary->firingRule().chars(), "");
  EXPECT_EQ(binary->points()->size(), link->points()->size());
  // Released first, so that the unique_ptr does not delete the object as well.
  binary.release()->destroyDeep();
  back.release()->destroyDeep();
}

}  // namespace
