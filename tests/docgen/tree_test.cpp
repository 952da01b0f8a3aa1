// A small tree written in the four formats, byte for byte, and handed to real readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "docgen_support.h"
#include "readers_support.h"
#include "sample_tree.h"

namespace {

using Writer = std::function<void(const Section&, Ostream&)>;

// Giving the four formats one signature lets a test take the format as a value and loop over them;
// the arguments that plain text and RTF need in addition are fixed here.
const Writer kAscii = [](const Section& s, Ostream& o) { s.printASCII(o, String("")); };
const Writer kHtml = [](const Section& s, Ostream& o) { s.printHTML(o); };
const Writer kLatex = [](const Section& s, Ostream& o) { s.printLatex(o); };
const Writer kRtf = [](const Section& s, Ostream& o) { s.printRTF(o, 0); };

std::string print(const Section& s, const Writer& w) {
  return written([&](Ostream& o) { w(s, o); });
}

// The expected texts name the bookmark "marker#": its number depends on the bookmarks made before.
std::string withMarker(std::string text, int number) {
  const std::string name = "marker" + std::to_string(number);
  // The 7 is the length of "marker#". The replacement holds no "#", so searching on from at + 1
  // cannot match it again.
  for (size_t at = text.find("marker#"); at != std::string::npos; at = text.find("marker#", at + 1))
    text.replace(at, 7, name);
  return text;
}

// Plain text keeps the words of the link but not its address, shows the image by its alternative
// text and leaves no trace of the index markers.
const char kExpectedAscii[] = "Use & care\n\n  See   the <site>  ,   marked  a \"pic\"\n\n"
                              "  first\n  inner {x}\n  nested first\n  after\n\n";

// The "identifiersHTML" marker becomes an anchor with its blank turned into an underscore, while
// the "classes" marker writes nothing here.
const char kExpectedHtml[] = R"(
<H2>Use &amp; care</H2>
<P>
See <A HREF="http://x.org/?a=1&amp;b=&quot;2&quot;"><STRONG>the &lt;site&gt;</STRONG></A>, <EM>marked</EM><A NAME="Tool_box"></A><IMG SRC="pic.gif" ALT="a &quot;pic&quot;"><P>

<OL>
 <LI>
first<P>

<UL>
 <LI>
<CODE>inner {x}</CODE>
 </LI>
</UL>

 </LI>
 <LI>

<UL>
 <LI>
nested first
 </LI>
</UL>
<P>
after
 </LI>
</OL>

)";

// Here it is the other way round: the "classes" marker becomes an \index entry and the
// "identifiersHTML" one is dropped.
const char kExpectedLatex[] = R"(\section{Use \& care}
See {\bf the $<$site$>$}, {\em marked}\index{{\tt Gear\_1}}a "pic"

\begin{enumerate}
 \item 
first

\begin{itemize}
 \item 
{\tt inner \{x\}}


\end{itemize}

 \item 
\begin{itemize}
 \item 
nested first


\end{itemize}
after


\end{enumerate}


)";

// The second item starts with its nested list: its bullet paragraph ends before the list.
const char kExpectedRtf[] =
    R"(\pard\plain \s3\sb240\sa60\keepn\outlinelevel2 \f1 {\field{\*\fldinst {\b  AUTONUMLGL \\e }}{\fldrslt \hich\af1\dbch\af0\loch\f1 \'31\'2e\'32\'2e\'31}}{\b  Use & care\par}
\pard\plain \qj\fs20 {See {\b the <site>}, { {\*\bkmkstart marker#}{\i marked}{\*\bkmkend marker#} }
{\b0\v {\xe {\f2\fs20 Gear_1}}}\pard\li-567\plain \qj{\field{\*\fldinst INCLUDEPICTURE "pic.gif" \\* MERGEFORMAT \\d}{\fldrslt }}\par}
\pard \fi-283\li567{\*\pn \pnlvlblt\ilvl0\ls2\pnrnot0\pnf3\pnstart1\pnindent360\pnhang{\pntxtb \'b7}}\ls2\plain \qj\fs20 {first\par}
\pard \fi-283\li1134{\*\pn \pnlvlblt\ilvl0\ls2\pnrnot0\pnf3\pnstart1\pnindent360\pnhang{\pntxtb \'b7}}\ls2\plain \qj\fs20 {{\f2\fs20 inner \{x\}}\par}
\pard \fi-283\li567{\*\pn \pnlvlblt\ilvl0\ls2\pnrnot0\pnf3\pnstart1\pnindent360\pnhang{\pntxtb \'b7}}\ls2\plain \qj\fs20 {\par}
\pard \fi-283\li1134{\*\pn \pnlvlblt\ilvl0\ls2\pnrnot0\pnf3\pnstart1\pnindent360\pnhang{\pntxtb \'b7}}\ls2\plain \qj\fs20 {nested first\par}
\pard\li567\plain \qj\fs20 {after\par}

)";

TEST(Tree, WritesEachFormatByteForByte) {
  SampleTree t;
  EXPECT_EQ(print(*t.section, kAscii), kExpectedAscii);
  EXPECT_EQ(print(*t.section, kHtml), kExpectedHtml);
  EXPECT_EQ(print(*t.section, kLatex), kExpectedLatex);
  EXPECT_EQ(print(*t.section, kRtf), withMarker(kExpectedRtf, t.bookmark->number()));
}

TEST(Tree, PrintingChangesNothingSoTheSameTreePrintsTheSameBytes) {
  SampleTree t;
  for (const Writer* w : {&kAscii, &kHtml, &kLatex, &kRtf}) {
    const std::string first = print(*t.root, *w);
    // Without this check a writer that produced nothing would pass, as two empty texts are equal.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(print(*t.root, *w), first);
  }
}

TEST(Tree, RtfGroupsBalanceAndAReaderTakesTheText) {
  SampleTree t;
  const std::string body = print(*t.section, kRtf);
  // The body is checked before it is wrapped, because the wrapper below adds a group of its own
  // around it.
  EXPECT_EQ(openRtfGroups(body), 0) << body;

  // The section is written without a document header, so the wrapper supplies one, with a font
  // table for the numbers the body refers to, such as \f2 for code.
  const std::string path = writeTemporary(
      ".rtf", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}"
              "{\\f2 Courier New;}{\\f3 Symbol;}}\n" + body + "}\n");
  const CommandRun run = runCommand("unrtf --nopict --text " + path);
  // Removed before the assertions, which may leave the test early.
  std::remove(path.c_str());
  ASSERT_EQ(run.status, 0) << run.output;
  size_t at = 0;
  for (const char* piece : {"Use & care", "See the <site>,", "marked", "first", "inner {x}", "nested first", "after"}) {
    // Each search starts where the last piece was found, so a piece that is present but too early
    // counts as missing.
    at = run.output.find(piece, at);
    ASSERT_NE(at, std::string::npos) << "\"" << piece << "\" missing or out of order in:\n" << run.output;
  }
}

TEST(Tree, HtmlPassesTheCheckerWithoutErrors) {
  SampleTree t;
  const std::string path = writeTemporary(
      ".html", "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<HTML><HEAD><TITLE>Guide</TITLE></HEAD><BODY>" +
                   print(*t.section, kHtml) + "</BODY></HTML>\n");
  // runCommand gives -1 when the command does not exit normally, and that fails the check below
  // just as an exit status of 2 does.
  const CommandRun run = runCommand("tidy -errors -q " + path);
  std::remove(path.c_str());
  // 0: clean, 1: warnings only, 2: errors.
  EXPECT_TRUE(run.status == 0 || run.status == 1) << "tidy exit " << run.status << ":\n" << run.output;
}

}  // namespace
