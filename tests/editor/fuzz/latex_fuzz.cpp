// Fuzz target: any comment either builds paragraphs that print in every format or fails with the
// section untouched, never a crash, a hang or memory misuse; deleting the section afterwards frees
// every block the parse made.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "docgen/section.h"
#include "editor/latex.h"
#include "zun/myalloc.h"
#include "tests/zun/fuzz/library_start.h"

namespace {

void parseAndPrint(const std::string& comment) {
  Section* section = new Section(String("S"), 0);
  const int result = parseLatexComment(section, String(comment.c_str()));
  if (result != 0 && section->paragraphs().size() != 0) {
    std::fprintf(stderr, "a failed parse appended to the section\n");
    std::abort();
  }
  std::ostringstream text;
  Ostream out(&text);
  section->printASCII(out, String(""));
  section->printHTML(out);
  section->printLatex(out);
  section->printRTF(out, 0);
  delete section;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The comments need the class library, not the toolkit's windows.
  fuzzstart::startLibrary(*argc, *argv);
  // The writers' first use makes their lasting blocks.
  parseAndPrint("{\\bf a}\n\\begin{itemize}\\item b\n\\end{itemize}");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned allocated = totalAllocated();
  parseAndPrint(std::string(reinterpret_cast<const char*>(data), size));
  if (totalAllocated() != allocated) {
    std::fprintf(stderr, "a parse left %ld bytes allocated\n",
                 static_cast<long>(totalAllocated()) - static_cast<long>(allocated));
    std::abort();
  }
  return 0;
}
