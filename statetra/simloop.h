// SimulationLoop: the nested loop level of one simulation run, among the runs of other diagrams.
#pragma once

#include <vector>

// Two diagrams simulate at once with the second run's loop opened inside the first's: the toolkit
// ends only the innermost level, so a run that ends while a loop runs inside its own must not
// close that loop. Its level stays open, marked ended, and closes as soon as every loop opened
// inside it has returned. Lives on the stack frame of the run's loop; the rules object only
// points to it while that frame runs.
class SimulationLoop {
 public:
  SimulationLoop();
  ~SimulationLoop();
  SimulationLoop(const SimulationLoop&) = delete;
  SimulationLoop& operator=(const SimulationLoop&) = delete;

  // Runs the level until it is closed, by end() or by whoever else ends it.
  void run();
  // The run ended: its level closes now when it is the innermost, else when the loops above it
  // return.
  void end();
  bool ended() const { return ended_; }
  // A throw left the level open on its way out: closes it unless end() already did. A level
  // run again after the throw is open once more.
  void closeThrownLevel();
  void reopen() { closed_ = false; }

 private:
  // Closes the levels of ended runs from the innermost outwards while each is the innermost.
  static void closeEnded();

  // The runs whose loops are open, outermost first.
  static std::vector<SimulationLoop*> open_;
  int level_;
  bool ended_ = false;
  bool closed_ = false;
};
