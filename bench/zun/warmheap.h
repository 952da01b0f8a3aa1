// A warm heap for the benchmarks that build a container from empty at each step.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// The C library hands large blocks to the kernel and back, and gives the top of its heap back
// once that exceeds a threshold: a container whose growth reaches fresh blocks at each step then
// measures the kernel's page faults, while one growing in place within the heap does not.
// Freeing one large block raises both thresholds as far as they go, as they stand in a program
// that has run a while, so the containers compared all reuse warm memory.
inline void warmHeap() {
  static bool warmed = false;
  if (warmed) return;
  warmed = true;
  // The C library adopts the size of a block it had mapped when that size is at most 32 MiB.
  void* block = std::malloc(size_t{31} << 20);
  // Kept from the compiler, which may drop a block freed unused.
  benchmark::DoNotOptimize(block);
  std::free(block);
}
