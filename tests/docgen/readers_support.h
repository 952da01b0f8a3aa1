// Test helpers for handing generated documents to real readers: running a command, temporary
// files and folders, and the balance of RTF groups.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// How deep the RTF groups are left at the end, or -1 when a group closes that was never opened.
inline int openRtfGroups(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;  // an escaped brace or backslash is text
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}' && --depth < 0) {
      return -1;
    }
  }
  return depth;
}

struct CommandRun {
  int status;
  std::string output;
};

// The command's exit status and what it wrote on both streams.
inline CommandRun runCommand(const std::string& command) {
  CommandRun run{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline std::string writeTemporary(const std::string& suffix, const std::string& text) {
  char name[] = "/tmp/docgen_reader_XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  close(fd);
  const std::string path = std::string(name) + suffix;
  std::rename(name, path.c_str());
  std::ofstream(path) << text;
  return path;
}

// A fresh folder, removed with everything in it when the scope ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/docgen_scratch_XXXXXX";
    const char* made = mkdtemp(name);
    EXPECT_NE(made, nullptr);
    path_ = made ? made : "/nonexistent";
  }
  ~ScratchFolder() { runCommand("rm -rf '" + path_ + "'"); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }

 private:
  std::string path_;
};
