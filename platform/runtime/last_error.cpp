// The last-error code of the layer's calls (one thread, so one value).
#include "platform/runtime/module_reset.h"
#include "platform/win32/kernel.h"

namespace {
DWORD lastError = ERROR_SUCCESS;
const platform::ModuleReset lastErrorReset(platform::ResetStage::Runtime, [] { lastError = ERROR_SUCCESS; });
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }
