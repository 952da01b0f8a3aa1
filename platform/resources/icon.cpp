// The icon table.
#include "platform/resources/icon.h"

#include <memory>

#include "platform/handles.h"
#include "platform/runtime/module_reset.h"

namespace platform {
namespace {

constexpr int kFirstIconHandle = 0xE00000;

// Icon handles start at 0xE00000: apart from the system cursors (0xC00000 + IDC_*), which share
// the handle type, and from the other tables.
HandleTable<Icon>& icons() {
  static HandleTable<Icon>* table = new HandleTable<Icon>(kFirstIconHandle);
  return *table;
}

}  // namespace

HICON addIcon(Icon icon) { return handleOf<HICON>(icons().add(std::make_unique<Icon>(std::move(icon)))); }

const Icon* findIcon(HICON handle) { return icons().find(handleValue(handle)); }

bool removeIcon(HICON handle) {
  const Icon* icon = findIcon(handle);
  if (!icon || icon->shared) return false;
  icons().remove(handleValue(handle));
  return true;
}

int liveIconCount() { return icons().liveCount(); }

void resetIcons() {
  icons() = HandleTable<Icon>(kFirstIconHandle);
}

const ModuleReset iconsReset(ResetStage::ObjectTables, resetIcons);

}  // namespace platform
