// LaTeX comments into paragraphs: what each accepted comment builds, what fails the whole comment
// and leaves the section as it was, and the state every comment starts from.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "docgen/listitem.h"
#include "docgen/prefpara.h"
#include "docgen/section.h"
#include "docgen/textelem.h"
#include "docgen/textlist.h"
#include "editor/latex.h"
#include "zun/filestream.h"

namespace {

// Declared early because lists nest: describeAll calls this for each paragraph, and its definition
// calls describeAll for the items of a list.
std::string describe(const Paragraph& p);

// An element as its font digit and its text, line ends shown as "/".
std::string describe(const TextElement& e) {
  std::string text = e.text().chars();
  for (char& c : text)
    if (c == '\n') c = '/';
  // The digits seen in the cases are 0 for plain text, 1 for \em, 2 for \bf and 3 for \tt, \verb
  // and verbatim blocks.
  return std::to_string(e.font()) + ":" + text;
}

std::string describeAll(const OrderedCltn& nodes) {
  std::string all;
  for (unsigned i = 0; i < nodes.size(); ++i) all += describe(*static_cast<Paragraph*>(nodes.atIndex(static_cast<int>(i))));
  return all;
}

// P(...) a text paragraph (C: centred), V(...) a verbatim block, UL[...] / OL[...] a list whose
// items stand in braces.
std::string describe(const Paragraph& p) {
  // Lists are sorted out first because whatever remains is cast to TextParagraph unchecked. That
  // includes verbatim blocks, which differ from it here only in their letter.
  if (p.isMemberOf(class_TextList)) {
    const TextList& list = static_cast<const TextList&>(p);
    std::string all = list.style() == TextList::Ordered ? "OL[" : "UL[";
    for (unsigned i = 0; i < list.items().size(); ++i)
      all += "{" + describeAll(static_cast<TextListItem*>(list.items().atIndex(static_cast<int>(i)))->paragraphs()) + "}";
    return all + "]";
  }
  const TextParagraph& para = static_cast<const TextParagraph&>(p);
  std::string all = p.isMemberOf(class_PreformattedPara) ? "V(" : "P(";
  if (para.align() == TextParagraph::Center) all += "C ";
  for (unsigned i = 0; i < para.elements().size(); ++i)
    all += (i > 0 ? "|" : "") + describe(*static_cast<TextElement*>(para.elements().atIndex(static_cast<int>(i))));
  return all + ")";
}

struct Parsed {
  int result;
  std::string paragraphs;
};

// Describes everything the section holds afterwards, not just what this comment added. Tests that
// reuse a section therefore see the earlier paragraphs too.
Parsed parse(Section& section, const char* comment) {
  const int result = parseLatexComment(&section, String(comment));
  return {result, describeAll(section.paragraphs())};
}

// Accepted means a result of 0, which does not promise that all of the text is kept: a verbatim
// block that is never closed is dropped, while "before" ahead of it stays.
TEST(LatexComment, AcceptedCommentsBuildTheirParagraphs) {
  struct Case {
    const char* comment;
    const char* built;
  };
  const Case cases[] = {
      {"", ""},
      {"\n\n\n", ""},
      {"one\ntwo", "P(0:one/|0:two/)"},
      {"\n\nlead", "P(0:lead/)"},
      {"one\\\\\ntwo", "P(0:one/)P(0:two/)"},
      {"one\n\n\ntwo\n", "P(0:one/)P(0:two/)"},
      {"{\\bf word} rest", "P(2:word|0: rest/)"},
      {"{\\em a\nb} c", "P(1:a/|1:b|0: c/)"},
      {"{ \\tt code}{\\verb x}", "P(3:code|3:x/)"},
      {"a \\verb+x+ b", "P(0:a |3:x|0: b/)"},
      {"\\verb+ab+", "P(0:\\|0:verb+ab+/)"},
      {"$a\\backslash b$", "P(0:a\\ b/)"},
      {"x % y\n%dropped line\nz", "P(0:x % y/|0:z/)"},
      {"a~b \\~{} c\\~ \\#\\_\\{\\}\\%\\&\\^ ??TILDA!!", "P(0:a b ~ c~ #_{}%&^ ~/)"},
      {"caf\\'{e}", "P(0:caf|0:\\'{e}/)"},
      {"\\section x", "P(0:\\|0:section x/)"},
      {"\\noindent text\\index{gone}.", "P(0:text|0:./)"},
      {"a\r\n", "P(0:a\r/)"},
      {"\\begin{center}\nmid\n\\end{center}\nafter", "P(C 0:mid/)P(0:after/)"},
      {"\\begin{itemize}\n\\item one\n\\item two\n\nthree\n\\end{itemize}", "UL[{P(0:one/)}{P(0:two/)P(0:three/)}]"},
      {"\\begin{enumerate}\n\\item a\n\\begin{itemize}\n\\item b\n\\end{itemize}\n\\end{enumerate}\n\nnext",
       "OL[{P(0:a/)UL[{P(0:b/)}]}]P(0:next/)"},
      {"\\begin { itemize } \\item \\begin{verbatim}\nv\n\\end{verbatim}\n\\end{itemize}", "UL[{V(3:v/)}]"},
      {"\\begin{verbatim}\n  x_1 & y\n\n\\end {verbatim}  \n\ntext", "V(3:  x_1 & y//)P(0:text/)"},
      {"\\begin{verbatim}\na\n\\end{verbatim} x\n\\end{verbatim}", "V(3:a/\\end{verbatim} x/)"},
      {"before\n\\begin{verbatim}\nnever closed", "P(0:before/)"},
  };
  for (const Case& c : cases) {
    Section section(String("S"), 0);
    const Parsed parsed = parse(section, c.comment);
    EXPECT_EQ(parsed.result, 0) << c.comment;
    EXPECT_EQ(parsed.paragraphs, c.built) << c.comment;
  }
}

TEST(LatexComment, CommentsOutsideTheSubsetFailAndLeaveTheSectionAsItWas) {
  const char* const rejected[] = {
      "\\section{Intro}",                                      // a command with a braced argument
      "{\\bfx}",                                               // no blank after the font command
      "{open",                                                 // an unbalanced brace
      "a $b",                                                  // a dollar without its partner
      "\\begin{verbatim}  \nx\n\\end{verbatim}",                // blanks before the line end
      "\\begin{itemize}\n\\end{itemize}",                      // an empty list
      "\\begin{itemize}\n\\item\n\\item b\n\\end{itemize}",     // an item without text
      "\\item a",                                              // an item outside a list
      "\\begin{center}\na\n\nb\n\\end{center}",                 // a centred block of two paragraphs
      "\\begin{itemize}\n\\item a\n\\end{enumerate}",          // mismatched ends
      "\\begin{tabular}",                                      // an environment outside the subset
      "\\begin{itemize}\n\\item a\n\\end{itemize}\\end{itemize}",  // an end without its begin
      "first\n\nsecond \\begin{center}\nx\n\\end{center}",      // a block starting inside a line
  };
  for (const char* comment : rejected) {
    Section section(String("S"), 0);
    // A paragraph already present makes both kinds of damage visible: losing it, and leaving parts
    // of the rejected comment behind. In the last case "first" is a complete paragraph before the
    // failure and still must not be added.
    section.newTextParagraph()->addPlainText(String("kept"), 0);
    const Parsed parsed = parse(section, comment);
    EXPECT_NE(parsed.result, 0) << comment;
    EXPECT_EQ(parsed.paragraphs, "P(0:kept)") << comment;
  }
}

TEST(LatexComment, NestingIsBoundedWithAClearFailure) {
  // Opens all lists before closing any, so the depth equals the argument and the outcome is one
  // outer list.
  const auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "\\begin{itemize}\\item x\n";
    for (int i = 0; i < depth; ++i) text += "\\end{itemize}";
    return text;
  };
  Section section(String("S"), 0);
  EXPECT_EQ(parseLatexComment(&section, String(nested(40).c_str())), 0);
  EXPECT_EQ(section.paragraphs().size(), 1u);
  // Depth 40 has to work and depth 5000 has to fail with a result code instead of exhausting the
  // stack. The failure adds nothing, so the one list from the first call is still alone.
  EXPECT_NE(parseLatexComment(&section, String(nested(5000).c_str())), 0);
  EXPECT_EQ(section.paragraphs().size(), 1u);
}

// The same section takes three comments in turn. An open \bf group and an unfinished verbatim
// block are both accepted, yet neither may carry over: "plain" must come out in font 0 as ordinary
// text. The unfinished block leaves no paragraph, so two remain of three comments.
TEST(LatexComment, EveryCommentStartsInThePlainFontOutsideVerbatim) {
  Section section(String("S"), 0);
  EXPECT_EQ(parse(section, "{\\bf never closed").result, 0);
  EXPECT_EQ(parse(section, "\\begin{verbatim}\nnever ended").result, 0);
  const Parsed parsed = parse(section, "plain");
  EXPECT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.paragraphs, "P(2:never closed/)P(0:plain/)");
}

// Checks the way back: \_ is parsed to a bare underscore and must be escaped again when printed,
// and the \em group must be written out with its braces.
TEST(LatexComment, ParsedParagraphsPrintAsLatex) {
  Section section(String("S"), 0);
  ASSERT_EQ(parseLatexComment(&section, String("{\\em Hi} there\n\\begin{itemize}\n\\item a\\_b\n\\end{itemize}")), 0);
  std::ostringstream text;
  Ostream out(&text);
  section.printLatex(out);
  EXPECT_EQ(text.str(),
            "\\cleardoublepage\n\\setcounter{page}{1}\n\\chapter{S}\n{\\em Hi} there\n\n\n"
            "\\begin{itemize}\n \\item \na\\_b\n\n\n\n\\end{itemize}\n\n\n");
}

}  // namespace
