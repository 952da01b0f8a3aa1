// The document writers: 2,000 sections, each with three paragraphs and a list, written in each of
// the four formats, into memory and into a file: the section tree alone, and the whole document
// with the head and tail of its format. The throughput counter is the output's bytes per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "docgen/document.h"
#include "docgen/listitem.h"
#include "docgen/section.h"
#include "docgen/textelem.h"
#include "docgen/textlist.h"
#include "zun/filestream.h"
#include "zun/library.h"

namespace {

constexpr int kSections = 2000;

// Running text with the characters each format escapes, in several fonts; under a document root
// when whole is set.
std::unique_ptr<Section> makeDocument(bool whole) {
  std::unique_ptr<Section> root(whole ? new NewDocument(String("Document"), 0) : new Section(String("Document"), 0));
  for (int s = 0; s < kSections; ++s) {
    Section* section = root->addSection(new Section(formatToString("Section %d: state & transitions", s), 0));
    for (int p = 0; p < 3; ++p) {
      TextParagraph* para = section->newTextParagraph();
      para->addPlainText(String("The process waits for a signal from its peer; when it arrives, the timer "
                                "T1 is stopped and the state changes to "),
                         TextElement::Plain);
      para->addPlainText(String("connected_state"), TextElement::Code);
      para->addPlainText(String(". Values {a, b} <= 100% are kept "), TextElement::Plain);
      para->addPlainText(String("as they are"), TextElement::Emphasis);
      para->addHyperLink(String("see the table"), String("table.html#t1"), TextElement::Strong);
      para->addPlainText(String(" for the path C:\\work\\model and its  \"quoted\"  names."), TextElement::Plain);
    }
    TextList* list = section->newTextList();
    for (int i = 0; i < 3; ++i) {
      list->newItem();
      list->newTextParagraph()->addPlainText(formatToString("Item %d of the list: input -> output", i), 0);
    }
  }
  return root;
}

// A memory stream whose storage is kept from one run to the next, so the figures are the
// writers' and not the growth of a string stream.
class MemorySink : public std::streambuf {
 public:
  MemorySink() : storage_(1 << 16) { rewind(); }
  void rewind() { setp(storage_.data(), storage_.data() + storage_.size()); }
  size_t written() const { return static_cast<size_t>(pptr() - pbase()); }

 protected:
  int_type overflow(int_type c) override {
    const size_t used = written();
    storage_.resize(storage_.size() * 2);
    setp(storage_.data(), storage_.data() + storage_.size());
    pbump(static_cast<int>(used));
    if (c != traits_type::eof()) sputc(static_cast<char>(c));
    return traits_type::not_eof(c);
  }

 private:
  std::vector<char> storage_;
};

const char* const kFormats[] = {"plain text", "HTML", "LaTeX", "RTF"};
// The document's format numbers in the order of kFormats.
const int kDocumentFormats[] = {NewDocument::PlainTextFormat, NewDocument::Html, NewDocument::Latex, NewDocument::Rtf};

// Range 0..3: the section tree in that format; 4..7: the whole document.
void print(const Section& document, int format, Ostream& out) {
  if (format >= 4) {
    static_cast<const NewDocument&>(document).print(out, kDocumentFormats[format - 4], String("bench"));
    return;
  }
  switch (format) {
    case 0:
      document.printASCII(out, String(""));
      break;
    case 1:
      document.printHTML(out);
      break;
    case 2:
      document.printLatex(out);
      break;
    default:
      document.printRTF(out, 0);
  }
}

std::string label(int format) {
  return std::string(format >= 4 ? "whole document, " : "sections, ") + kFormats[format % 4];
}

void writeDocument(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const std::unique_ptr<Section> document = makeDocument(format >= 4);
  MemorySink sink;
  std::ostream text(&sink);
  Ostream out(&text);
  size_t bytes = 0;
  for (auto _ : state) {
    sink.rewind();
    print(*document, format, out);
    bytes = sink.written();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.SetLabel(label(format));
  state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(writeDocument)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// The same into a file, as a document is written.
void writeDocumentFile(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const std::unique_ptr<Section> document = makeDocument(format >= 4);
  const String path = formatToString("/tmp/docgen_bench_%d.out", static_cast<int>(getpid()));
  long bytes = 0;
  for (auto _ : state) {
    Ostream out(path);
    print(*document, format, out);
    out.close();
    state.PauseTiming();
    bytes = Istream(path).fileSize();
    state.ResumeTiming();
  }
  std::remove(path.chars());
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.SetLabel(label(format));
}
BENCHMARK(writeDocumentFile)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The class library is started as the program's main does.
  libraryStart(argc, argv, 0);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return libraryExit(0);
}
