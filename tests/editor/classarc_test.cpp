// Labelled links and their parameter window: the name and label lines a user types become the
// link's texts, drawn 1.05 apart, and the texts survive the stored text form.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/classarc.h"
#include "editor/linkparm.h"
#include "editor/semantic.h"
#include "editor_support.h"
#include "fake_host.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/text.h"
#include "kelvarin/togglebt.h"
#include "zun/object.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

using namespace editortest;

namespace {

// Reads the link's texts in stored order as copies, so a result stays usable after the link
// changes or clears its own Strings. The static cast holds only while each member of strings() is
// a String.
std::vector<std::string> texts(const ClassArc& link) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < link.strings().size(); ++i)
    out.push_back(static_cast<String*>(link.strings().atIndex(static_cast<int>(i)))->chars());
  return out;
}

// The comment group's lines as "text@baseline".
std::vector<std::string> commentLines(IconNode& link) {
  std::vector<std::string> out;
  const OrderedCltn& lines = link.commentIcon()->icons();
  for (unsigned i = 0; i < lines.size(); ++i) {
    const DrawString& s = *QOR_CAST(DrawString, lines.atIndex(static_cast<int>(i)));
    char at[32];
    // Baseline is the top plus the height, rounded to two decimals so that computed positions
    // compare as plain text: the third line, at 2 * 1.05, becomes "@2.10".
    std::snprintf(at, sizeof at, "@%.2f", s.y() + s.height());
    out.push_back(std::string(s.text().chars()) + at);
  }
  return out;
}

// A link kind with a heading of its own.
struct FlowArc : ClassArc {
  QOR_CLASS_MEMBERS(FlowArc)
 public:
  // Fills the caller's String and returns that same one. The title shows up both in the parameter
  // label "Labels of Flow link" and as the first drawn line, but not among the link's texts.
  String& linkTitle(String& out) override {
    out = "Flow";
    return out;
  }
};

QOR_DEFINE_CLASS(FlowArc, ClassArc, 1, QOR_NO_READERS, nullptr)

class GenericLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a window opens: pressing OK is expected to leave an entry in the host's
    // edited list.
    rules_.setEditor(&host_);
    link_.setX(4);
    link_.setY(4);
  }
  // Opens the link's window through the rules object, as "Modify..." does.
  LinkParamEdt* open(ClassArc& link) {
    // Passes the link's runtime class, so a FlowArc is looked up as a FlowArc although the
    // parameter is a ClassArc.
    ParamEditor* editor = rules_.paramEditorFor(&link, link.isA(), String("Modify Parameters of Generic Link"));
    editor->show();
    return QOR_CAST(LinkParamEdt, editor);
  }

  // Order matters: each reference binds to the owner declared just above it, and destruction runs
  // backwards, so the link goes first, then the rules, and last the host they point to.
  std::unique_ptr<FakeHost> ownHost_{new FakeHost()};
  FakeHost& host_ = *ownHost_;
  std::unique_ptr<Semantic> ownRules_{new Semantic()};
  Semantic& rules_ = *ownRules_;
  std::unique_ptr<ClassArc> ownLink_{new ClassArc()};
  ClassArc& link_ = *ownLink_;
};

}  // namespace

TEST_F(GenericLinks, TypedLinesBecomeTheLinksTextsWithoutBlankLines) {
  LinkParamEdt* window = open(link_);
  EXPECT_STREQ("generic", window->dialog()->getValue(0).chars()) << "a new link is named generic";
  EXPECT_STREQ("", window->labelsText()->getText().chars());
  ASSERT_NE(nullptr, window->labelToggle());
  EXPECT_TRUE(window->labelToggle()->isSet());

  // Covers each kind of blank: surrounding spaces and a trailing tab are trimmed, while the empty
  // and tab-only lines vanish, leaving "first line" and "second" after the name.
  window->labelsText()->setText(String("  first line \n\n\t\n second\t\n\n"), 1, 500);
  window->okPressed();
  ASSERT_EQ(1u, host_.edited.size());
  EXPECT_EQ(1, host_.edited[0].mode) << "the check box makes the entry the label";
  EXPECT_EQ((std::vector<std::string>{"generic", "first line", "second"}), texts(link_));
  link_.buildComment();
  // The drawn lines carry a leading space that the stored texts lack.
  EXPECT_EQ((std::vector<std::string>{" generic @0.00", " first line @1.05", " second @2.10"}), commentLines(link_));

  // The same window comes back for the link: clearing the name makes the first line the name,
  // fewer lines drop the rest.
  window = open(link_);
  // The name is left out here because it has its own row; each remaining text ends in a newline.
  EXPECT_STREQ("first line\nsecond\n", window->labelsText()->getText().chars());
  window->dialog()->setValue(0, String(""));
  window->labelsText()->setText(String("only\n"), 1, 500);
  window->labelToggle()->setState(0);
  window->okPressed();
  // Index 1 is this second OK; the cleared check box gives mode 0 where the first entry had 1.
  EXPECT_EQ(0, host_.edited[1].mode);
  EXPECT_EQ((std::vector<std::string>{"only"}), texts(link_));
  window = open(link_);
  EXPECT_STREQ("only", window->dialog()->getValue(0).chars());
  window->cancelPressed();
  EXPECT_EQ((std::vector<std::string>{"only"}), texts(link_));
}

TEST_F(GenericLinks, ADerivedKindHasNoNameRowAndDrawsItsTitleFirst) {
  FlowArc flow;
  flow.setX(2);
  OrderedCltn labels, values;
  flow.getParameters(labels, values);
  EXPECT_STREQ("Labels of Flow link", static_cast<String*>(labels.first())->chars());
  labels.deleteContents();
  LinkParamEdt* window = open(flow);
  EXPECT_EQ(0u, window->dialog()->getValWidgets().size()) << "no Name row";
  // The last line has no newline and must still count as a label.
  window->labelsText()->setText(String("a\nb"), 1, 500);
  window->okPressed();
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), texts(flow));
  flow.buildComment();
  // The title takes baseline 0, which pushes the first label down to 1.05.
  EXPECT_EQ((std::vector<std::string>{" Flow @0.00", " a @1.05", " b @2.10"}), commentLines(flow));
  std::unique_ptr<LinkParamEdt> stray;
  EXPECT_TRUE(mentions(raisedBy([&] {
                         IconNode node;
                         OrderedCltn l, v;
                         stray.reset(new LinkParamEdt(host_.form(), &node, l, v, String("t")));
                       }),
                       "ic->isKindOf(class_ClassArc)"));
  // With no labels left, even index 0 is out of range, since 0 < 0 fails.
  flow.clearLabels();
  EXPECT_TRUE(mentions(raisedBy([&] { flow.label(0); }), "i < strings.size()"));
}

TEST_F(GenericLinks, TheTextsSurviveTheTextFormButNotTheBinaryOne) {
  link_.addLabel(String("name"));
  // The empty label must be missing from both the text read back and the copy below.
  link_.addLabel(String(""));
  link_.addLabel(String("line two"));
  String kind;
  EXPECT_STREQ("Generic Link", link_.kindName(kind).chars());
  std::ostringstream out;
  link_.storeText(out);
  std::istringstream in(out.str());
  std::unique_ptr<ClassArc> back(static_cast<ClassArc*>(readText(in, "ClassArc")));
  EXPECT_EQ((std::vector<std::string>{"name", "line two"}), texts(*back));

  std::unique_ptr<ClassArc> copy(static_cast<ClassArc*>(link_.deepCopy()));
  // Clearing the original first is what makes the next check meaningful: a copy sharing the
  // Strings would lose them here.
  link_.clearLabels();
  EXPECT_EQ((std::vector<std::string>{"name", "line two"}), texts(*copy)) << "a copy owns its texts";
  // Deleting a copy unregisters only its own parts: one too many would leave live objects of the
  // same page looking deleted.
  const size_t live = liveObjectPages.markers();
  delete copy->deepCopy();
  EXPECT_EQ(live, liveObjectPages.markers());

  // A stored link whose texts are not its own Strings is refused.
  std::string shared = out.str();
  // Searches from the end, so the cut falls at the last list in the stored text and everything
  // before it stays as written.
  const size_t strings = shared.rfind(":OrderedCltn");
  ASSERT_NE(std::string::npos, strings) << shared;
  std::istringstream badIn(shared.substr(0, strings) + "@0 }");
  // The delete frees the link should the read succeed, so a failing check does not leak.
  EXPECT_TRUE(raisedBy([&] { delete readText(badIn, "ClassArc"); }).thrown);
}

TEST(LabelledLinkDrawing, HasALargerArrowHeadThanAPlainLink) {
  struct Case {
    IconArc* link;
    double halfWidth, length;
  };
  ClassArc labelled;
  IconArc plain;
  for (const Case& c : {Case{&labelled, 0.2, 0.4}, Case{&plain, 0.15, 0.3}}) {
    OrderedCltn points;
    points.add(new FloatPoint(1, 1));
    // The link runs level from (1,1) to (5,1), so its head sits at x = 5 and both barbs point back
    // with a negative dx.
    points.add(new FloatPoint(5, 1));
    c.link->setPoints(points);
    c.link->buildGraphic();
    std::vector<std::string> barbs;
    const OrderedCltn& members = c.link->compositeIcon()->icons();
    for (unsigned i = 0; i < members.size(); ++i) {
      Object* m = members.atIndex(static_cast<int>(i));
      // Keeps just the lines starting at the head. The exact class test has to come first, as the
      // cast to DrawLine relies on it.
      if (!m->isMemberOf(class_DrawLine) || static_cast<DrawLine*>(m)->x() != 5) continue;
      const DrawLine& l = *static_cast<DrawLine*>(m);
      char text[48];
      std::snprintf(text, sizeof text, "%+.2f,%+.2f", l.dx(), l.dy());
      barbs.push_back(text);
    }
    char expected[2][48];
    // For the labelled link this gives "-0.40,-0.20" and then "-0.40,+0.20"; the comparison also
    // fixes the order in which the barbs are added.
    std::snprintf(expected[0], sizeof expected[0], "%+.2f,%+.2f", -c.length, -c.halfWidth);
    std::snprintf(expected[1], sizeof expected[1], "%+.2f,%+.2f", -c.length, c.halfWidth);
    EXPECT_EQ((std::vector<std::string>{expected[0], expected[1]}), barbs) << c.link->className();
    c.link->clearIcon();
  }
}
