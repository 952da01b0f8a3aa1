// Test helper: files that a second account puts in a shared folder, made by a child process that
// runs as that user (the nobody account), so that their owner is what the kernel says. Needs root.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace anotheruser {

constexpr uid_t kUid = 65534;
// That account's name on the systems the tests run on.
constexpr char kName[] = "nobody";
// A uid that no account has, for files whose owner has no name.
constexpr uid_t kNamelessUid = 4242;

// Whether what ran as the other user and answered true.
inline bool runs(const std::function<bool()>& what) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kUid) != 0 || setuid(kUid) != 0) _exit(2);
    _exit(what() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The text that what answered when it ran as the other user, passed back through a pipe; "" when
// it could not run.
inline std::string answers(const std::function<std::string()>& what) {
  int channel[2];
  if (pipe(channel) != 0) return std::string();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (setgid(kUid) != 0 || setuid(kUid) != 0) _exit(2);
    const std::string text = what();
    const bool sent = write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t got; child > 0 && (got = read(channel[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(got));
  close(channel[0]);
  int status = 0;
  const bool ran = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ran ? text : std::string();
}

// A new file of the other user's holding contents, with the mode as given (the mask aside), made
// sparse up to size when size is larger.
inline bool writes(const std::string& path, const std::string& contents, mode_t mode = 0644, off_t size = 0) {
  return runs([&] {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const bool written = fd >= 0 && write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()) &&
                         (size <= static_cast<off_t>(contents.size()) || ftruncate(fd, size) == 0) &&
                         fchmod(fd, mode) == 0;
    return close(fd) == 0 && written;
  });
}

// A symbolic link of the other user's at path, leading to target.
inline bool links(const std::string& target, const std::string& path) {
  return runs([&] { return symlink(target.c_str(), path.c_str()) == 0; });
}

}  // namespace anotheruser
