// Whole documents handed to real readers: LaTeX compiled with its index, RTF converted to text,
// HTML checked.
#include <gtest/gtest.h>

#include <cstdio>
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

// The generated head declares the document in the old "\documentstyle" form, which current LaTeX
// reads in its compatibility mode; the title page and foreword are the user's files beside it.
TEST(DocumentReaders, LatexCompilesWithItsIndex) {
  SampleDocument d;
  ScratchFolder dir;
  dir.write("manual_edt.tex", print(*d.doc, NewDocument::Latex));
  dir.write("title.tex", "\\begin{center}Gear manual\\end{center}\n");
  dir.write("foreword.tex", "A foreword.\n");
  // The index read back is the index tool's list without its own environment, which the
  // document opens itself; the first run reads it empty.
  dir.write("manual_edt.tex.idx", "");
  dir.write("bare.ist", "preamble \"\"\npostamble \"\"\npage_compositor \".\"\n");
  const std::string latex = "cd '" + dir.path() + "' && pdflatex -interaction=nonstopmode -halt-on-error manual_edt.tex";

  const CommandRun first = runCommand(latex);
  ASSERT_EQ(first.status, 0) << fileText(dir.file("manual_edt.log"));
  EXPECT_NE(fileText(dir.file("manual_edt.log")).find("COMPATIBILITY MODE"), std::string::npos);
  const CommandRun index =
      runCommand("cd '" + dir.path() + "' && makeindex -s bare.ist -o manual_edt.tex.idx manual_edt.idx");
  ASSERT_EQ(index.status, 0) << index.output << fileText(dir.file("manual_edt.ilg"));
  EXPECT_NE(fileText(dir.file("manual_edt.tex.idx")).find("\\item Gear\\_1"), std::string::npos)
      << fileText(dir.file("manual_edt.tex.idx"));
  const CommandRun second = runCommand(latex);
  ASSERT_EQ(second.status, 0) << fileText(dir.file("manual_edt.log"));
  EXPECT_NE(second.output.find("Output written on manual_edt.pdf"), std::string::npos) << second.output;
}

TEST(DocumentReaders, RtfConvertsToTextInDocumentOrder) {
  SampleDocument d;
  const std::string path = writeTemporary(".rtf", print(*d.doc, NewDocument::Rtf));
  const CommandRun run = runCommand("unrtf --nopict --text " + path);
  std::remove(path.c_str());
  ASSERT_EQ(run.status, 0) << run.output;
  size_t at = 0;
  for (const char* piece : {"Gear <Manual>", "Intro 100%", "Cover", "Preface", "Alpha & Co", "Alpha text", "Details",
                            "Beta text", "Identifiers", "open, alpha, beta", "zeta_z, alpha"}) {
    at = run.output.find(piece, at);
    ASSERT_NE(at, std::string::npos) << "\"" << piece << "\" missing or out of order in:\n" << run.output;
  }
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
