// Whole documents handed to real readers: LaTeX compiled with its index, RTF converted to text,
// HTML checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "docgen_support.h"
#include "readers_support.h"
#include "sample_document.h"

namespace {

std::string print(const NewDocument& doc, int format) {
  return written([&](Ostream& o) { doc.print(o, format, String("Test")); });
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the RTF reader makes of the document in the given output form.
CommandRun readRtf(const NewDocument& doc, const char* form) {
  const std::string path = writeTemporary(".rtf", print(doc, NewDocument::Rtf));
  const CommandRun run = runCommand(std::string("unrtf --nopict ") + form + " " + path);
  std::remove(path.c_str());
  return run;
}

// The three commands that make a PDF with its index: LaTeX writes the index style beside the
// document on the first run, makeindex sorts the entries with it, the second run sets the index.
// The title page and the foreword are the user's files beside the document.
struct LatexBuild {
  std::string firstLog, indexLog, secondOutput, pageText;
};

LatexBuild buildPdf(const NewDocument& doc, const ScratchFolder& dir) {
  dir.write("doc_edt.tex", print(doc, NewDocument::Latex));
  dir.write("title.tex", "\\begin{center}Gear manual\\end{center}\n");
  dir.write("foreword.tex", "A foreword.\n");
  const std::string in = "cd '" + dir.path() + "' && ";
  const std::string latex = in + "pdflatex -interaction=nonstopmode -halt-on-error doc_edt.tex";
  LatexBuild build;
  const CommandRun first = runCommand(latex);
  build.firstLog = fileText(dir.file("doc_edt.log"));
  EXPECT_EQ(first.status, 0) << build.firstLog;
  const CommandRun index = runCommand(in + "makeindex -s doc_edt.ist -o doc_edt.tex.idx doc_edt.idx");
  build.indexLog = fileText(dir.file("doc_edt.ilg"));
  EXPECT_EQ(index.status, 0) << index.output << build.indexLog;
  const CommandRun second = runCommand(latex);
  build.secondOutput = second.output;
  EXPECT_EQ(second.status, 0) << fileText(dir.file("doc_edt.log"));
  build.pageText = runCommand(in + "pdftotext -enc UTF-8 doc_edt.pdf -").output;
  return build;
}

// The generated head declares the document in the old "\documentstyle" form, which current LaTeX
// reads in its compatibility mode; the document's link names the index file it reads back.
TEST(DocumentReaders, LatexCompilesWithItsIndex) {
  SampleDocument d;
  d.doc->setLink(String("doc_edt.tex"));
  ScratchFolder dir;
  const LatexBuild build = buildPdf(*d.doc, dir);
  EXPECT_NE(build.firstLog.find("COMPATIBILITY MODE"), std::string::npos);
  EXPECT_NE(build.indexLog.find("(1 entries accepted, 0 rejected)"), std::string::npos) << build.indexLog;
  EXPECT_NE(build.secondOutput.find("Output written on doc_edt.pdf"), std::string::npos) << build.secondOutput;
  EXPECT_NE(build.pageText.find("Gear_1, 1.1"), std::string::npos) << build.pageText;
}

// Accented letters and the euro sign reach the page; a character without a glyph is a question
// mark, not a stop; makeindex takes every entry with its special characters as text; the
// preformatted lines are shown, not run: the probe file is never read.
TEST(DocumentReaders, HostileTextReachesThePdfAsText) {
  HostileDocument d;
  d.doc->setLink(String("doc_edt.tex"));
  ScratchFolder dir;
  dir.write("probe.tex", "PROBE-WAS-READ\n");
  const LatexBuild build = buildPdf(*d.doc, dir);
  EXPECT_EQ(build.firstLog.find("Missing character"), std::string::npos) << build.firstLog;
  EXPECT_NE(build.indexLog.find("(5 entries accepted, 0 rejected)"), std::string::npos) << build.indexLog;
  EXPECT_EQ(build.pageText.find("PROBE-WAS-READ"), std::string::npos) << build.pageText;
  for (const char* piece : {"Gr\xc3\xbc\xc3\x9f" "e", "caf\xc3\xa9 \xc3\xbc" "ber 10\xe2\x82\xac, stray caf\xc3\xa9, snow ?.",
                            "line one", "\\end{verbatim}", "\\input{probe}", "keep two blanks, \xc3\xa9", "Index",
                            "b!bang, 1.1", "c@at, 1.1", "d|bar, 1.1", "quote, 1.1", "\xc3\xa9t\xc3\xa9, 1.1"})
    EXPECT_NE(build.pageText.find(piece), std::string::npos) << "\"" << piece << "\" missing from:\n" << build.pageText;
  // A picture of the page with the hostile text, for the record.
  if (const char* shots = std::getenv("QOR_SCREENSHOT_DIR")) {
    runCommand("cd '" + dir.path() + "' && pdftoppm -r 100 -png doc_edt.pdf '" + shots + "/hostile_document'");
  }
}

TEST(DocumentReaders, RtfConvertsToTextInDocumentOrder) {
  SampleDocument d;
  const CommandRun run = readRtf(*d.doc, "--text");
  ASSERT_EQ(run.status, 0) << run.output;
  size_t at = 0;
  for (const char* piece : {"Gear <Manual>", "Intro 100%", "Cover", "Preface", "Alpha & Co", "Alpha text", "Details",
                            "Beta text", "Identifiers", "open, alpha, beta", "zeta_z, alpha"}) {
    at = run.output.find(piece, at);
    ASSERT_NE(at, std::string::npos) << "\"" << piece << "\" missing or out of order in:\n" << run.output;
  }
}

// Under the head's code page: 1252 characters as hex escapes, others as Unicode escapes, a stray
// 1252 byte read as the character it stands for. The reader's HTML form names each character;
// its text form knows Latin-1 only.
TEST(DocumentReaders, RtfKeepsTheCharactersOutsideAscii) {
  HostileDocument d;
  const CommandRun run = readRtf(*d.doc, "--html");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* piece : {"Caf&eacute; Manual", "Gr&uuml;&szlig;e",
                            "caf&eacute; &uuml;ber 10&euro;, stray caf&eacute;, snow &#9731;.", "\\end{verbatim}",
                            "keep two blanks, &eacute;"})
    EXPECT_NE(run.output.find(piece), std::string::npos) << "\"" << piece << "\" missing from:\n" << run.output;
}

TEST(DocumentReaders, HtmlPassesTheCheckerWithoutErrors) {
  SampleDocument d;
  const std::string path = writeTemporary(".html", print(*d.doc, NewDocument::Html));
  const CommandRun run = runCommand("tidy -errors -q " + path);
  std::remove(path.c_str());
  // 0: clean, 1: warnings only, 2: errors.
  EXPECT_TRUE(run.status == 0 || run.status == 1) << "tidy exit " << run.status << ":\n" << run.output;
}

}  // namespace
