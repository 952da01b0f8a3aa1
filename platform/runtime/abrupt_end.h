// Ending the program at once when what it runs on has gone (its display), as a sent signal ends it.
#pragma once

namespace platform {

// Runs once before such an end: the class library gives back there what other programs would
// otherwise find taken (its edit locks). Answers the hook it replaces; null for none.
using AbruptEndHook = void (*)();
AbruptEndHook setAbruptEndHook(AbruptEndHook hook);

// Writes `line` on the standard error, runs the hook and ends the process with `exitCode`. No exit
// handler runs: they would flush the standard streams into windows that can no longer be shown.
[[noreturn]] void endProgramAbruptly(const char* line, int exitCode);

// Writes on descriptor 2 with write(2) alone, whatever the standard streams were pointed at: safe
// inside a signal handler, which may have interrupted the allocator or a stream.
void writeStandardError(const char* text);

}  // namespace platform
