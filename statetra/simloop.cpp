// The nested loop levels of the simulations that run at once, each closed by its own run's end.
#include "statetra/simloop.h"

#include "kelvarin/loop.h"
#include "zun/error.h"

std::vector<SimulationLoop*> SimulationLoop::open_;

SimulationLoop::SimulationLoop() : level_(loopLevel() + 1) { open_.push_back(this); }

SimulationLoop::~SimulationLoop() {
  QOR_ASSERT_TEXT(!open_.empty() && open_.back() == this, "the innermost run's loop returns first");
  open_.pop_back();
  // A run below that ended meanwhile may be the innermost now.
  closeEnded();
}

void SimulationLoop::run() {
  mainLoop();
  closed_ = true;
}

bool SimulationLoop::end() {
  ended_ = true;
  closeEnded();
  return closed_;
}

void SimulationLoop::closeThrownLevel() {
  if (!closed_) exitMainLoop(0);
  closed_ = true;
}

void SimulationLoop::closeEnded() {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    SimulationLoop& loop = **it;
    // A closed level above leaves the next one the innermost.
    if (loop.closed_) continue;
    if (!loop.ended_ || loopLevel() != loop.level_) return;
    exitMainLoop(0);
    loop.closed_ = true;
  }
}
