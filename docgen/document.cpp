// NewDocument: the head and tail of each format around the document's content, and the index of
// the whole document.
#include "docgen/document.h"

#include <ostream>

#include "docgen/bookmark.h"
#include "docgen/idxmarkr.h"
#include "docgen/index.h"
#include "docgen/paragrph.h"
#include "docgen/subdoc.h"
#include "zun/error.h"

// Writes a whole document in one of four formats and gathers its index markers into an index.
// Control enters through print, which picks a writer; each writer puts out the format's fixed
// head, then walks the title, paragraphs and subsections, which print themselves, and then closes
// what the head opened. The fixed text lives in tables of lines, some of which leave a group or
// environment open for the writer to close, so a table and its writer must change together. The
// per-element print methods and the index registry calls inherited from the section classes are
// refused here, since a document is the root and is printed only as a whole.
QOR_DEFINE_CLASS(NewDocument, ForcedSection, 1, QOR_READERS(NewDocument), nullptr)

namespace {

// Ends the line without flushing, unlike std::endl, because the heads are written as long runs of
// short lines.
void endLine(std::ostream& os) { os << '\n'; }

// Ends every line, the last one included, so whatever is written after a table starts on a line of
// its own.
void writeLines(std::ostream& os, const char* const* lines, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    os << lines[i];
    endLine(os);
  }
}

// The environment's printed form.
void putEnvironment(std::ostream& os, const Object& environment) { environment.printTo(os); }

// The makeindex style the index needs: the document opens and closes the index list itself, and
// page numbers read chapter, full stop, page. LaTeX writes it beside the document as it runs,
// named after the job, so the document carries all it needs.
const char* const kLatexIndexStyle[] = {
    R"(\begin{filecontents*}[overwrite]{\jobname.ist})",
    R"(preamble "")",
    R"(postamble "")",
    R"(page_compositor ".")",
    R"(\end{filecontents*})",
};

// Compatibility mode takes every byte above 127 for a character of its own; they are made the
// UTF-8 reader again, with fonts that hold the accented letters and the symbols of code page
// 1252 (the characters the text escaping lets through).
const char* const kLatexPreamble[] = {
    R"(\documentstyle{book})",
    R"(\makeatletter\@tempcnta=128 \loop\catcode\@tempcnta=13 \advance\@tempcnta\@ne\ifnum\@tempcnta<256 \repeat\makeatother)",
    R"(\RequirePackage[T1]{fontenc})",
    R"(\RequirePackage{textcomp})",
    R"(\setcounter{secnumdepth}{2})",
    R"(\setcounter{tocdepth}{3})",
    R"(\def\TraceOn{\tracingcommands=2\tracingmacros=2})",
    R"(\def\TraceOff{\tracingcommands=0\tracingmacros=0})",
    R"(\makeindex)",
    R"(\begin{document})",
    R"(\include{title})",
    R"(\oddsidemargin  1.4in)",
    R"(\evensidemargin  0.5in)",
    R"(~\\)",
    R"(\newpage)",
    R"(\hbadness=10000)",
    R"(\vbadness=10000)",
    R"(\sloppy)",
    R"(\pagenumbering{roman})",
    R"(\tableofcontents)",
    R"(\cleardoublepage)",
    R"(\begin{theindex})",
};

// After the front matter: the foreword, then page numbers that read chapter, full stop, page.
const char* const kLatexChapterStart[] = {
    R"(\cleardoublepage)",
    R"(\include{foreword})",
    R"(% For numeration inside chapters)",
    R"(\makeatletter)",
    R"(\def\pagenumbering#1{\global\c@page \@ne)",
    R"(\gdef\thepage{\thechapter.\csname @#1\endcsname \c@page}})",
    R"(\def\@pnumwidth{2em})",
    R"(\makeatother)",
    R"(% End of declaration)",
    R"(\cleardoublepage)",
    R"(\setcounter{chapter}{0})",
    R"(\setcounter{page}{1})",
    R"(\pagenumbering{arabic})",
};

// Fonts, colours, the heading styles and the two list definitions that sections and list items
// refer to, A4 paper and the section defaults.
const char* const kRtfHead[] = {
    R"rtf({\rtf1\ansi\ansicpg1252\uc1 \deff0\deflang1033)rtf",
    R"rtf({\fonttbl)rtf",
    R"rtf({\f0\froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;})rtf",
    R"rtf({\f1\fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;})rtf",
    R"rtf({\f2\fmodern\fcharset0\fprq1{\*\panose 02070309020205020404}Courier New;})rtf",
    R"rtf({\f3\froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;}})rtf",
    R"rtf({\colortbl;)rtf",
    R"rtf(\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;)rtf",
    R"rtf(\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;)rtf",
    R"rtf(\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;)rtf",
    R"rtf(\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;})rtf",
    R"rtf({\stylesheet)rtf",
    R"rtf({\widctlpar \fs20 \snext0 Normal;})rtf",
    R"rtf({\s1\fi-432\li432\sb240\sa360\keepn\widctlpar\jclisttab\tx432\ls1\outlinelevel0 \b\f1\fs28\kerning28 \sbasedon0 \snext0 heading 1;})rtf",
    R"rtf({\s2\fi-576\li576\sb240\sa60\keepn\widctlpar\jclisttab\tx576\ls1\ilvl1\outlinelevel1 \b\i\f1 \sbasedon0 \snext0 heading 2;})rtf",
    R"rtf({\s3\fi-720\li720\sb240\sa60\keepn\widctlpar\jclisttab\tx720\ls1\ilvl2\outlinelevel2 \f1 \sbasedon0 \snext0 heading 3;})rtf",
    R"rtf({\s4\fi-864\li864\sb240\sa60\keepn\widctlpar\jclisttab\tx864\ls1\ilvl3\outlinelevel3 \b\f1 \sbasedon0 \snext0 heading 4;})rtf",
    R"rtf({\*\cs10 \additive Default Paragraph Font;})rtf",
    R"rtf({\s15\qj\widctlpar \fs20 \sbasedon0 \snext15 Body Text;})rtf",
    R"rtf({\s16\widctlpar\tqc\tx4819\tqr\tx9638\adjustright \fs20 \sbasedon0 \snext16 header;})rtf",
    R"rtf({\s17\widctlpar\tqc\tx4819\tqr\tx9638\adjustright \fs20 \sbasedon0 \snext17 footer;})rtf",
    R"rtf({\*\cs18 \additive \sbasedon10 page number;}})rtf",
    R"rtf({\*\listtable)rtf",
    R"rtf({\list\listtemplateid68157441\listsimple)rtf",
    R"rtf({\listlevel\levelnfc23\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li360\jclisttab\tx360 })rtf",
    R"rtf({\listname ;}\listid214440009})rtf",
    R"rtf({\list\listtemplateid68157477)rtf",
    R"rtf({\listlevel\levelnfc0\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'01\'00;}{\levelnumbers\'01;}\s1\fi-432\li432\jclisttab\tx432 })rtf",
    R"rtf({\listlevel\levelnfc0\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'03\'00.\'01;}{\levelnumbers\'01\'03;}\s2\fi-576\li576\jclisttab\tx576 })rtf",
    R"rtf({\listlevel\levelnfc0\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'05\'00.\'01.\'02;}{\levelnumbers\'01\'03\'05;}\s3\fi-720\li720\jclisttab\tx720 })rtf",
    R"rtf({\listlevel\levelnfc0\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'07\'00.\'01.\'02.\'03;}{\levelnumbers\'01\'03\'05\'07;}\s4\fi-864\li864\jclisttab\tx864 })rtf",
    R"rtf({\listname ;}\listid1901211939}})rtf",
    R"rtf({\*\listoverridetable)rtf",
    R"rtf({\listoverride\listid1901211939\listoverridecount0\ls1})rtf",
    R"rtf({\listoverride\listid214440009\listoverridecount0\ls2}})rtf",
    R"rtf(\paperw11906\paperh16838\margl1276\margr1276\margt1418\margb1134\gutter851)rtf",
    R"rtf(\deftab708\widowctrl\ftnbj\aenddoc\hyphhotz283\hyphcaps0\formshade)rtf",
    R"rtf(\viewkind4\viewscale100\pgbrdrhead\pgbrdrfoot \fet0\sectd\sbkodd)rtf",
    R"rtf(\linex0\headery1440\footery1440\colsx709\endnhere\sectdefaultcl)rtf",
    R"rtf({\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}})rtf",
    R"rtf({\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}})rtf",
    R"rtf({\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang{\pntxta .}})rtf",
    R"rtf({\*\pnseclvl4\pnlcltr\pnstart1\pnindent720\pnhang{\pntxta )}})rtf",
    R"rtf({\*\pnseclvl5\pndec\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})rtf",
    R"rtf({\*\pnseclvl6\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})rtf",
    R"rtf({\*\pnseclvl7\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})rtf",
    R"rtf({\*\pnseclvl8\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})rtf",
    R"rtf({\*\pnseclvl9\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})rtf",
    R"rtf({\*\filetbl)rtf",
};

// Takes the line count from the array's type, so lines can be added to or removed from a table
// without a count to keep in step.
template <size_t N>
void writeLines(std::ostream& os, const char* const (&lines)[N]) {
  // Three arguments select the pointer overload above; this is not a recursive call.
  writeLines(os, lines, N);
}

}  // namespace

NewDocument::NewDocument(const String& title, int font) : ForcedSection(title, font, 0) {}
NewDocument::NewDocument(const String& title, const String& name, int font) : ForcedSection(title, name, font, 0) {}
NewDocument::NewDocument(Section& source) : ForcedSection(source) {}
NewDocument::NewDocument(std::istream& in, NewDocument& where) : ForcedSection(in, where) {}
NewDocument::NewDocument(int* fd, NewDocument& where) : ForcedSection(fd, where) {}

// A document answers with itself as the root of its tree. One that has been put inside another
// section breaks that rule and trips the assertion.
NewDocument* NewDocument::document() {
  QOR_ASSERT_TEXT(parent() == nullptr, "parent == 0");
  return this;
}

// The element-level print calls carry no environment and no format head, so they are refused in
// favour of print. Code in this class that wants the inherited behaviour must name the base class,
// as writeRTF does.
void NewDocument::printASCII(Ostream&, const String&) const { illegalMethod("printASCII"); }
void NewDocument::printHTML(Ostream&) const { illegalMethod("printHTML"); }
void NewDocument::printLatex(Ostream&) const { illegalMethod("printLatex"); }
void NewDocument::printRTF(Ostream&, int) const { illegalMethod("printRTF"); }

// The null return is reached only if illegalMethod comes back.
Index* NewDocument::findIndex(const String&) {
  illegalMethod("findIndex");
  return nullptr;
}
Index* NewDocument::findIndex(const String&, int) {
  illegalMethod("findIndex");
  return nullptr;
}
void NewDocument::addIndex(Index*) { illegalMethod("addIndex"); }

// Builds a new index on every call and hands it to the caller without keeping a pointer to it.
// Both filters have a value that lets everything through: an empty kind takes markers of any index
// name, and level 0 takes markers of any section level. For example, an empty kind with level 2
// takes each marker whose section level is 2, whatever its index name.
Index* NewDocument::makeIndex(const String& kind, int level) {
  OrderedCltn markers;
  getIndexMarkers(markers);
  Index* index = new Index(String(""), kind, 0);
  for (unsigned i = 0; i < markers.size(); ++i) {
    IndexMarker* marker = static_cast<IndexMarker*>(markers.atIndex(static_cast<int>(i)));
    // Tests the length first, so that an empty kind means no filter rather than a match on markers
    // with an empty index name.
    if (kind.length() > 0 && !marker->indexName().isEqual(kind)) continue;
    if (level == 0 || marker->sectionLevel() == level) index->addMarker(marker);
  }
  return index;
}

// Only the HTML and LaTeX writers receive the environment, because only they write the line saying
// what generated the document. An unknown format trips the assertion and writes nothing.
void NewDocument::print(Ostream& out, int format, const Object& environment) const {
  switch (format) {
    case Html:
      writeHTML(out, environment);
      break;
    case Latex:
      writeLatex(out, environment);
      break;
    case PlainTextFormat:
      writeASCII(out);
      break;
    case Rtf:
      writeRTF(out);
      break;
    default:
      QOR_ASSERT(0);
  }
}

// The title, each paragraph and each subsection start at the left margin, with a newline after
// each. An empty document still yields its title and one line end.
void NewDocument::writeASCII(Ostream& out) const {
  std::ostream& os = out.stream();
  const String noIndent("");
  title().printASCII(out, noIndent);
  endLine(os);
  for (unsigned i = 0; i < paragraphs().size(); ++i) {
    paragraph(i)->printASCII(out, noIndent);
    endLine(os);
  }
  for (unsigned i = 0; i < subsections().size(); ++i) {
    subsection(i)->printASCII(out, noIndent);
    endLine(os);
  }
}

void NewDocument::writeHTML(Ostream& out, const Object& environment) const {
  std::ostream& os = out.stream();
  os << R"(<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML 2.0//EN">)";
  endLine(os);
  os << "<HTML>";
  endLine(os);
  os << "<HEAD>";
  endLine(os);
  // The TITLE element holds plain characters only, so it takes the title's text and escapes it in
  // place in a local String. The heading further down calls printHTML instead and so keeps the
  // title's formatting.
  String titleText(title().text());
  TextElement::htmlEscape(titleText);
  os << "<TITLE>";
  put(os, titleText);
  endLine(os);
  os << "</TITLE>";
  endLine(os);
  os << "<!-- Document generated by the ";
  putEnvironment(os, environment);
  os << " environment -->";
  endLine(os);
  os << "</HEAD>";
  endLine(os);
  endLine(os);
  os << "<H1><BIG><BIG>";
  title().printHTML(out);
  os << "</BIG></BIG></H1>";
  endLine(os);
  for (unsigned i = 0; i < paragraphs().size(); ++i) {
    // No closing tag is written, since HTML ends a paragraph at the next block element.
    os << "<P>";
    endLine(os);
    paragraph(i)->printHTML(out);
  }
  endLine(os);
  for (unsigned i = 0; i < subsections().size(); ++i) subsection(i)->printHTML(out);
  endLine(os);
  // HTML 2.0 lets the body begin without its start tag.
  os << "</BODY>";
  endLine(os);
  os << "</HTML>";
  endLine(os);
}

void NewDocument::writeLatex(Ostream& out, const Object& environment) const {
  std::ostream& os = out.stream();
  // The environment has to print on a single line: a LaTeX comment ends at the line break, and
  // anything after it would be typeset ahead of the document style.
  os << "% Document generated by the ";
  putEnvironment(os, environment);
  os << " environment";
  endLine(os);
  // Goes ahead of the preamble because filecontents* belongs before the document style line, which
  // is the preamble's first.
  writeLines(os, kLatexIndexStyle);
  // The last line of this table opens theindex and leaves it open, so only the index entries may
  // be written between here and the matching end below.
  writeLines(os, kLatexPreamble);
  // The index makeindex writes beside the output file, whose name is the document's link; the
  // first run, before there is one, goes on without it.
  os << "\\InputIfFileExists{";
  put(os, link());
  os << ".idx}{}{}";
  endLine(os);
  // Closes the environment opened by the preamble table. It is written whether or not the index
  // file was found, so the environments stay balanced.
  os << "\\end{theindex}";
  endLine(os);
  for (unsigned i = 0; i < paragraphs().size(); ++i) paragraph(i)->printLatex(out);
  endLine(os);
  // The title page and the foreword come from the user's files; the first subsection is not
  // written, the second stands in the front matter, the rest are the chapters. A document with
  // fewer subsections writes what it has.
  if (subsections().size() > 1) subsection(1)->printLatex(out);
  // Written even when there are no chapters to follow. It redefines page numbering after the roman
  // front matter, so that page 5 in chapter 2 prints as 2.5, the form the page_compositor line of
  // the index style tells makeindex to expect. The chapter counter is set back to 0 so that the
  // first chapter is number 1.
  writeLines(os, kLatexChapterStart);
  // With four subsections, index 0 is skipped, index 1 has gone into the front matter, and 2 and 3
  // are written here. With two or fewer the loop does not run.
  for (unsigned i = 2; i < subsections().size(); ++i) subsection(i)->printLatex(out);
  endLine(os);
  os << "\\end{document}";
  endLine(os);
}

// The head table leaves two groups open: the document itself, from its first line, and the file
// table, from its last. The file table is closed after the entries, the document at the very end.
// RTF wants the file table in the header, so the subdocuments are visited once for their entries
// before any content is written.
void NewDocument::writeRTF(Ostream& out) const {
  std::ostream& os = out.stream();
  writeLines(os, kRtfHead);
  // Looks at direct subsections only. The kind test also accepts classes derived from SubDocument,
  // and it has to come before the cast.
  for (unsigned i = 0; i < subsections().size(); ++i)
    if (subsection(i)->isKindOf(class_SubDocument))
      static_cast<const SubDocument*>(subsection(i))->printFileTableEntry(out);
  // Closes the file table group, which is written even when no subsection is a SubDocument.
  os << "}";
  endLine(os);
  endLine(os);
  // The running heads come before the body text, because RTF headers apply to the section in which
  // they are declared and should precede its text.
  writeRunningHeads(os);
  endLine(os);
  // The qualified call is needed: a plain printRTF would reach this class's own override, which
  // refuses.
  Section::printRTF(out, 0);
  // The brace matches the one that opens the first line of the head table.
  os << "\\par}";
  endLine(os);
}

// Sets up facing-page headers that repeat the title by reference: a REF field names the title's
// bookmark, and the word processor fills in its text in upper case. Only the first Bookmark among
// the title's elements is used; a title without one gets no running heads at all.
void NewDocument::writeRunningHeads(std::ostream& os) const {
  const OrderedCltn& elements = title().elements();
  for (unsigned i = 0; i < elements.size(); ++i) {
    const Object* element = elements.atIndex(static_cast<int>(i));
    if (!element->isKindOf(class_Bookmark)) continue;
    const String marker = static_cast<const Bookmark*>(element)->markerName();
    os << R"(\facingp)";
    endLine(os);
    // Left pages put the page number at the outer edge and the title after the tab. The
    // right-aligned tab at 8505 twips sits at the edge of the text: the head table's paper width
    // 11906, less two margins of 1276 and a gutter of 851, leaves 8503.
    os << R"({\headerl \pard\plain \s16\widctlpar\tqr\tx8505\adjustright \fs20)";
    endLine(os);
    os << R"({\field{\*\fldinst {\cs18  PAGE }}{\fldrslt }}{\tab })";
    endLine(os);
    os << R"({\field{\*\fldinst {\cs18  REF )";
    put(os, marker);
    // In a raw string both backslashes reach the file. RTF reads the pair as one literal
    // backslash, so the field instruction receives its switches as \* UPPER and \* MERGEFORMAT.
    os << R"(\\* UPPER \\* MERGEFORMAT }}{\fldrslt }})";
    endLine(os);
    os << R"({\par }})";
    endLine(os);
    // Right pages mirror the left ones, with the title first and the page number at the tab, so
    // the number again falls on the outer edge.
    os << R"({\headerr \pard\plain \s16\widctlpar\tqr\tx8505\adjustright \fs20)";
    endLine(os);
    os << R"({\field{\*\fldinst { REF )";
    put(os, marker);
    os << R"(\\* UPPER \\* MERGEFORMAT }}{\fldrslt }}{\tab })";
    endLine(os);
    os << R"({\field{\*\fldinst {\cs18  PAGE }}{\fldrslt }})";
    endLine(os);
    os << R"({\par }})";
    endLine(os);
    // Stops at the first bookmark; going on would declare the same headers again for each further
    // one.
    return;
  }
}
