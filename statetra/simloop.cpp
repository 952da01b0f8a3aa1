// The nested loop levels of the simulations that run at once, each closed by its own run's end.
#include "statetra/simloop.h"

#include <algorithm>

#include "kelvarin/loop.h"
#include "zun/error.h"

std::vector<SimulationLoop*> SimulationLoop::open_;

SimulationLoop::SimulationLoop() : level_(loopLevel() + 1) { open_.push_back(this); }

SimulationLoop::~SimulationLoop() {
  // Reported, not raised: a throw out of a destructor ends the program. The level leaves the
  // list wherever it stands, so that no other level is taken for it.
  const auto at = std::find(open_.begin(), open_.end(), this);
  if (at == open_.end() || at + 1 != open_.end())
    logMessage(ERROR_SEVERITY, "A simulation's loop was closed out of turn");
  if (at != open_.end()) open_.erase(at);
  // A run below that ended meanwhile may be the innermost now.
  closeEnded();
}

void SimulationLoop::run() {
  mainLoop();
  closed_ = true;
}

void SimulationLoop::end() {
  ended_ = true;
  closeEnded();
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
