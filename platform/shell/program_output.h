// Programs started with their output read back (WinExecWithOutput): the message loop's side.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace platform {

// Waits until a program started with WinExecWithOutput has output to read or has ended, unless
// one has already; answers whether it had to wait. Under the virtual clock the loop waits for
// these programs before it moves the clock, so that a test reads a program's output as a user
// does, without the clock running ahead of it.
bool waitForStartedPrograms();

// Starts the program with its arguments, each handed on as it is (no splitting), with its output
// read back as for WinExecWithOutput; the same handle and *result.
HANDLE startWithOutput(const std::vector<std::string>& arguments, UINT* result);

}  // namespace platform
