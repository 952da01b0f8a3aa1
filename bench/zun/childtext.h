// Texts made by a child process, and first reads each in a child process of its own, for the
// benchmarks of a first read on a cold heap.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

// What make answers, made by a child process, so that this process's heap has held none of the
// objects that the text was stored from. Empty when the child could not run.
template <typename Make>
std::string textFromChild(Make make) {
  int ends[2];
  if (pipe(ends) != 0) return std::string();
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return std::string();
  }
  if (child == 0) {
    close(ends[0]);
    const std::string text = make();
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = write(ends[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char chunk[1 << 16];
  for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

// The page faults of this process so far that needed no disk: each is a first touch of a fresh
// page, whose clearing and accounting the kernel charges to the process.
inline long minorFaults() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

inline double cpuMilliseconds() {
  timespec now {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One first read: its CPU time and the pages it touched first.
struct ColdRead {
  double ms;
  long faults;
};

// Runs reader `count` times, each time in a child process forked from this one, which has read
// nothing: every read starts from the same cold heap, as a program that has just opened its file,
// and its objects go with its process. Several reads per text spare making the text again for
// each, which takes longer than reading it. Answers the reads that completed.
template <typename Reader>
std::vector<ColdRead> coldReads(int count, Reader reader) {
  std::vector<ColdRead> reads;
  for (int i = 0; i < count; ++i) {
    int ends[2];
    if (pipe(ends) != 0) break;
    const pid_t child = fork();
    if (child < 0) {
      close(ends[0]);
      close(ends[1]);
      break;
    }
    if (child == 0) {
      close(ends[0]);
      const double start = cpuMilliseconds();
      const long faults = minorFaults();
      // A read that throws ends its process here, never in the benchmark's own code.
      try {
        reader();
      } catch (...) {
        _exit(1);
      }
      const ColdRead done{cpuMilliseconds() - start, minorFaults() - faults};
      _exit(write(ends[1], &done, sizeof done) == static_cast<ssize_t>(sizeof done) ? 0 : 1);
    }
    close(ends[1]);
    ColdRead done {};
    const bool answered = read(ends[0], &done, sizeof done) == static_cast<ssize_t>(sizeof done);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (answered && WIFEXITED(status) && WEXITSTATUS(status) == 0) reads.push_back(done);
  }
  return reads;
}

// The first reads each benchmark process makes of its text.
constexpr int kColdReadsPerText = 5;

// Reports the reads of one text: the iteration's time (manual) and the median_ms counter are the
// median read's CPU time, least_ms the least, and faults the median count of pages touched first.
inline void reportColdReads(benchmark::State& state, std::vector<ColdRead> reads) {
  if (reads.empty()) {
    state.SkipWithError("no first read completed");
    return;
  }
  const size_t middle = reads.size() / 2;
  std::sort(reads.begin(), reads.end(), [](const ColdRead& a, const ColdRead& b) { return a.faults < b.faults; });
  state.counters["faults"] = static_cast<double>(reads[middle].faults);
  std::sort(reads.begin(), reads.end(), [](const ColdRead& a, const ColdRead& b) { return a.ms < b.ms; });
  state.counters["least_ms"] = reads.front().ms;
  state.counters["median_ms"] = reads[middle].ms;
  state.SetIterationTime(reads[middle].ms / 1e3);
}
