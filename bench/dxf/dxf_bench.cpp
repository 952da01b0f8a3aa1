// Reading and converting a generated release 12 DXF drawing of about 50 MB (lines, circles, arcs,
// texts, polylines with vertices, dimensions and block inserts on several layers, with the
// handles real writers put in), or the file QOR_DXF_BENCH_FILE names (bench/dxf/make_large.py
// writes one with ezdxf), in bytes per second, beside libdxflib reading the same file. Each
// benchmark gives the process's peak resident size; bench/dxf/compare.sh runs each in a process
// of its own so that the figure is that benchmark's.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "dxf/dxfimport.h"
#include "dxf/dxfparser.h"
#include "gui/dynicon.h"
#include "kelvarin/loop.h"
#include "platform/win32.h"
#include "zun/library.h"
#include "zun/myalloc.h"

#ifdef QOR_BENCH_DXFLIB
#include <dl_dxf.h>

#include "bench/dxf/dxflib_counter.h"
#endif

namespace {

constexpr size_t kTargetBytes = 50u << 20;

// One group as release 12 writers lay it out: the code right-aligned in three columns.
void group(std::string& text, int code, const std::string& value) {
  char codeLine[16];
  std::snprintf(codeLine, sizeof codeLine, "%3d\n", code);
  text += codeLine;
  text += value;
  text += '\n';
}

std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

void point(std::string& text, int code, double x, double y) {
  group(text, code, number(x));
  group(text, code + 10, number(y));
  group(text, code + 20, "0.0");
}

const char* const kLayers[] = {"WALLS", "DOORS", "WINDOWS", "FURNITURE", "NOTES", "DIMS", "PIPES", "WIRES"};

void header(std::string& text) {
  group(text, 0, "SECTION");
  group(text, 2, "HEADER");
  group(text, 9, "$ACADVER");
  group(text, 1, "AC1009");
  group(text, 9, "$DIMASZ");
  group(text, 40, "2.5");
  group(text, 0, "ENDSEC");
  group(text, 0, "SECTION");
  group(text, 2, "TABLES");
  group(text, 0, "TABLE");
  group(text, 2, "LTYPE");
  group(text, 70, "1");
  group(text, 0, "LTYPE");
  group(text, 5, "14");
  for (const auto& [code, value] : {std::pair<int, const char*>{2, "CONTINUOUS"}, {70, "0"}, {3, "Solid line"},
                                    {72, "65"}, {73, "0"}, {40, "0.0"}})
    group(text, code, value);
  group(text, 0, "ENDTAB");
  group(text, 0, "TABLE");
  group(text, 2, "LAYER");
  group(text, 70, "8");
  int handle = 0x20;
  for (const char* layer : kLayers) {
    group(text, 0, "LAYER");
    group(text, 5, number(handle++));
    group(text, 2, layer);
    group(text, 70, "0");
    group(text, 62, "7");
    group(text, 6, "CONTINUOUS");
  }
  group(text, 0, "ENDTAB");
  group(text, 0, "ENDSEC");
  group(text, 0, "SECTION");
  group(text, 2, "BLOCKS");
  group(text, 0, "BLOCK");
  group(text, 8, "0");
  group(text, 2, "DOOR");
  group(text, 70, "0");
  point(text, 10, 1, 1);
  group(text, 0, "LINE");
  group(text, 8, "0");
  point(text, 10, 1, 1);
  point(text, 11, 11, 1);
  group(text, 0, "ARC");
  group(text, 8, "0");
  point(text, 10, 1, 1);
  group(text, 40, "10");
  group(text, 50, "0");
  group(text, 51, "90");
  group(text, 0, "ENDBLK");
  group(text, 5, "1F");
  group(text, 8, "0");
  group(text, 0, "ENDSEC");
}

// One repetition of the drawing's pattern at (x, y).
void pattern(std::string& text, int i, double x, double y) {
  const auto entity = [&](const char* kind) {
    group(text, 0, kind);
    group(text, 5, number(0x100 + i));
    group(text, 8, kLayers[i % 8]);
  };
  entity("LINE");
  point(text, 10, x, y);
  point(text, 11, x + 10, y + 5);
  entity("CIRCLE");
  point(text, 10, x + 5, y + 5);
  group(text, 40, "2.5");
  entity("ARC");
  point(text, 10, x + 5, y + 5);
  group(text, 40, "4");
  group(text, 50, "350");
  group(text, 51, "10");
  entity("TEXT");
  point(text, 10, x, y + 12);
  group(text, 40, "1.8");
  group(text, 1, "Room " + std::to_string(i));
  entity("POLYLINE");
  group(text, 66, "1");
  point(text, 10, 0, 0);
  for (int v = 0; v < 4; ++v) {
    entity("VERTEX");
    point(text, 10, x + (v & 1) * 8, y + (v >> 1) * 8);
  }
  entity("SEQEND");
  entity("DIMENSION");
  point(text, 10, x + 10, y - 5);
  group(text, 70, "32");
  point(text, 13, x, y);
  point(text, 14, x + 10, y);
  entity("INSERT");
  group(text, 2, "DOOR");
  point(text, 10, x, y);
  group(text, 41, "2");
  group(text, 42, "2");
}

// The file, written once into the temporary directory and removed at exit, unless
// QOR_DXF_BENCH_FILE names one. It is written in pieces, so that its text does not count in the
// peak resident size. Its name is never destroyed: the removal at exit runs after the
// destructors of statics made after it, and a name destroyed first left every file behind.
const std::string& drawingFile() {
  static const std::string* const path = [] {
    if (const char* given = std::getenv("QOR_DXF_BENCH_FILE")) return new std::string(given);
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir != nullptr ? dir : "/tmp") + "/dxf_bench." + std::to_string(getpid()) + ".dxf";
    std::ofstream out(name, std::ios::binary);
    std::string text;
    header(text);
    group(text, 0, "SECTION");
    group(text, 2, "ENTITIES");
    size_t written = 0;
    for (int i = 0; written + text.size() < kTargetBytes; ++i) {
      pattern(text, i, (i % 1000) * 20.0, (i / 1000) * 20.0);
      if (text.size() < (1u << 20)) continue;
      out << text;
      written += text.size();
      text.clear();
    }
    group(text, 0, "ENDSEC");
    group(text, 0, "EOF");
    out << text;
    std::atexit([] { std::remove(drawingFile().c_str()); });
    return new std::string(name);
  }();
  return *path;
}

// The process's peak resident size so far, in MiB.
double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

long fileBytes() {
  std::ifstream in(drawingFile(), std::ios::binary | std::ios::ate);
  return static_cast<long>(in.tellg());
}

// The reader's diagnostic lines are not part of the figures.
struct QuietStreams {
  std::ostringstream sink;
  std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
  std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
  ~QuietStreams() {
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
  }
};

void readDxf(benchmark::State& state) {
  const String path(drawingFile().c_str());
  for (auto _ : state) {
    QuietStreams quiet;
    DxfParser parser(path);
    if (parser.tryParse().length() != 0) state.SkipWithError("the file did not read");
    benchmark::DoNotOptimize(parser.layers().size());
  }
  state.SetBytesProcessed(state.iterations() * fileBytes());
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(readDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

void readAndConvertDxf(benchmark::State& state) {
  const String path(drawingFile().c_str());
  for (auto _ : state) {
    QuietStreams quiet;
    const double before = static_cast<double>(totalAllocated());
    DxfParser parser(path);
    if (parser.tryParse().length() != 0) state.SkipWithError("the file did not read");
    const double read = static_cast<double>(totalAllocated());
    DynamicIcon* drawing = parser.buildIcon();
    benchmark::DoNotOptimize(drawing->size());
    // What the allocator holds for the records, and for the drawing, in MiB.
    state.counters["records_MiB"] = (read - before) / (1 << 20);
    state.counters["drawing_MiB"] = (static_cast<double>(totalAllocated()) - read) / (1 << 20);
    // The drawing is the import's result, which lives on in the editor: its deletion is not
    // timed. The parser's is, as the import deletes it.
    state.PauseTiming();
    delete drawing;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * fileBytes());
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(readAndConvertDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The editor's import of the file as a whole, timed without the deletion of the drawing, which
// lives on in the editor.
void timeImports(benchmark::State& state, const String& path) {
  for (auto _ : state) {
    QuietStreams quiet;
    String message, notes;
    DynamicIcon* drawing = importDxfDrawing(path, message, notes);
    if (drawing == nullptr || message.length() != 0) state.SkipWithError("the file did not read");
    state.PauseTiming();
    delete drawing;
    state.ResumeTiming();
  }
}

void importDxf(benchmark::State& state) {
  timeImports(state, String(drawingFile().c_str()));
  state.SetBytesProcessed(state.iterations() * fileBytes());
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(importDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of one polyline of n vertices, or of n layers of ten lines each, written once per size
// into the temporary directory and removed at exit: the import's time must grow as n does.
const std::string& scalingFile(const char* kind, int n) {
  static std::map<std::pair<std::string, int>, std::string> files;
  auto [entry, added] = files.try_emplace({kind, n});
  if (!added) return entry->second;
  const char* dir = std::getenv("TMPDIR");
  entry->second = std::string(dir != nullptr ? dir : "/tmp") + "/dxf_bench." + std::to_string(getpid()) + "." +
                  kind + std::to_string(n) + ".dxf";
  std::string text;
  group(text, 0, "SECTION");
  group(text, 2, "ENTITIES");
  if (std::string(kind) == "polyline") {
    group(text, 0, "POLYLINE");
    group(text, 8, "0");
    for (int v = 0; v < n; ++v) {
      group(text, 0, "VERTEX");
      group(text, 8, "0");
      point(text, 10, v % 1000, v / 1000);
    }
    group(text, 0, "SEQEND");
  } else {
    for (int i = 0; i < 10 * n; ++i) {
      group(text, 0, "LINE");
      group(text, 8, "L" + std::to_string(i % n));
      point(text, 10, i, 0);
      point(text, 11, i, 1);
    }
  }
  group(text, 0, "ENDSEC");
  group(text, 0, "EOF");
  std::ofstream(entry->second, std::ios::binary) << text;
  std::atexit([] {
    for (const auto& [key, path] : files) std::remove(path.c_str());
  });
  return entry->second;
}

void importScaling(benchmark::State& state, const char* kind) {
  timeImports(state, String(scalingFile(kind, static_cast<int>(state.range(0))).c_str()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(importScaling, polyline, "polyline")
    ->Unit(benchmark::kMillisecond)->Arg(15625)->Arg(62500)->Arg(250000)->Complexity();
BENCHMARK_CAPTURE(importScaling, layers, "layers")
    ->Unit(benchmark::kMillisecond)->Arg(625)->Arg(2500)->Arg(10000)->Complexity();

#ifdef QOR_BENCH_DXFLIB

void dxflibRead(benchmark::State& state) {
  for (auto _ : state) {
    DxflibCounter counter;
    DL_Dxf reader;
    if (!reader.in(drawingFile(), &counter)) state.SkipWithError("libdxflib did not read the file");
    benchmark::DoNotOptimize(counter.entities);
  }
  state.SetBytesProcessed(state.iterations() * fileBytes());
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(dxflibRead)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
