// Asking for memory ahead of its reading: the simulator's pass reads each process's records out
// of the cache at thousands of processes, and learns early from the queue which ones come next.
#pragma once

#include <cstddef>
#include <cstdint>

namespace prefetch {

constexpr size_t kLine = 64;

// Every line of the object; nothing is read, and an address that is no longer in use costs nothing
// but the line.
inline void lines(const void* object, size_t size) {
  if (size == 0) return;
  const uintptr_t last = reinterpret_cast<uintptr_t>(object) + size - 1;
  for (uintptr_t line = reinterpret_cast<uintptr_t>(object) & ~(kLine - 1); line <= last; line += kLine)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

}  // namespace prefetch
