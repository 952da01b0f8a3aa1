// Fuzz target: any file either reads to its end or fails with a parse error, never a crash, a hang
// or memory misuse; what was read is converted into a drawing whose every coordinate is a finite
// number and which, when small, stores, reads back and stores again the same (unless it holds a
// text that reads back as a record of the oldest form), as a saved drawing must; the import, which
// converts while it reads, stops with the same message and, unless a BLOCKS section follows the
// entities it converted while reading, gives the same drawing and notes; deleting the
// drawings and the parsers afterwards frees every object the reading and the conversion made.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxfparser.h"
#include "gui/dynicon.h"
#include "kelvarin/drawstr.h"
#include "zun/myalloc.h"
#include "zun/storetext.h"
#include "tests/zun/fuzz/library_start.h"

namespace {

std::string inputPath;
// The reader's diagnostic lines are not looked at.
std::ostringstream discarded;

// Storing and reading back a drawing costs many times its conversion: a few blocks nested in a
// small file make hundreds of thousands of objects, which are only checked for finite numbers.
constexpr size_t kMostStored = 1000;

[[noreturn]] void fail(const char* what, const char* detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail);
  std::abort();
}

struct Walked {
  size_t objects = 0;
  // A text of height 0 or 1 reads back as a record of the oldest form, which kept no height.
  bool textOfOldHeight = false;
};

// Every object's position and box are finite numbers.
Walked checkFinite(const DynamicIcon& drawing) {
  std::vector<const DrawIcon*> toVisit{&drawing};
  Walked walked;
  while (!toVisit.empty()) {
    const DrawIcon* ob = toVisit.back();
    toVisit.pop_back();
    ++walked.objects;
    double x = 0, y = 0, width = 0, height = 0;
    ob->getBoundingBox(x, y, width, height);
    for (const double v : {ob->x(), ob->y(), x, y, width, height})
      if (!std::isfinite(v)) fail("a coordinate that is no finite number", ob->className());
    if (ob->isKindOf(class_DrawString)) {
      const double textHeight = static_cast<const DrawString*>(ob)->dy();
      walked.textOfOldHeight = walked.textOfOldHeight || textHeight == 0 || textHeight == 1;
    }
    if (!ob->isKindOf(class_CompositeIcon)) continue;
    const CompositeIcon& group = *static_cast<const CompositeIcon*>(ob);
    for (unsigned i = 0; i < group.size(); ++i) toVisit.push_back(group.atIndex(static_cast<int>(i)));
  }
  return walked;
}

void checkReadsBack(const DynamicIcon& drawing, bool storesAgainTheSame) {
  std::ostringstream stored;
  storeObject(stored, drawing);
  String error;
  std::istringstream in(stored.str());
  Object* read = tryReadText(error, in, "DynamicIcon");
  if (read == nullptr || read == nil) fail("the stored drawing does not read back", error.chars());
  std::ostringstream again;
  storeObject(again, *read);
  read->destroyDeep();
  if (storesAgainTheSame && again.str() != stored.str()) fail("the drawing read back stores otherwise", "");
}

// The line, stripped of blanks and in upper case, as the reader compares names.
std::string normalized(std::string line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!line.empty() && blank(line.back())) line.pop_back();
  size_t first = 0;
  while (first < line.size() && blank(line[first])) ++first;
  line.erase(0, first);
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return line;
}

// Whether a BLOCKS section follows an ENTITIES section that follows a BLOCKS section. The import
// converts such entities as it reads them, with the blocks read so far; reading, then converting,
// uses those of the whole file. Entities before any blocks wait for the file's end on both ways,
// and a HEADER after converted entities has the import read the file again. Release 12 files keep
// the sections in order.
bool blocksAfterConvertedEntities(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') {
      line += static_cast<char>(data[i]);
      continue;
    }
    lines.push_back(normalized(line));
    line.clear();
  }
  lines.push_back(normalized(line));
  const auto isCode = [](const std::string& text, long code) {
    char* end = nullptr;
    return !text.empty() && std::strtol(text.c_str(), &end, 10) == code && *end == '\0';
  };
  bool blocksRead = false, entitiesConverted = false;
  for (size_t i = 0; i + 3 < lines.size(); i += 2) {
    if (!isCode(lines[i], 0) || lines[i + 1] != "SECTION" || !isCode(lines[i + 2], 2)) continue;
    const std::string& name = lines[i + 3];
    if (entitiesConverted && name == "BLOCKS") return true;
    entitiesConverted = entitiesConverted || (blocksRead && name == "ENTITIES");
    blocksRead = blocksRead || name == "BLOCKS";
  }
  return false;
}

void readFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(inputPath.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  DxfParser* parser = new DxfParser(String(inputPath.c_str()));
  const String message = parser->tryParse();
  String notes;
  DynamicIcon* drawing = parser->buildIcon(notes);
  const Walked walked = checkFinite(*drawing);
  if (walked.objects <= kMostStored) checkReadsBack(*drawing, !walked.textOfOldHeight);
  DxfParser* importer = new DxfParser(String(inputPath.c_str()));
  String importMessage, importNotes;
  DynamicIcon* imported = importer->importDrawing(importMessage, importNotes);
  checkFinite(*imported);
  const bool comparable = !blocksAfterConvertedEntities(data, size);
  if (std::strcmp(importMessage.chars(), message.chars()) != 0) fail("the import stops otherwise", importMessage.chars());
  if (comparable && std::strcmp(importNotes.chars(), notes.chars()) != 0)
    fail("the import notes otherwise", importNotes.chars());
  if (comparable && walked.objects <= kMostStored) {
    std::ostringstream read, converted;
    storeObject(read, *drawing);
    storeObject(converted, *imported);
    if (converted.str() != read.str()) fail("the import draws otherwise", "");
  }
  delete imported;
  delete importer;
  delete drawing;
  delete parser;
  discarded.str(std::string());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Drawing objects need the class library and the contexts, not the toolkit's windows.
  fuzzstart::startLibrary(*argc, *argv);
  inputPath = "/tmp/dxf_fuzz_input." + std::to_string(getpid());
  std::cout.rdbuf(discarded.rdbuf());
  std::cerr.rdbuf(discarded.rdbuf());
  // The first parse error makes the library's lasting blocks (the error table's texts), and the
  // first drawing of each kind the lasting drawing contexts of the colours a conversion uses.
  const char first[] = "0\nLINE\n";
  readFile(reinterpret_cast<const uint8_t*>(first), sizeof first - 1);
  const char everyKind[] =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\n0\n0\nCIRCLE\n8\n0\n40\n1\n0\nARC\n8\n0\n40\n1\n0\nTEXT\n8\n0\n40\n1\n1\nA\n"
      "0\nPOLYLINE\n8\n0\n0\nVERTEX\n0\nVERTEX\n10\n1\n0\nSEQEND\n0\nDIMENSION\n8\n0\n14\n1\n"
      "0\nINSERT\n8\n0\n2\nB\n0\nENDSEC\n0\nEOF\n";
  readFile(reinterpret_cast<const uint8_t*>(everyKind), sizeof everyKind - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned allocated = totalAllocated();
  readFile(data, size);
  if (totalAllocated() != allocated) {
    std::fprintf(stderr, "a reading left %ld bytes allocated\n",
                 static_cast<long>(totalAllocated()) - static_cast<long>(allocated));
    std::abort();
  }
  return 0;
}
