// Programs started with their output read back (WinExecWithOutput): the message loop's side.
#pragma once

namespace platform {

// Waits until a program started with WinExecWithOutput has output to read or has ended, unless
// one has already; answers whether it had to wait. Under the virtual clock the loop waits for
// these programs before it moves the clock, so that a test reads a program's output as a user
// does, without the clock running ahead of it.
bool waitForStartedPrograms();

}  // namespace platform
