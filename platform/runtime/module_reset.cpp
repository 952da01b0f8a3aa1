// The registered resets of the layer's modules.
#include "platform/runtime/module_reset.h"

#include <vector>

namespace platform {
namespace {

struct Registration {
  ResetStage stage;
  void (*reset)();
};

// Filled during static initialisation, from any translation unit, so it is built on first use.
std::vector<Registration>& registrations() {
  static std::vector<Registration> list;
  return list;
}

}  // namespace

ModuleReset::ModuleReset(ResetStage stage, void (*reset)()) { registrations().push_back(Registration{stage, reset}); }

void resetModules() {
  for (int stage = 0; stage <= static_cast<int>(ResetStage::Runtime); ++stage)
    for (const Registration& r : registrations())
      if (static_cast<int>(r.stage) == stage) r.reset();
}

}  // namespace platform
