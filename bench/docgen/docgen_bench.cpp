// The document writers: 2,000 sections, each with three paragraphs and a list, written whole in
// each of the four formats, into memory and into a file. The throughput counter is the output's
// bytes per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <streambuf>
#include <vector>

#include "docgen/listitem.h"
#include "docgen/section.h"
#include "docgen/textelem.h"
#include "docgen/textlist.h"
#include "zun/filestream.h"
#include "zun/library.h"

namespace {

constexpr int kSections = 2000;

// Running text with the characters each format escapes, in several fonts.
std::unique_ptr<Section> makeDocument() {
  std::unique_ptr<Section> root(new Section(String("Document"), 0));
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

void print(const Section& document, int format, Ostream& out) {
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

void writeDocument(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const std::unique_ptr<Section> document = makeDocument();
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
  state.SetLabel(kFormats[format]);
  state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(writeDocument)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The same into a file, as a document is written: the stream is flushed at every line end.
void writeDocumentFile(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const std::unique_ptr<Section> document = makeDocument();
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
  state.SetLabel(kFormats[format]);
}
BENCHMARK(writeDocumentFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The class library is started as the program's main does.
  libraryStart(argc, argv, 0);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return libraryExit(0);
}
