// Test helper: a fresh directory that is the current directory for the helper's lifetime.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

// Makes a new directory under /tmp and enters it on construction, then returns to the previous
// directory and deletes the new one on destruction, aborting when a step it checks fails.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/qor-test-XXXXXX";
    path_ = mkdtemp(pattern);
    char cwd[4096];
    previous_ = getcwd(cwd, sizeof cwd);
    if (chdir(path_.c_str()) != 0) std::abort();
  }
  ~TempDir() {
    // Leaves the directory before it is removed.
    if (chdir(previous_.c_str()) != 0) std::abort();
    const std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  const std::string& path() const { return path_; }

  static void write(const std::string& name, const std::string& contents) {
    std::ofstream out(name, std::ios::binary);
    out << contents;
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
  std::string previous_;
};
