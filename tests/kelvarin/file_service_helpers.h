// Test helpers of the file and help services: a sink that records what they show, and an
// environment variable set for one test.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kelvarin/objfiles.h"

namespace kt {

class RecordingSink : public MessageSink {
 public:
  void showError(const String& text) override { errors.push_back(text.chars()); }
  void showWarning(const String& text) override { warnings.push_back(text.chars()); }
  int askQuestion(const String& text) override {
    questions.push_back(text.chars());
    return answer;
  }

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<std::string> questions;
  int answer = 1;
};

// Sets (or, with a null value, unsets) the variable and gives it back its old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadValue_ = old != nullptr;
    if (old) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (hadValue_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool hadValue_ = false;
};

// Writes beyond this many bytes fail as on a full disk, while the guard lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_DFL);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace kt
