// The text-file editor with a 10 MB file: opening it (read, put into the text window and painted)
// and a search from the start for a word that only its last line holds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "editor/textedit.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "statetra/fileedt.h"

namespace {

constexpr size_t kFileBytes = 10 * 1000 * 1000;

// A 10 MB text file of numbered lines, written once for the process and removed at its end.
struct TenMegabyteFile {
  TenMegabyteFile() {
    char pattern[] = "/tmp/qor-edit-bench-XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    name = pattern;
    std::ofstream out(name, std::ios::binary);
    size_t written = 0;
    for (int i = 0; written < kFileBytes; ++i) {
      const std::string line = "line " + std::to_string(i) + " of a long file, as a log or a listing has them\n";
      out << line;
      written += line.size();
    }
    out << "needle at the end\n";
  }
  ~TenMegabyteFile() { std::remove(name.c_str()); }
  std::string name;
};

const TenMegabyteFile& file() {
  static const TenMegabyteFile f;
  return f;
}

void BM_OpenTenMegabyteFile(benchmark::State& state) {
  const String name(file().name.c_str());
  for (auto _ : state) {
    CppTopLevel* top = new CppTopLevel("bench");
    FileEditor* editor = new FileEditor(top, "FileEditor", name, String());
    top->show();
    wintest::runUntilIdle();
    state.PauseTiming();
    delete editor;
    delete top;
    wintest::runUntilIdle();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_OpenTenMegabyteFile)->Unit(benchmark::kMillisecond);

void BM_SearchTenMegabyteFile(benchmark::State& state) {
  CppTopLevel* top = new CppTopLevel("bench");
  FileEditor* editor = new FileEditor(top, "FileEditor", String(file().name.c_str()), String());
  top->show();
  wintest::runUntilIdle();
  editor->searchField()->replaceText(String("needle"));
  for (auto _ : state) {
    editor->textWidget()->setCursorPosition(0);
    editor->search();
    benchmark::DoNotOptimize(editor->textWidget()->selectionStart());
  }
  if (editor->textWidget()->selectionStart() == 0) state.SkipWithError("the word was not found");
  delete editor;
  delete top;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_SearchTenMegabyteFile)->Unit(benchmark::kMillisecond);

}  // namespace
