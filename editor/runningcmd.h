// RunningCommand: what a diagram window asks of a rules command that runs a loop of its own.
#pragma once

class String;

// A rules command that runs a loop of its own (a simulation) holds the window's critical mark for as
// long as it runs; the window then speaks of that command instead of a critical action.
class RunningCommand {
 public:
  // Why the diagram may not change while the command runs; null when none runs.
  virtual const char* runningRefusal() = 0;
  // The question that offers to end it; its yes calls endRunning.
  virtual const char* runningEndQuestion() = 0;
  virtual void endRunning() = 0;
  // 1 when the Command entry serves the running command itself (shows its windows again).
  virtual int servesRunning(const String& command) = 0;

 protected:
  // Never deleted through this interface: the window does not own it.
  ~RunningCommand() = default;
};
