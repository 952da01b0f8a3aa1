// Sections: levels and their headings in each format, weak and forced sections, sorted
// insertion, lookup, numbering, moving copies and the collection of index markers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "docgen/forcesec.h"
#include "docgen/idxmarkr.h"
#include "docgen/textlist.h"
#include "docgen/weaksect.h"
#include "docgen_support.h"
#include "zun/error.h"
#include "zun/orderedc.h"

namespace {

// Builds small section trees, writes them in one format and compares the whole text, or reads
// levels, names, parents and order straight from the nodes. The four wrappers here collect a
// node's output in a string, so an expectation is a single comparison. Calls that must be refused
// run inside raisedBy, and the test then looks at the error code or at the asserted condition in
// the message. The plain text wrapper passes "?" as the indent, which shows where a node uses the
// indent it is given: the weak sections do, the forced ones here do not.
std::string ascii(const StructuredText& n) { return written([&](Ostream& o) { n.printASCII(o, String("?")); }); }
std::string html(const StructuredText& n) { return written([&](Ostream& o) { n.printHTML(o); }); }
std::string latex(const StructuredText& n) { return written([&](Ostream& o) { n.printLatex(o); }); }
std::string rtf(const StructuredText& n) { return written([&](Ostream& o) { n.printRTF(o, 0); }); }

std::string names(const OrderedCltn& sections) {
  std::string all;
  for (unsigned i = 0; i < sections.size(); ++i)
    all += static_cast<Section*>(sections.atIndex(static_cast<int>(i)))->name().chars();
  return all;
}

// Requires a raise as well as the text, so a call that simply went through fails the check.
bool mentions(const Raised& r, const char* text) { return r.thrown && r.message.find(text) != std::string::npos; }

TEST(Section, RtfHeadingPerLevel) {
  const char* const field = "{\\field{\\*\\fldinst { AUTONUMLGL \\\\e }}{\\fldrslt \\hich\\af1\\dbch\\af0\\loch\\f1 ";
  const std::string level0 = std::string("\\pard\\plain \\s1\\sb240\\sa360\\keepn\\outlinelevel0 \\b\\f1\\fs28\\kerning28 ") +
                             field + "\\'31}}{ ";
  const std::string level1 =
      std::string("\\pard\\plain \\s2\\sb240\\sa60\\keepn\\outlinelevel1 \\b\\i\\f1 ") + field + "\\'31\\'2e\\'31}}{ ";
  const std::string level23 =
      "\\pard\\plain \\s3\\sb240\\sa60\\keepn\\outlinelevel2 \\f1 {\\field{\\*\\fldinst {\\b  AUTONUMLGL \\\\e }}"
      "{\\fldrslt \\hich\\af1\\dbch\\af0\\loch\\f1 \\'31\\'2e\\'32\\'2e\\'31}}{\\b  ";
  // Indexed by the level itself. Levels 2 and 3 share one heading, level 4 keeps their style but
  // has no number field, level 5 is just bold, and level 6 is a bare group.
  const std::string expected[] = {level0,
                                  level1,
                                  level23,
                                  level23,
                                  "\\pard\\plain \\s3\\sb240\\sa60\\keepn\\outlinelevel2 \\f1 {\\b ",
                                  "\\pard\\plain \\b\\fs20 {",
                                  "{"};
  for (int level = 0; level <= 6; ++level) {
    ForcedSection s(String("T"), 0, level);
    EXPECT_EQ(rtf(s), expected[level] + "T\\par}\n\n") << level;
  }
  EXPECT_TRUE(mentions(raisedBy([] { rtf(ForcedSection(String("T"), 0, 7)); }), "sectionLevel <= 6"));
  EXPECT_TRUE(mentions(raisedBy([] { rtf(ForcedSection(String("T"), 0, -1)); }), "sectionLevel >= 0"));
}

TEST(Section, LatexHasNoSectioningBelowLevelFour) {
  // LaTeX starts at level 1, so a level reads entry level - 1: level 4 takes entry 3,
  // \subsubsection. From entry 4 on the title stands as plain text, and level 7, which RTF
  // refuses, is still written.
  const char* const expected[] = {
      "\\cleardoublepage\n\\setcounter{page}{1}\n\\chapter{T}\n", "\\section{T}\n", "\\subsection{T}\n",
      "\\subsubsection{T}\n", "T", "T", "T"};
  for (int level = 1; level <= 7; ++level) {
    ForcedSection s(String("T"), 0, level);
    EXPECT_EQ(latex(s), std::string(expected[level - 1]) + "\n\n") << level;
  }
  EXPECT_TRUE(mentions(raisedBy([] { latex(ForcedSection(String("T"), 0, 0)); }), "sectionLevel >= 1"));
}

TEST(Section, PlainTextIndentsByLevelAndOtherFormatsStopAtSix) {
  struct Case {
    int level;
    const char* expected;
  };
  // Titles stay at the margin for levels 1 and 2 and move in from level 3, with the body a step
  // deeper than its title. So the body of level 3 and the title of level 4 both start with one
  // tab.
  const Case cases[] = {
      {1, "T\n\n  b\n\n"},
      {2, "T\n\n  b\n\n"},
      {3, "  T\n\n\tb\n\n"},
      {4, "\tT\n\n\t\tb\n\n"},
      {6, "\t\t\tT\n\n\t\t\t\tb\n\n"},
  };
  for (const Case& c : cases) {
    ForcedSection s(String("T"), 0, c.level);
    s.newTextParagraph()->addPlainText(String("b"), 0);
    EXPECT_EQ(ascii(s), c.expected) << c.level;
  }
  ForcedSection s(String("T"), 0, 3);
  EXPECT_EQ(html(s), "\n<H3>T</H3>\n\n");
  // Both formats refuse 0, which RTF accepts, and 7, which LaTeX accepts.
  for (int level : {0, 7}) {
    const char* const failure = level == 0 ? "sectionLevel >= 1" : "sectionLevel <= 6";
    EXPECT_TRUE(mentions(raisedBy([&] { ascii(ForcedSection(String("T"), 0, level)); }), failure)) << level;
    EXPECT_TRUE(mentions(raisedBy([&] { html(ForcedSection(String("T"), 0, level)); }), failure)) << level;
  }
}

TEST(Section, LevelsClimbTheTreeAndWeakSectionsKeepTheirParents) {
  Section root(String("R"), 0);
  Section* one = root.addSection(new Section(String("A"), String("a-link"), 0));
  Section* two = one->addSection(new Section(String("B"), 0));
  WeakSection* weak = static_cast<WeakSection*>(two->addSection(new WeakSection(String("W"), 0)));
  Section* below = weak->addSection();
  PlainText* text = weak->newTextParagraph()->addPlainText(String("x"), 0);
  // A root without a parent counts as level 1 and an ordinary section adds one, giving 3 for B.
  // The weak section adds nothing and stays at 3, so the section below it is at 4.
  EXPECT_EQ(root.sectionLevel(), 1);
  EXPECT_EQ(two->sectionLevel(), 3);
  EXPECT_EQ(weak->sectionLevel(), 3);
  EXPECT_EQ(below->sectionLevel(), 4);
  EXPECT_EQ(text->sectionLevel(), 3);
  EXPECT_EQ(std::string(text->name().chars()), "W");
  EXPECT_EQ(std::string(text->nameAtLevel(2).chars()), "a-link");
  EXPECT_EQ(std::string(text->linkAtLevel(2).chars()), "a-link");
  EXPECT_EQ(std::string(text->linkAtLevel(1).chars()), "");
  // Level 5 is deeper than the text's own level 3, so no ancestor matches and the climb runs out
  // of parents.
  EXPECT_TRUE(mentions(raisedBy([&] { text->nameAtLevel(5); }), "parent != 0"));
  // One zero-based position for each step below the root: A, B, W and the unnamed section are all
  // first among their siblings, and the weak section counts too. C, second under A, gets .0.1.
  EXPECT_EQ(std::string(below->sectionNumber().chars()), ".0.0.0.0");
  Section* second = one->addSection(new Section(String("C"), 0));
  EXPECT_EQ(std::string(second->sectionNumber().chars()), ".0.1");
  EXPECT_TRUE(mentions(raisedBy([&] { root.document(); }), "parent != 0"));
}

TEST(WeakSection, WritesARunInHeadingOnlyWhenItsTitleHasText) {
  struct Case {
    const char* title;
    Outputs expected;
  };
  // The children follow the heading as a section writes them, at the indent handed in.
  const Case cases[] = {
      {"W",
       {"?W\n\n?b\n\n", "<P><B>W</B>\n<P>\nb\n", "\\null\\par\\noindent {\\bf W}\n\nb\n\n\n\n",
        "\\pard\\plain \\b\\fs20 {W\\par}\n\\pard\\plain \\qj\\fs20 {b\\par}\n"}},
      {"", {"?b\n\n", "<P>\nb\n", "b\n\n\n\n", "\\pard\\plain \\qj\\fs20 {b\\par}\n"}},
  };
  for (const Case& c : cases) {
    // A weak section takes its level from its parent, so it has to be added before it is written;
    // the one without a parent at the end raises.
    Section parent(String("P"), 0);
    WeakSection* weak = new WeakSection(String(c.title), 0);
    parent.addSection(weak);
    weak->newTextParagraph()->addPlainText(String("b"), 0);
    EXPECT_EQ(ascii(*weak), c.expected.ascii) << c.title;
    EXPECT_EQ(html(*weak), c.expected.html) << c.title;
    EXPECT_EQ(latex(*weak), c.expected.latex) << c.title;
    EXPECT_EQ(rtf(*weak), c.expected.rtf) << c.title;
  }
  WeakSection alone(String("W"), 0);
  EXPECT_TRUE(mentions(raisedBy([&] { html(alone); }), "parent != 0"));
}

TEST(Section, SortedInsertionScansFromTheEnd) {
  Section s(String("S"), 0);
  EXPECT_EQ(s.addSectionSorted(new Section(String("B"), 0)), 0);
  EXPECT_EQ(s.addSectionSorted(new Section(String("D"), 0)), 0);
  EXPECT_EQ(s.addSectionSorted(new Section(String("C"), 0)), 0);
  EXPECT_EQ(s.addSectionSorted(new Section(String("E"), 0)), 0);
  EXPECT_EQ(s.addSectionSorted(new Section(String("A"), 0)), 0);
  Section* firstC = s.findSection(String("C"));
  Section* secondC = new Section(String("C"), 0);
  // The result tells whether the name was already there: 0 for a new one, 1 for a repeated one,
  // which is inserted all the same. It lands behind the older C, where the scan from the end
  // stops.
  EXPECT_EQ(s.addSectionSorted(secondC), 1);
  EXPECT_EQ(names(s.subsections()), "ABCCDE");
  EXPECT_EQ(s.subsections().atIndex(2), firstC);
  EXPECT_EQ(s.subsections().atIndex(3), secondC);
  EXPECT_EQ(secondC->parent(), &s);
  EXPECT_TRUE(mentions(raisedBy([&] { s.addSectionSorted(nullptr); }), "section != 0"));

  // Out of order, the scan from the end decides: C goes after B, not before D.
  Section unsorted(String("U"), 0);
  unsorted.addSection(new Section(String("D"), 0));
  unsorted.addSection(new Section(String("B"), 0));
  EXPECT_EQ(unsorted.addSectionSorted(new Section(String("C"), 0)), 0);
  EXPECT_EQ(names(unsorted.subsections()), "DBC");
}

TEST(Section, BuildingAndLookup) {
  Section s(String("S"), 0);
  Section* x = s.findOrAddSection(String("X"), 0);
  EXPECT_EQ(s.findOrAddSection(String("X"), 2), x);
  EXPECT_EQ(s.subsections().size(), 1u);
  x->addSection(new Section(String("Y"), 0));
  // Two names form a path, Y inside X. A single name is looked up among the direct children, so Y
  // alone is not found.
  EXPECT_EQ(std::string(s.findSection(String("X"), String("Y"))->name().chars()), "Y");
  EXPECT_EQ(s.findSection(String("Y")), nullptr);
  s.addSectionFirst(new Section(String("F"), 0));
  // An index past the end appends, while index 1 inserts before the section now standing there: F
  // X becomes F X L, then F M X L.
  s.insertSection(99, new Section(String("L"), 0));
  s.insertSection(1, new Section(String("M"), 0));
  EXPECT_EQ(names(s.subsections()), "FMXL");
  std::unique_ptr<Section> removed(s.removeSection(1));
  EXPECT_EQ(removed->parent(), nullptr);
  Section* refused = new Section(String("N"), 0);
  // A negative index raises before the section is adopted, so it still belongs to the caller, who
  // has to delete it.
  EXPECT_EQ(raisedBy([&] { s.insertSection(-1, refused); }).code, INDEXRANGE);
  EXPECT_EQ(refused->parent(), nullptr);
  delete refused;

  EXPECT_TRUE(s.isEqual(String("S")));
  EXPECT_TRUE(s.isEqual(Section(String("other title"), String("S"), 0)));
  EXPECT_EQ(raisedBy([&] { s.compare(String("S")); }).code, ASSERTFLD);
  // Inline content goes to the last paragraph, which must exist.
  EXPECT_EQ(raisedBy([&] { s.addPlainText(String("x"), 0); }).code, CLTNEMPTY);
  s.newTextList()->newItem();
  s.newTextParagraph();
  EXPECT_EQ(s.addPlainText(String("x"), 0)->parent(), s.lastParagraph());
  OrderedCltn taken = s.removeParagraphs();
  EXPECT_EQ(s.paragraphs().size(), 0u);
  EXPECT_EQ(static_cast<Paragraph*>(taken.first())->parent(), nullptr);
  s.setParagraphs(taken);
  EXPECT_EQ(s.paragraphs().size(), 2u);
}

TEST(Section, CopyMovesTitleParagraphsAndSubsections) {
  Section source(String("Title"), String("name"), 0);
  // The pointers are taken before the copy, so the checks below prove that the same nodes moved
  // and were not duplicated.
  PlainText* titleText = static_cast<PlainText*>(source.title().elements().first());
  TextParagraph* para = source.newTextParagraph();
  Section* sub = source.addSection(new Section(String("Sub"), 0));
  Section copy(source);
  EXPECT_EQ(source.paragraphs().size(), 0u);
  EXPECT_EQ(source.subsections().size(), 0u);
  EXPECT_EQ(source.title().elements().size(), 0u);
  EXPECT_EQ(std::string(source.name().chars()), "name");
  EXPECT_EQ(para->parent(), &copy);
  EXPECT_EQ(sub->parent(), &copy);
  EXPECT_EQ(titleText->parent(), &copy.title());
  EXPECT_EQ(copy.title().parent(), &copy);
  EXPECT_EQ(std::string(copy.link().chars()), "name");

  // The move works again into another class of section. With no level given it stands at 0, and
  // the level of Sub follows its new parent: 0 + 1 = 1.
  ForcedSection forced(copy);
  EXPECT_EQ(forced.sectionLevel(), 0);
  EXPECT_EQ(sub->parent(), &forced);
  EXPECT_EQ(sub->sectionLevel(), 1);
}

TEST(Section, IndexMarkersComeTitleFirstThenParagraphsThenSubsections) {
  Section s(String(""), 0);
  // The markers go in as d, b, c, a, so "abcd" can only come from the order of the walk and not
  // from the order of insertion.
  Section* sub = s.addSection(new Section(String("Sub"), 0));
  sub->title().add(new IndexMarker(String("classes"), String("d"), 0));
  s.newTextParagraph()->add(new IndexMarker(String("classes"), String("b"), 0));
  TextList* list = s.newTextList();
  list->newItem();
  list->newTextParagraph()->add(new IndexMarker(String("classes"), String("c"), 0));
  s.setTitle(new IndexMarker(String("classes"), String("a"), 0), String("named"));
  EXPECT_EQ(std::string(s.name().chars()), "named");
  OrderedCltn markers;
  s.getIndexMarkers(markers);
  std::string order;
  for (unsigned i = 0; i < markers.size(); ++i)
    order += static_cast<IndexMarker*>(markers.atIndex(static_cast<int>(i)))->indexText().chars();
  EXPECT_EQ(order, "abcd");
}

TEST(Section, OutlineListsCopiesOfTheTitlesDepthFirst) {
  Section s(String("S"), 0);
  Section* a = s.addSection(new Section(String("A"), 0));
  a->addSection(new Section(String("A1"), 0));
  s.addSection(new Section(String("B"), 0));
  Section* outline = s.addOutlineSection(String("Outline"));
  EXPECT_EQ(s.subsections().last(), outline);
  std::string titles;
  for (unsigned i = 0; i < outline->paragraphs().size(); ++i) {
    TextParagraph* p = static_cast<TextParagraph*>(outline->paragraphs().atIndex(static_cast<int>(i)));
    titles += std::string(p->text().chars()) + ";";
    EXPECT_NE(p->elements().first(), nullptr);
  }
  EXPECT_EQ(titles, "A;A1;B;");
  // An element has a single parent, so the outline needs elements of its own and must leave those
  // of the title in place.
  EXPECT_NE(static_cast<TextParagraph*>(outline->paragraphs().first())->elements().first(),
            a->title().elements().first());
}

// A section that stands in an RTF section of its own, as contents and subdocuments do.
class OwnRtfSection : public Section {
 public:
  OwnRtfSection() : Section(String("own"), 0) {}

 protected:
  int ownsRtfSection() const override { return 1; }
};

TEST(Section, RtfBreaksTheSectionAfterOneThatOwnsItsOwn) {
  struct Case {
    std::vector<bool> own;
    size_t breaks;
  };
  // A break falls where an owning section is followed by one that is not. In the last case the
  // first owner is followed by another owner and gets none, while the second and third are each
  // followed by a plain section, giving 2. In the middle case nothing follows the owner.
  const Case cases[] = {{{true, false, false}, 1}, {{false, true}, 0}, {{true, true, false, true, false}, 2}};
  for (const Case& c : cases) {
    ForcedSection root(String(""), 0, 0);
    for (bool own : c.own) root.addSection(own ? new OwnRtfSection : new Section(String("plain"), 0));
    const std::string out = rtf(root);
    size_t breaks = 0;
    // The trailing blank keeps longer control words such as \sectd out of the count.
    for (size_t at = out.find("\\sect "); at != std::string::npos; at = out.find("\\sect ", at + 1)) ++breaks;
    EXPECT_EQ(breaks, c.breaks) << out;
  }
}

}  // namespace
