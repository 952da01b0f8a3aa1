// The stack room left to the calling thread: the readers and the traversals that follow an
// object's references recurse as deep as their input nests, and must stop with an error while
// the stack can still carry it.
#pragma once

#include <cstddef>

// The room a deep operation keeps for raising its error and unwinding.
inline constexpr size_t kStackReserve = 512 * 1024;
// Fewer levels than this of a recursive operation cannot use up that room: the shallow calls,
// which are nearly all, skip the look at the stack.
inline constexpr unsigned kStackCheckDepth = 64;

// Whether less than `reserve` bytes of the calling thread's stack lie below the caller.
bool stackNearlyFull(size_t reserve = kStackReserve);
