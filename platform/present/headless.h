// The headless presenter: pixels stay in the windows' surfaces, and no user input ever arrives.
#pragma once

#include <map>

#include "platform/present/presenter.h"

namespace platform {

class HeadlessPresenter : public Presenter {
 public:
  void windowCreated(HWND topLevel) override;
  void windowDestroyed(HWND topLevel) override;
  void windowChanged(HWND) override {}
  void surfaceChanged(HWND topLevel, const RECT& area) override;
  bool waitForInput(int64_t timeoutMs) override;
  bool canReceiveInput() const override { return false; }

  // How often each live top level's pixels were presented (tests check that painting happened).
  int presentCount(HWND topLevel) const;

 private:
  std::map<HWND, int> presents_;
};

}  // namespace platform
