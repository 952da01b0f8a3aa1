// Texts made by a child process and the page faults of a read, for the first reads on a cold heap.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
