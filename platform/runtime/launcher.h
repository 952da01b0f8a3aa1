// Starting programs with posix_spawnp, and the record of launches that tests read instead.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct LaunchRecord {
  std::string call;  // "WinExec", "ShellExecuteA", "WinHelpA" or the class library's call
  std::vector<std::string> arguments;  // the program first
  int pid = 0;       // 0 when only recorded
};

// Starts arguments[0] (searched in PATH unless it holds a "/") with the arguments, not waiting.
// Answers 0 when started, else the Win32 error: 2 not found, 3 path not found, 5 access denied,
// 11 bad format, 8 out of resources.
int launchProgram(const std::string& call, const std::vector<std::string>& arguments);
// Starts the program as launchProgram does and waits for it to end; *exitStatus is its exit code
// (128 + the signal when a signal ended it). The caller needs that status, so the program starts
// even while launches are only recorded.
int runProgram(const std::string& call, const std::vector<std::string>& arguments, int* exitStatus);
// Starts the program as launchProgram does, with its standard output and error joined into one
// pipe: *output is the pipe's reading end (non-blocking, closed on exec), the caller's to read and
// close, and *pid the program's, the caller's to wait for. While launches are only recorded
// nothing starts: *pid is 0 and *output -1.
int launchWithOutput(const std::string& call, const std::vector<std::string>& arguments, int* pid, int* output);
// Hands a program launchWithOutput started to the reaping of launchProgram's programs.
void abandonLaunch(int pid);
// Reaps the programs launchProgram started that have ended since; true while some still run.
bool reapFinishedLaunches();
// Records a call that starts nothing (help).
void recordCall(const std::string& call, const std::vector<std::string>& arguments);
// The full path of an executable program named `name` (PATH searched), or "" with *error set.
std::string findProgram(const std::string& name, int* error);

// Tests: whether launches really start (else they are only recorded and answer success), and the
// records; the children in the records taken are the caller's to wait for.
void setLaunchesStart(bool start);
std::vector<LaunchRecord> takeLaunchRecords();
// The layer's reset: from now on launches are recorded and, until setLaunchesStart(true), not started.
void resetLaunches();

}  // namespace platform
