// Test helpers of the editor's tests: category functions, a document node's text in each format,
// and the library errors that calls raise.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "docgen/structxt.h"
#include "tests/zun/raised.h"
#include "zun/filestream.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/set.h"
#include "zun/storetext.h"

namespace editortest {

inline const char* ID() { return "ID"; }
inline const char* CLASS() { return "CLASS"; }
inline const char* NAME() { return "NAME"; }
inline const char* NOTE() { return "NOTE"; }
inline const char* FILE_() { return "FILE"; }
inline const char* FORMAT() { return "FORMAT"; }
inline const char* SECTION() { return "SECTION"; }
inline const char* SECONDARY_ID() { return "SECONDARY_ID"; }
inline const char* NOTE_MERGE() { return "NOTE_MERGE"; }
inline const char* SECONDARY_ID_MERGE() { return "SECONDARY_ID_MERGE"; }
inline const char* IS_TITLE() { return "IS_TITLE"; }
inline const char* ALLOW_EMPTY() { return "ALLOW_EMPTY"; }

// What the error stream receives while it lives; the program may have sent that stream elsewhere.
class ErrorStreamCapture {
 public:
  ErrorStreamCapture() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~ErrorStreamCapture() { std::cerr.rdbuf(saved_); }
  ErrorStreamCapture(const ErrorStreamCapture&) = delete;
  ErrorStreamCapture& operator=(const ErrorStreamCapture&) = delete;
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* saved_;
};

// The file names a lock file holds (the current directory's by default); empty when it is absent.
inline std::set<std::string> lockedNames(const std::string& lockFile = "editfile.qor") {
  std::ifstream in(lockFile, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (text.empty()) return names;
  String error;
  Object* read = tryReadText(error, text.c_str(), "Set");
  EXPECT_NE(read, nil) << error.chars();
  if (read == nil) return names;
  Set* set = static_cast<Set*>(read);
  Iterator it(*set);
  while (Object* ob = it.next()) {
    // Holder records ("name/host/pid") stand beside the names, and whatever else another program
    // put there.
    if (!ob->isKindOf(class_String)) continue;
    const std::string entry = static_cast<String*>(ob)->chars();
    if (entry.find('/') == std::string::npos) names.insert(entry);
  }
  set->destroyDeep();
  return names;
}

// Holds the current folder's flock, as anybody who can read the folder may, until letGo (or its
// end); the holder lets go by itself after ten seconds, so that a lock code that waits for it
// succeeds late instead of hanging.
class FolderLockHolder {
 public:
  FolderLockHolder() = default;
  ~FolderLockHolder() { letGo(); }
  FolderLockHolder(const FolderLockHolder&) = delete;
  FolderLockHolder& operator=(const FolderLockHolder&) = delete;

  void hold() {
    int held[2], go[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(go[1]);
      const int folder = open(".", O_RDONLY | O_DIRECTORY);
      if (folder < 0 || flock(folder, LOCK_EX) != 0 || write(held[1], "y", 1) != 1) _exit(2);
      pollfd released{go[0], POLLIN, 0};
      _exit(poll(&released, 1, 10000) == 1 ? 0 : 4);
    }
    char answer = 'n';
    EXPECT_EQ(read(held[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    for (int fd : {held[0], held[1], go[0]}) close(fd);
    release_ = go[1];
  }
  // True when the holder held the lock until now.
  bool letGo() {
    if (pid_ <= 0) return false;
    close(release_);
    int status = 0;
    const bool heldThroughout = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
    return heldThroughout;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

inline bool mentions(const Raised& r, const char* text) {
  return r.thrown && r.message.find(text) != std::string::npos;
}

template <typename F>
std::string written(F f) {
  std::ostringstream text;
  Ostream out(&text);
  f(out);
  return text.str();
}

inline std::string ascii(const StructuredText& n) {
  return written([&](Ostream& o) { n.printASCII(o, String("")); });
}
inline std::string html(const StructuredText& n) {
  return written([&](Ostream& o) { n.printHTML(o); });
}
inline std::string latex(const StructuredText& n) {
  return written([&](Ostream& o) { n.printLatex(o); });
}
inline std::string rtf(const StructuredText& n) {
  return written([&](Ostream& o) { n.printRTF(o, 0); });
}

}  // namespace editortest
