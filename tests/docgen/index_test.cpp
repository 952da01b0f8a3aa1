// Index sections built from the document's markers, the RTF contents fields and subdocuments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docgen/contents.h"
#include "docgen/subdoc.h"
#include "docgen_support.h"
#include "sample_document.h"
#include "zun/dictionary.h"
#include "zun/lookupkey.h"
#include "zun/sortedcl.h"

namespace {

// Checks how an index gathers its markers and what indexes, contents fields and subdocuments
// print. The tests add markers to the paragraphs of a small document, let makeIndex collect them,
// and print the result, which groups equal texts by chapter or, for "classes", lists the markers
// singly. The short helpers print one node in one format, with no indent in plain text and not
// inlined in RTF. Expected failures go through raisedBy and are recognised by the failed condition
// quoted in the message.
std::string html(const StructuredText& n) { return written([&](Ostream& o) { n.printHTML(o); }); }
std::string latex(const StructuredText& n) { return written([&](Ostream& o) { n.printLatex(o); }); }
std::string rtf(const StructuredText& n) { return written([&](Ostream& o) { n.printRTF(o, 0); }); }
std::string ascii(const StructuredText& n) { return written([&](Ostream& o) { n.printASCII(o, String("")); }); }
std::string str(const String& s) { return s.chars(); }

// Asks for a raised error as well as the text, so a call that returns normally cannot pass.
bool mentions(const Raised& r, const char* text) { return r.thrown && r.message.find(text) != std::string::npos; }

// Stops inside the group that holds the title, so each expected text goes on with the title and
// its closing "\par}".
const char kLevel1RtfHeading[] =
    "\\pard\\plain \\s2\\sb240\\sa60\\keepn\\outlinelevel1 \\b\\i\\f1 {\\field{\\*\\fldinst { AUTONUMLGL \\\\e }}"
    "{\\fldrslt \\hich\\af1\\dbch\\af0\\loch\\f1 \\'31\\'2e\\'31}}{ ";
// The page is cleared before the counter is reset, otherwise the page still being filled would get
// the number 1. The text stops at the open brace, where the title follows.
const char kLatexChapter[] = "\\cleardoublepage\n\\setcounter{page}{1}\n\\chapter{";

// The groups as "text: chapter chapter; ...".
std::string groupsOf(const Index& index) {
  // Each group is an Assoc with the marker text as its String key and a sorted collection of
  // markers as its value. The casts below are unchecked, so they must change together with what
  // groupMarkers builds.
  SortedCltn groups;
  index.groupMarkers(groups);
  std::string all;
  for (unsigned g = 0; g < groups.size(); ++g) {
    const Assoc* group = static_cast<const Assoc*>(groups.atIndex(static_cast<int>(g)));
    all += str(*static_cast<String*>(group->key())) + ":";
    const SortedCltn& markers = *static_cast<SortedCltn*>(group->value());
    for (unsigned k = 0; k < markers.size(); ++k)
      all += " " + str(static_cast<IndexMarker*>(markers.atIndex(static_cast<int>(k)))->nameAtLevel(1));
    all += "; ";
  }
  // The groups are released only after their texts have been copied into the result. The markers
  // themselves outlive this: the first test prints the same index afterwards.
  Index::releaseGroups(groups);
  return all;
}

TEST(Index, GroupsKeepOneMarkerPerChapterInTheOrderOfTheirTexts) {
  SampleDocument d;
  // Four markers make only three pairs of text and chapter: "open" in alpha, "open" in beta and
  // "zeta_z" in alpha. The fourth repeats one of these pairs, so grouping drops it.
  EXPECT_EQ(d.index->markers().size(), 4u);
  EXPECT_EQ(groupsOf(*d.index), "open: alpha beta; zeta_z: alpha; ");

  // The grouped list in each format; the markers of the same chapter stand once.
  EXPECT_EQ(html(*d.index),
            "\n<H1>Identifiers</H1>\n<UL>\n<LI>open, <A HREF=\"alpha\">alpha</A>, <A HREF=\"beta\">beta</A>\n"
            "<LI>zeta_z, <A HREF=\"alpha\">alpha</A>\n</UL>\n");
  EXPECT_EQ(latex(*d.index), std::string(kLatexChapter) +
                                 "Identifiers}\n\n\n\\begin{itemize}\n\\item{open, alpha, beta}\n"
                                 "\\item{zeta\\_z, alpha}\n\\end{itemize}\n\n");
  EXPECT_EQ(rtf(*d.index), std::string(kLevel1RtfHeading) +
                               "Identifiers\\par}\n\n\\pard\\plain \\qj\\li576\\fs20 {open, alpha, beta\\par}\n"
                               "\\pard\\plain \\qj\\li576\\fs20 {zeta_z, alpha\\par}\n");
  // The plain-text form is that of a section: the markers are not written.
  EXPECT_EQ(ascii(*d.index), "Identifiers\n\n");
}

TEST(Index, HtmlEscapesEntriesAndSectionNames) {
  NewDocument doc(String("D"), 0);
  // The section's second string, not "R&D", appears in the index, both as link target and as link
  // text, so the ampersand and the quotes have to be escaped in both places.
  doc.addSection(new Section(String("R&D"), String("r&d \"x\""), 0))
      ->newTextParagraph()
      ->add(new IndexMarker(String("identifiersTex"), String("a<b"), 0));
  // makeIndex returns an index without a parent, so the caller must delete it or hand it to a
  // section. The heading is empty because no title was given.
  std::unique_ptr<Index> index(doc.makeIndex(String("identifiersTex"), 0));
  EXPECT_EQ(html(*index),
            "\n<H1></H1>\n<UL>\n<LI>a&lt;b, <A HREF=\"r&amp;d &quot;x&quot;\">r&amp;d &quot;x&quot;</A>\n</UL>\n");
}

TEST(Index, ClassesListInTheOrderAddedExceptInHtml) {
  NewDocument doc(String("D"), 0);
  TextParagraph* para = doc.addSection(new Section(String("C"), 0))->newTextParagraph();
  // The names are added out of alphabetical order, so that the order of adding and the sorted
  // order can be told apart.
  for (const char* name : {"Wheel", "Axle", "Gear"}) para->add(new IndexMarker(String("classes"), String(name), 0));
  std::unique_ptr<Index> index(doc.makeIndex(String("classes"), 0));
  const std::string sortedHtml =
      "<UL>\n<LI><A HREF=\"#Axle\">Axle</A>\n<LI><A HREF=\"#Gear\">Gear</A>\n<LI><A HREF=\"#Wheel\">Wheel</A>\n</UL>\n";
  // HTML has to be printed first: a sort of the index's own list would then show in the LaTeX and
  // RTF checks that follow, with Axle ahead of Wheel.
  EXPECT_EQ(html(*index), "\n<H1></H1>\n" + sortedHtml);
  // Printing HTML sorted a copy: the other formats still list the markers as they came.
  EXPECT_EQ(latex(*index), std::string(kLatexChapter) +
                               "}\n\n\n\\begin{itemize}\n\\item{Wheel}\n\\item{Axle}\n\\item{Gear}\n\\end{itemize}\n\n");
  const std::string rtfText = rtf(*index);
  EXPECT_NE(rtfText.find("{Wheel\\par}\n\\pard\\plain \\qj\\li576\\fs20 {Axle\\par}\n"), std::string::npos) << rtfText;
}

TEST(Index, EmptyIndexWritesItsHeadingAndAnEmptyList) {
  Index index(String("Ix"), String("identifiers"), 0);
  EXPECT_EQ(html(index), "\n<H1>Ix</H1>\n<UL>\n</UL>\n");
  EXPECT_EQ(latex(index), std::string(kLatexChapter) + "Ix}\n\n\n\\begin{itemize}\n\\end{itemize}\n\n");
  EXPECT_EQ(rtf(index), std::string(kLevel1RtfHeading) + "Ix\\par}\n\n");

  // "glossary" is not a kind the HTML list can write, and this is found out only after the heading
  // has gone out.
  Index other(String("Ix"), String("glossary"), 0);
  std::string partial;
  const Raised r = raisedBy([&] {
    std::ostringstream text;
    Ostream out(&text);
    try {
      other.printHTML(out);
    } catch (...) {
      // The stream lives in this lambda and is gone once the error leaves it, so its text is saved
      // here before the error is passed on to raisedBy.
      partial = text.str();
      throw;
    }
  });
  EXPECT_TRUE(mentions(r, "\"0\"")) << r.message;
  EXPECT_EQ(partial, "\n<H1>Ix</H1>\n");
}

TEST(Index, GroupingOutsideAnyChapterFailsAndFreesTheGroups) {
  NewDocument doc(String("D"), 0);
  // The paragraph hangs directly on the document, so its marker has no chapter. Collecting it
  // still works, as the size shows; the error comes when printing groups the markers by chapter.
  doc.newTextParagraph()->add(new IndexMarker(String("identifiersTex"), String("loose"), 0));
  std::unique_ptr<Index> index(doc.makeIndex(String(""), 0));
  ASSERT_EQ(index->markers().size(), 1u);
  EXPECT_TRUE(mentions(raisedBy([&] { latex(*index); }), "parent != 0"));
}

TEST(Index, MakeIndexChoosesByKindAndLevel) {
  SampleDocument d;
  struct Case {
    const char* kind;
    int level;
    unsigned expected;
  };
  // The document's markers: four "identifiersTex" (one in a level-2 section) and one "classes".
  const Case cases[] = {{"", 0, 5}, {"identifiersTex", 0, 4}, {"classes", 0, 1}, {"", 2, 1}, {"", 1, 4}, {"none", 0, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<Index> index(d.doc->makeIndex(String(c.kind), c.level));
    EXPECT_EQ(index->markers().size(), c.expected) << c.kind << " " << c.level;
    EXPECT_EQ(str(index->name()), c.kind);
    EXPECT_EQ(index->parent(), nullptr);
  }
  Index both(String(""), String("identifiersTex"), 0);
  both.addMarkers(*d.index);
  // addMarkers does not look for duplicates, so adding the same four twice gives eight. Repeats
  // are dropped only when the markers are grouped.
  both.addMarkers(*d.index);
  EXPECT_EQ(both.markers().size(), 8u);
}

TEST(Index, SectionsFindTheirIndexesByName) {
  Section s(String("S"), 0);
  s.addSection(new Index(String(""), String("classes"), 0));
  // An ordinary section whose title looks like an index name must not be entered; only Index
  // sections count.
  s.addSection(new Section(String("identifiers"), 0));
  s.addSection(new Index(String(""), String("identifiersTex"), 0));
  Dictionary byName;
  s.indexesByName(byName);
  EXPECT_EQ(byName.size(), 2u);
  EXPECT_TRUE(byName.includesKey(String("classes")));
  EXPECT_FALSE(byName.includesKey(String("identifiers")));
  // Entering them again meets the same names.
  EXPECT_TRUE(mentions(raisedBy([&] { s.indexesByName(byName); }), "assoc == nil"));
  // The keys are left to the caller to free. They are reached through the dictionary, so they are
  // collected and deleted before its own contents go, and no lookup may follow.
  OrderedCltn keys;
  byName.addKeysTo(keys);
  keys.deleteContents();
  byName.deleteContents();
}

TEST(Contents, WritesTheWordProcessorsFieldsInRtfOnly) {
  Contents toc(Contents::TableOfContents, String("Contents"));
  const std::string open =
      "{\\sect}\n\\pard\\plain \\s5\\sb240\\sa360\\widctlpar\\outlinelevel0\\adjustright \\b\\f1\\fs28 ";
  // The switch \o"1-3" collects headings of levels 1 to 3. The \fldrslt part is what a word
  // processor shows until it updates the field, here an Italian message that no entry was found.
  EXPECT_EQ(rtf(toc), open +
                          "Contents\\par\n\\pard\\plain \\qj\\widctlpar\\adjustright \\fs20\n"
                          "{\\field{\\*\\fldinst {TOC \\\\o\"1-3\" \\\\* MERGEFORMAT }}\n"
                          "{\\fldrslt {\\b Errore. Nessuna voce di sommario trovata.}}}\n{\\par }\n");
  Contents index(Contents::IndexField, String("Index"));
  EXPECT_EQ(rtf(index), open +
                            "Index\\par\n\\pard\\plain \\qj\\widctlpar\\tx7513\\adjustright \\fs20\n"
                            "{\\field{\\*\\fldinst {INDEX \\\\c 2 \\\\* MERGEFORMAT }}\n{\\fldrslt }}\n{\\par }\n");
  EXPECT_EQ(html(toc) + latex(toc) + ascii(toc), "");

  // Kind 7 is unknown. The title is written before the kind is examined, so the text saved below
  // already holds it when the error is raised.
  Contents odd(7, String("T"));
  std::string partial;
  const Raised r = raisedBy([&] {
    std::ostringstream text;
    Ostream out(&text);
    try {
      odd.printRTF(out, 0);
    } catch (...) {
      partial = text.str();
      throw;
    }
  });
  EXPECT_TRUE(mentions(r, "\"0\""));
  EXPECT_EQ(partial, open + "T\\par\n}");

  // A copy keeps the kind of field but starts with an empty title.
  const Contents copy(toc);
  EXPECT_EQ(copy.type(), Contents::TableOfContents);
  EXPECT_EQ(copy.title().elements().size(), 0u);
  const std::unique_ptr<Contents> made(static_cast<Contents*>(class_Contents.create()));
  EXPECT_EQ(made->type(), Contents::TableOfContents);
}

TEST(SubDocument, NumbersFromTheCountUnlessGivenAndEntersTheFileTable) {
  SubDocument first(String("a.rtf"));
  SubDocument second(String("b.rtf"));
  // A given number does not move the count on: the next subdocument without a number follows the
  // second one, not 40.
  SubDocument given(String("c.rtf"), 40);
  SubDocument third(String("d.rtf"));
  EXPECT_EQ(second.fileId(), first.fileId() + 1);
  EXPECT_EQ(given.fileId(), 40);
  EXPECT_EQ(third.fileId(), second.fileId() + 1);
  EXPECT_GE(first.fileId(), 1);

  const SubDocument copy(given);
  EXPECT_EQ(copy.fileId(), 40);
  EXPECT_EQ(str(copy.fileName()), "c.rtf");

  // The file table strips the blanks at both ends of the path and escapes backslashes and braces.
  // Number 3 appears in the table entry and in the body, which is how RTF ties the two together.
  SubDocument path(String("  c:\\docs\\{part}.rtf \n"), 3);
  EXPECT_EQ(written([&](Ostream& o) { path.printFileTableEntry(o); }), "{\\file \\fid3 c:\\\\docs\\\\\\{part\\}.rtf}\n");
  EXPECT_EQ(rtf(path), "{\\sect \\subdocument3}\\sbkodd\\sectdefaultcl\n");
  EXPECT_EQ(html(path) + latex(path) + ascii(path), "");
}

TEST(SubDocument, RtfStartsANewSectionAfterARunOfFieldsAndSubdocuments) {
  struct Case {
    std::vector<int> kinds;  // 0 section, 1 contents, 2 subdocument
    size_t breaks;
  };
  // A break comes where an ordinary section follows a run, however long the run is. In {1, 2, 0}
  // contents and subdocument are one run, so one break; in {2, 0, 1, 0} there are two runs with a
  // section after each; in {0, 1} nothing follows the run.
  const Case cases[] = {{{1, 2, 0}, 1}, {{0, 1}, 0}, {{2, 0, 1, 0}, 2}, {{0, 0}, 0}};
  for (const Case& c : cases) {
    ForcedSection s(String("S"), 0, 0);
    for (int kind : c.kinds) {
      if (kind == 0) s.addSection(new Section(String("x"), 0));
      if (kind == 1) s.addSection(new Contents(Contents::TableOfContents, String("c")));
      if (kind == 2) s.addSection(new SubDocument(String("f.rtf"), 1));
    }
    const std::string text = rtf(s);
    size_t count = 0;
    // Contents and subdocuments write "{\sect}" and "{\sect \subdocument", which this pattern does
    // not match, so only the breaks before sections are counted.
    for (size_t at = text.find("\\sect \\pard"); at != std::string::npos; at = text.find("\\sect \\pard", at + 1))
      ++count;
    EXPECT_EQ(count, c.breaks) << text;
  }
}

}  // namespace
