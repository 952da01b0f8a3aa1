// The calling thread's stack bounds, looked up once per thread.
#include "zun/stackroom.h"

#include <pthread.h>

#include <cstdint>

namespace {

thread_local uintptr_t stackLowest = 0;

uintptr_t lowestStackAddress() {
  uintptr_t lowest = 1;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    void* address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0) lowest = reinterpret_cast<uintptr_t>(address);
    pthread_attr_destroy(&attributes);
  }
  return lowest;
}

}  // namespace

bool stackNearlyFull(size_t reserve) {
  if (stackLowest == 0) stackLowest = lowestStackAddress();
  // The frame address, not a local's: a sanitizer may keep locals off the stack.
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here < stackLowest + reserve;
}
