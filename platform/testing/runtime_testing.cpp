// The test API's reset and clock, which a test of a library above the run time alone can link.
#include "platform/runtime/clock.h"
#include "platform/runtime/module_reset.h"
#include "platform/testing.h"

namespace wintest {

void resetLayer() { platform::resetModules(); }

uint64_t now() { return platform::Clock::now(); }

void advanceClock(uint64_t milliseconds) { platform::Clock::advanceBy(milliseconds); }

}  // namespace wintest
