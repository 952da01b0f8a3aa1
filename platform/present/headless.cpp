// The headless presenter and the presenter slot.
#include "platform/present/headless.h"

#include "platform/runtime/clock.h"
#include "platform/runtime/module_reset.h"

namespace platform {
namespace {

std::unique_ptr<Presenter>& slot() {
  static std::unique_ptr<Presenter>* p = new std::unique_ptr<Presenter>();
  return *p;
}

}  // namespace

// The default is made on first use only: a presenter installed before (a test's) never opens a
// display.
Presenter& presenter() {
  if (!slot()) slot() = makeDefaultPresenter();
  return *slot();
}

void setPresenter(std::unique_ptr<Presenter> presenter) { slot() = std::move(presenter); }

namespace {
// Tests start headless whatever presenter the last one left.
const ModuleReset presenterReset(ResetStage::Screen, [] { setPresenter(std::make_unique<HeadlessPresenter>()); });
}  // namespace

void HeadlessPresenter::windowCreated(HWND topLevel) { presents_[topLevel] = 0; }

void HeadlessPresenter::windowDestroyed(HWND topLevel) { presents_.erase(topLevel); }

void HeadlessPresenter::surfaceChanged(HWND topLevel, const RECT&) { ++presents_[topLevel]; }

bool HeadlessPresenter::waitForInput(int64_t timeoutMs) {
  // Nothing can arrive; a finite wait still lets the time pass (a real wait on the monotonic clock).
  if (timeoutMs > 0) Clock::advanceBy(static_cast<uint64_t>(timeoutMs));
  return false;
}

int HeadlessPresenter::presentCount(HWND topLevel) const {
  const auto it = presents_.find(topLevel);
  return it == presents_.end() ? 0 : it->second;
}

}  // namespace platform
