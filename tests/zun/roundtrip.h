// Test helper: an object graph stored in the text or the binary form and read back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "zun/storebin.h"
#include "zun/storetext.h"

inline std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

inline Object* readBackText(const std::string& text) {
  std::istringstream in(text);
  return readText(in, "");
}

// A temporary file holding the bytes of one binary store.
class BinaryStore {
 public:
  explicit BinaryStore(const Object& ob) : file_(std::tmpfile()), fd_(fileno(file_)) { storeBinary(&fd_, ob); }
  ~BinaryStore() { std::fclose(file_); }
  BinaryStore(const BinaryStore&) = delete;
  BinaryStore& operator=(const BinaryStore&) = delete;

  std::string bytes() {
    lseek(fd_, 0, SEEK_SET);
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
    return all;
  }
  Object* readBack() {
    lseek(fd_, 0, SEEK_SET);
    return readBinary(&fd_, "");
  }

 private:
  FILE* file_;
  int fd_;
};
