// The entry of every benchmark program above the class library: the benchmarks run as the
// program's main, started the way the toolkit's programs start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "kelvarin/loop.h"
#include "platform/win32.h"
#include "zun/library.h"

// The toolkit's program entry calls the application's main; here the benchmarks replace it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in a benchmark program\n");
  std::abort();
}

namespace {

// The toolkit shows the standard output in a window of its own; the figures go to the terminal.
std::streambuf* terminalOut = nullptr;

// Runs as the program's main, so the toolkit and the classes' start-up have run; like an
// application whose loop has ended, it leaves no loop level open.
int runBenchmarks(int, char**) {
  std::streambuf* window = std::cout.rdbuf(terminalOut);
  benchmark::RunSpecifiedBenchmarks();
  std::cout.rdbuf(window);
  benchmark::Shutdown();
  exitMainLoop(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QOR_HEADLESS", "1", 0);
  benchmark::Initialize(&argc, argv);
  terminalOut = std::cout.rdbuf();
  libraryReplacementMain = runBenchmarks;
  return runWinMain(argc, argv, WinMain);
}
