// Inline elements: font markup in each format, bookmarks, index markers, links and images.
#include <gtest/gtest.h>

#include <memory>

#include "docgen/bookmark.h"
#include "docgen/hyperlnk.h"
#include "docgen/idxmarkr.h"
#include "docgen/inlimage.h"
#include "docgen/section.h"
#include "docgen_support.h"
#include "zun/error.h"
#include "zun/orderedc.h"

namespace {

// Prints one inline element at a time through the four print methods and compares the whole text
// with what is expected. The results are gathered in an Outputs in the order ascii, html, latex,
// rtf, so the expected rows of the tables follow that order too. The plain-text form is given the
// indent "> ", which shows whether an element wrote its indent or nothing at all. Later tests also
// cover what printing depends on: bookmark numbers, the section around an index marker, and the
// order in which markers and links sort.
Outputs allFormats(const StructuredText& e) {
  return {written([&](Ostream& o) { e.printASCII(o, String("> ")); }),
          written([&](Ostream& o) { e.printHTML(o); }), written([&](Ostream& o) { e.printLatex(o); }),
          written([&](Ostream& o) { e.printRTF(o, 0); })};
}

TEST(PlainText, WritesItsFontInEachFormat) {
  struct Case {
    int font;
    const char* text;
    Outputs expected;
  };
  // The Code row shows a line feed in each format: plain text indents the second line as well,
  // HTML and LaTeX keep the line feed, and RTF puts a blank before it, because an RTF reader
  // ignores a bare line feed and would join the two words. Empty text gives no markup pair either.
  const Case cases[] = {
      {TextElement::Plain, "a<b", {"> a<b", "a&lt;b", "a$<$b", "a<b"}},
      // A leading blank is given again before a LaTeX font command, which would drop it.
      {TextElement::Emphasis, " x", {">  x", "<EM> x</EM>", " {\\em  x}", "{\\i  x}"}},
      {TextElement::Strong, "\tb", {"> \tb", "<STRONG>\tb</STRONG>", " {\\bf \tb}", "{\\b  b}"}},
      // The blank after the font size ends the control word, so digits stay text.
      {TextElement::Code, "12\nx", {"> 12\n> x", "<CODE>12\nx</CODE>", "{\\tt 12\nx}", "{\\f2\\fs20 12 \nx}"}},
      {TextElement::Strong, "", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    PlainText e{String(c.text), c.font};
    const Outputs out = allFormats(e);
    EXPECT_EQ(out.ascii, c.expected.ascii) << c.text;
    EXPECT_EQ(out.html, c.expected.html) << c.text;
    EXPECT_EQ(out.latex, c.expected.latex) << c.text;
    EXPECT_EQ(out.rtf, c.expected.rtf) << c.text;
  }
}

// Font 7 is none of the known fonts. LaTeX still writes the leading blank, since that goes out
// before the font command is chosen.
TEST(PlainText, AnUnknownFontWritesNoMarkupAndFailsInRtf) {
  PlainText e{String(" y"), 7};
  EXPECT_EQ(written([&](Ostream& o) { e.printHTML(o); }), "");
  EXPECT_EQ(written([&](Ostream& o) { e.printLatex(o); }), " ");
  testing::internal::CaptureStderr();
  // raisedBy catches the error, so the capture of stderr begun above is still ended by the next
  // line.
  const Raised r = raisedBy([&] { written([&](Ostream& o) { e.printRTF(o, 0); }); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown font type\n");
  EXPECT_EQ(r.code, ASSERTFLD);
  EXPECT_NE(r.message.find("\"0\""), std::string::npos) << r.message;
}

TEST(Bookmark, NumbersFollowEachOtherAndCopiesKeepThem) {
  Bookmark first(String("one"), TextElement::Plain);
  // The test compares the two numbers with each other, not with a fixed value, so no other
  // bookmark may be made between them.
  Bookmark second(String("two"), TextElement::Plain);
  EXPECT_EQ(second.number(), first.number() + 1);
  EXPECT_EQ(std::string(first.markerName().chars()), "marker" + std::to_string(first.number()));
  // A copy takes its source's number instead of drawing a new one, so both stand for the same
  // marker name.
  Bookmark copy(second);
  EXPECT_EQ(copy.number(), second.number());

  const std::string n = std::to_string(second.number());
  // Hiding adds \v to the group. The start and the end of the bookmark must carry the same name,
  // as RTF pairs them by it.
  second.setVisible(0);
  EXPECT_TRUE(second.isHidden());
  EXPECT_EQ(written([&](Ostream& o) { second.printRTF(o, 0); }),
            "{ \\v{\\*\\bkmkstart marker" + n + "}two{\\*\\bkmkend marker" + n + "} }\n");
  // Elsewhere a bookmark is its text.
  EXPECT_EQ(written([&](Ostream& o) { second.printHTML(o); }), "two");
  EXPECT_EQ(written([&](Ostream& o) { Bookmark(String(""), 0).printRTF(o, 0); }), "");
}

TEST(IndexMarker, EachIndexShowsInItsOwnFormats) {
  struct Case {
    const char* index;
    Outputs running;
    const char* latexEntry;
  };
  // The index name decides where a marker shows in running text: "classes" in LaTeX and RTF,
  // "identifiersHTML" as an anchor in HTML, "identifiersTex" nowhere. All three still give list
  // entries, and outside "classes" the LaTeX entry adds the section's name, as in "Tool box, Top".
  const Case cases[] = {
      {"classes", {"", "", "\\index{Tool box}", "{\\b0\\v {\\xe Tool box}}"}, "Tool box"},
      {"identifiersHTML", {"", "<A NAME=\"Tool_box\"></A>", "", ""}, "Tool box, Top"},
      {"identifiersTex", {"", "", "", ""}, "Tool box, Top"},
  };
  for (const Case& c : cases) {
    Section top(String("Top"), 0);
    IndexMarker* m = new IndexMarker(String(c.index), String("Tool box"), TextElement::Plain);
    // The marker needs a section above it, because its LaTeX entry may ask for that section's
    // name.
    top.newTextParagraph()->add(m);
    const Outputs out = allFormats(*m);
    EXPECT_EQ(out.ascii, c.running.ascii) << c.index;
    EXPECT_EQ(out.html, c.running.html) << c.index;
    EXPECT_EQ(out.latex, c.running.latex) << c.index;
    EXPECT_EQ(out.rtf, c.running.rtf) << c.index;
    EXPECT_EQ(written([&](Ostream& o) { m->printLatexEntry(o); }), c.latexEntry) << c.index;
    // The link must spell its target as the anchor does, with the blank turned into an underscore,
    // or it would lead nowhere.
    EXPECT_EQ(written([&](Ostream& o) { m->printHTMLEntry(o); }), "<A HREF=\"#Tool_box\">Tool box</A>");
    EXPECT_EQ(written([&](Ostream& o) { m->printRTFEntry(o); }), "Tool box");
    // The entry is no part of the paragraph's text.
    EXPECT_EQ(std::string(m->text().chars()), "");
    EXPECT_EQ(std::string(m->indexText().chars()), "Tool box");
  }
}

TEST(IndexMarker, SortsByKeyOrTextWithinOneIndex) {
  // This marker sorts by "b", not by "zzz": it comes before "c" and after "a", while "zzz" would
  // come after both.
  const IndexMarker keyed(String("classes"), String("b"), String("zzz"), 0);
  const IndexMarker a(String("classes"), String("a"), 0);
  const IndexMarker c(String("classes"), String("c"), 0);
  EXPECT_LT(keyed.compare(c), 0);
  EXPECT_GT(keyed.compare(a), 0);
  // Markers of different indexes have no common order, so comparing them raises an error. So does
  // comparing a marker with a plain String, even one equal to its sort text.
  const IndexMarker other(String("identifiersTex"), String("a"), 0);
  EXPECT_NE(raisedBy([&] { keyed.compare(other); }).message.find("indexId_ == marker.indexId_"), std::string::npos);
  EXPECT_EQ(raisedBy([&] { keyed.compare(String("b")); }).code, ASSERTFLD);
}

TEST(HyperLink, QuotesAndEscapesItsTargetInHtmlOnly) {
  // The quotes in the target have to become entities, or the attribute would end at the first of
  // them. LaTeX and RTF drop the target and keep only the text.
  const HyperLink link(String("a&b"), String("x.html#\"q\"&"), TextElement::Emphasis);
  const Outputs out = allFormats(link);
  EXPECT_EQ(out.html, "<A HREF=\"x.html#&quot;q&quot;&amp;\"><EM>a&amp;b</EM></A>");
  EXPECT_EQ(out.latex, "{\\em a\\&b}");
  EXPECT_EQ(out.rtf, "{\\i a&b}");
  // Without text there is nothing to click, so no link is written even though a target is given.
  EXPECT_EQ(written([&](Ostream& o) { HyperLink(String(""), String("x"), 0).printHTML(o); }), "");
  EXPECT_LT(link.compare(HyperLink(String("b"), String(""), 0)), 0);
}

TEST(InlineImage, HtmlAttributesAreQuotedAndEscaped) {
  // Plain text and LaTeX show the alternative text in place of the picture, while RTF writes a
  // field that names the file.
  const InlineImage image(String("my pic.gif"), String("a \"b\" <c>"));
  const Outputs out = allFormats(image);
  EXPECT_EQ(out.ascii, "> a \"b\" <c>");
  EXPECT_EQ(out.html, "<IMG SRC=\"my pic.gif\" ALT=\"a &quot;b&quot; &lt;c&gt;\">");
  EXPECT_EQ(out.latex, "a \"b\" $<$c$>$");
  EXPECT_EQ(out.rtf,
            "\\pard\\li-567\\plain \\qj{\\field{\\*\\fldinst INCLUDEPICTURE \"my pic.gif\" \\\\* MERGEFORMAT "
            "\\\\d}{\\fldrslt }}");
  // An empty alternative text leaves nothing for LaTeX, but HTML keeps the empty ALT attribute.
  const InlineImage bare(String("p.gif"), String(""));
  EXPECT_EQ(allFormats(bare).latex, "");
  EXPECT_EQ(allFormats(bare).html, "<IMG SRC=\"p.gif\" ALT=\"\">");
}

// Elements inherit the library's storing and creating calls but refuse both with ILLEGALMETHOD;
// the message names the call that was refused.
TEST(Elements, CannotBeStoredOrMadeByTheirClass) {
  const PlainText e(String("x"), 0);
  const Raised stored = raisedBy([&] { e.storer(std::cout); });
  EXPECT_EQ(stored.code, ILLEGALMETHOD);
  EXPECT_NE(stored.message.find("PlainText::stream storer"), std::string::npos) << stored.message;
  const Raised made = raisedBy([] { class_IndexMarker.create(); });
  EXPECT_EQ(made.code, ILLEGALMETHOD);
  EXPECT_NE(made.message.find("creator"), std::string::npos) << made.message;
}

}  // namespace
