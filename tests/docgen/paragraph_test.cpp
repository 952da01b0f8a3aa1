// Paragraphs and lists: framing in each format, moving copies, and the RTF list items.
#include <gtest/gtest.h>

#include "docgen/idxmarkr.h"
#include "docgen/listitem.h"
#include "docgen/prefpara.h"
#include "docgen/section.h"
#include "docgen/textlist.h"
#include "docgen_support.h"
#include "zun/error.h"

namespace {

// Builds paragraphs and lists by hand and compares their complete output in each format. A list
// passes new text on to the last paragraph of its last item, so the tests call newItem, then
// newTextParagraph, then add text, and check the error when a step is left out. The rtf helper can
// also ask for the inline form, which leaves out the paragraph frame. Other tests follow the
// elements as they move between paragraphs, since an element has one parent at a time.
std::string html(const StructuredText& n) { return written([&](Ostream& o) { n.printHTML(o); }); }
std::string latex(const StructuredText& n) { return written([&](Ostream& o) { n.printLatex(o); }); }
std::string rtf(const StructuredText& n, int inlined = 0) {
  return written([&](Ostream& o) { n.printRTF(o, inlined); });
}
std::string ascii(const StructuredText& n) { return written([&](Ostream& o) { n.printASCII(o, String("")); }); }

TEST(TextParagraph, AlignmentFramesHtmlAndLatexOnly) {
  struct Case {
    int align;
    int noBreak;
    const char* html;
    const char* latex;
  };
  // Without noBreak a LaTeX paragraph ends in a blank line; with it, nothing follows the text. RTF
  // is the same for all rows: always justified, and only the bare text when inlined.
  const Case cases[] = {
      {TextParagraph::Left, 0, "x", "x\n\n"},
      {TextParagraph::Justified, 1, "x", "x"},
      {TextParagraph::Right, 0, "<DIV  ALIGN=right>\nx</DIV>\n", "x\n\n"},
      {TextParagraph::Center, 1, "<CENTER>\nx</CENTER>\n", "\\begin{center}\nx\\end{center}\n"},
  };
  for (const Case& c : cases) {
    TextParagraph p(c.align, c.noBreak);
    p.addPlainText(String("x"), 0);
    EXPECT_EQ(html(p), c.html) << c.align;
    EXPECT_EQ(latex(p), c.latex) << c.align;
    EXPECT_EQ(rtf(p), "\\pard\\plain \\qj\\fs20 {x\\par}\n") << c.align;
    EXPECT_EQ(rtf(p, 1), "x") << c.align;
  }
  TextParagraph p;
  // Both ends of the range are checked, and the message quotes the condition that failed.
  EXPECT_NE(raisedBy([&] { p.setAlign(4); }).message.find("align <= Justified"), std::string::npos);
  EXPECT_NE(raisedBy([&] { p.setAlign(-1); }).message.find("align >= Left"), std::string::npos);
}

TEST(TextParagraph, AnEmptyParagraphWritesOnlyItsFrame) {
  const TextParagraph p;
  EXPECT_EQ(ascii(p), "");
  EXPECT_EQ(html(p), "");
  // LaTeX and RTF write their paragraph end even without elements, while HTML has nothing to
  // frame.
  EXPECT_EQ(latex(p), "\n\n");
  EXPECT_EQ(rtf(p), "\\pard\\plain \\qj\\fs20 {\\par}\n");
}

TEST(TextParagraph, TextLeavesIndexEntriesOutAndFindsTheParagraph) {
  TextParagraph p;
  p.addPlainText(String("plain "), 0);
  p.add(new IndexMarker(String("classes"), String("entry"), 0));
  p.addHyperLink(String("link"), String("x"), 0);
  // An image counts with its alternative text, whose leading blank separates it from "link" in the
  // result.
  p.addInlineImage(String("p.gif"), String(" alt"));
  EXPECT_EQ(std::string(p.text().chars()), "plain link alt");
  EXPECT_TRUE(p.isEqual(String("plain link alt")));
  EXPECT_FALSE(p.isEqual(String("plain")));
  // Equality needs a paragraph as well as the same text, so a section with that very title is not
  // equal.
  EXPECT_FALSE(p.isEqual(Section(String("plain link alt"), 0)));
}

TEST(TextParagraph, CopyMovesTheElements) {
  TextParagraph source(TextParagraph::Center, 1);
  PlainText* a = source.addPlainText(String("a"), 0);
  PlainText* b = source.addPlainText(String("b"), 0);
  // Copying takes the elements out of the source: the same objects move and get the copy as
  // parent. Whoever copies a paragraph must expect the source to be empty afterwards.
  TextParagraph copy(source);
  EXPECT_EQ(source.elements().size(), 0u);
  ASSERT_EQ(copy.elements().size(), 2u);
  EXPECT_EQ(copy.elements().atIndex(0), a);
  EXPECT_EQ(a->parent(), &copy);
  EXPECT_EQ(b->parent(), &copy);
  EXPECT_EQ(copy.align(), TextParagraph::Center);

  TextParagraph assigned(TextParagraph::Left, 0);
  // Assignment moves the elements in the same way and takes over the alignment, replacing Left by
  // Center.
  assigned = copy;
  EXPECT_EQ(copy.elements().size(), 0u);
  EXPECT_EQ(b->parent(), &assigned);
  EXPECT_EQ(assigned.align(), TextParagraph::Center);
  EXPECT_EQ(assigned.noBreak(), 0);
}

TEST(TextParagraph, AnElementHasOneParent) {
  TextParagraph first;
  TextParagraph second;
  PlainText* e = first.addPlainText(String("e"), 0);
  // The parent is checked before the element is put in the list, so a refused add leaves the
  // second paragraph empty.
  const Raised r = raisedBy([&] { second.add(e); });
  EXPECT_NE(r.message.find("parent == 0"), std::string::npos) << r.message;
  EXPECT_EQ(second.elements().size(), 0u);
  // A paragraph gets its name from its parent, so asking one that stands alone raises an error.
  EXPECT_NE(raisedBy([&] { first.name(); }).message.find("parent != 0"), std::string::npos);
  EXPECT_NE(raisedBy([&] { first.add(nullptr); }).message.find("element != 0"), std::string::npos);
}

TEST(PreformattedPara, KeepsItsTextAsItIs) {
  PreformattedPara p;
  // The paragraph marks its text as preformatted when adding it. LaTeX then writes neither escapes
  // nor a font command, as verbatim would print them literally. HTML still escapes, because PRE
  // content is parsed. In RTF three blanks follow the first \par: one ends the control word, two
  // belong to the text.
  PlainText* e = p.addPlainText(String("a_b & c\n  d\n"), TextElement::Strong);
  EXPECT_EQ(e->preformatted(), 1);
  EXPECT_EQ(latex(p), "\\begin{verbatim}\na_b & c\n  d\n\\end{verbatim}\n");
  EXPECT_EQ(html(p), "<PRE>\n<STRONG>a_b &amp; c\n  d\n</STRONG></PRE>\n");
  EXPECT_EQ(rtf(p), "\\pard\\plain \\qj\\fs20 {{\\b a_b & c\\par   d\\par }}\n");
  // Inline, the caller's group frames it.
  EXPECT_EQ(rtf(p, 1), "{\\b a_b & c\\par   d\\par }");
}

TEST(TextList, FramesItsItemsInHtmlAndLatex) {
  struct Case {
    int style;
    const char* html;
    const char* latex;
  };
  const Case cases[] = {
      {TextList::Unordered, "\n<UL>\n <LI>\none<P>\ntwo\n </LI>\n</UL>\n",
       "\\begin{itemize}\n \\item \none\n\ntwo\n\n\n\\end{itemize}\n"},
      {TextList::Ordered, "\n<OL>\n <LI>\none<P>\ntwo\n </LI>\n</OL>\n",
       "\\begin{enumerate}\n \\item \none\n\ntwo\n\n\n\\end{enumerate}\n"},
  };
  for (const Case& c : cases) {
    TextList list(c.style);
    list.newItem();
    list.newTextParagraph()->addPlainText(String("one"), 0);
    // This starts a second paragraph in the same item, and "two" goes there because text is added
    // to the last paragraph. HTML separates the two with <P>, LaTeX with a blank line.
    list.newTextParagraph();
    list.addPlainText(String("two"), 0);
    EXPECT_EQ(html(list), c.html);
    EXPECT_EQ(latex(list), c.latex);
    EXPECT_EQ(ascii(list), "one\ntwo\n");
    // Both styles are bullets in RTF; the second paragraph is an indented block.
    EXPECT_EQ(rtf(list),
              "\\pard \\fi-283\\li567{\\*\\pn \\pnlvlblt\\ilvl0\\ls2\\pnrnot0\\pnf3\\pnstart1\\pnindent360\\pnhang"
              "{\\pntxtb \\'b7}}\\ls2\\plain \\qj\\fs20 {one\\par}\n\\pard\\li567\\plain \\qj\\fs20 {two\\par}\n");
  }
}

TEST(TextList, EmptyListsAndItems) {
  const TextList empty(TextList::Unordered);
  EXPECT_EQ(html(empty), "\n<UL>\n</UL>\n");
  EXPECT_EQ(rtf(empty), "");
  TextList list(TextList::Unordered);
  // The item has no paragraph yet. LaTeX still writes its \item and RTF an empty bullet paragraph,
  // whereas a list without items writes nothing in RTF.
  list.newItem();
  EXPECT_EQ(latex(list), "\\begin{itemize}\n \\item \n\n\\end{itemize}\n");
  EXPECT_EQ(rtf(list),
            "\\pard \\fi-283\\li567{\\*\\pn \\pnlvlblt\\ilvl0\\ls2\\pnrnot0\\pnf3\\pnstart1\\pnindent360\\pnhang"
            "{\\pntxtb \\'b7}}\\ls2\\plain \\qj\\fs20 {\\par}\n");
  // Text needs a paragraph in the last item, and a paragraph needs an item in the list. Either one
  // missing raises CLTNEMPTY.
  EXPECT_EQ(raisedBy([&] { list.addPlainText(String("x"), 0); }).code, CLTNEMPTY);
  EXPECT_EQ(raisedBy([&] { TextList(TextList::Unordered).newTextParagraph(); }).code, CLTNEMPTY);
  EXPECT_NE(raisedBy([] { TextList bad(2); }).message.find("style <= Ordered"), std::string::npos);
}

TEST(TextList, NestedItemsIndentOneStepMoreAndStayBalanced) {
  TextList outer(TextList::Ordered);
  outer.newItem();
  TextList* inner = outer.newTextList();
  TextListItem* item = inner->newItem();
  inner->newTextParagraph()->addPlainText(String("deep"), 0);
  PreformattedPara* code = new PreformattedPara;
  code->addPlainText(String("x\n"), 0);
  // The paragraph is added to the item itself, since the list's own call would make an ordinary
  // one. As the item's second paragraph it gets the indent but no bullet.
  item->addParagraph(code);
  // The depth counts the lists around an item, starting at 1 for the outermost.
  EXPECT_EQ(outer.lastItem()->listDepth(), 1);
  EXPECT_EQ(item->listDepth(), 2);
  const std::string bullet =
      "{\\*\\pn \\pnlvlblt\\ilvl0\\ls2\\pnrnot0\\pnf3\\pnstart1\\pnindent360\\pnhang{\\pntxtb \\'b7}}\\ls2\\plain "
      "\\qj\\fs20 {";
  // The outer item's bullet paragraph closes before the nested list starts.
  EXPECT_EQ(rtf(outer), "\\pard \\fi-283\\li567" + bullet + "\\par}\n\\pard \\fi-283\\li1134" + bullet +
                            "deep\\par}\n\\pard\\li1134\\plain \\qj\\fs20 {x\\par \\par}\n");
}

}  // namespace
