// Test helper: an object graph stored in the text or the binary form and read back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "zun/orderedc.h"
#include "zun/set.h"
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

// A temporary file holding the bytes of one binary store, or the bytes given.
class BinaryStore {
 public:
  explicit BinaryStore(const Object& ob) : file_(std::tmpfile()), fd_(fileno(file_)) { storeBinary(&fd_, ob); }
  explicit BinaryStore(const std::string& bytes) : file_(std::tmpfile()), fd_(fileno(file_)) {
    writeBinBytes(&fd_, bytes.data(), static_cast<unsigned>(bytes.size()));
  }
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

// The stored forms of a graph whose first sequence is stored as a set with the members in the
// sequence's order, as a file another program wrote may hold them: the sequence's form under the
// set's name, both storing a capacity, a count and the members. A capacity given is stored in
// place of the sequence's own, which is never below its count.
inline std::string storedTextAsSet(const Object& graph, unsigned capacity = 0) {
  std::string text = storedText(graph);
  const std::string name = ":OrderedCltn." + std::to_string(class_OrderedCltn.signature()) + "{";
  const std::string setName = ":Set." + std::to_string(class_Set.signature()) + "{";
  const size_t at = text.find(name);
  if (at == std::string::npos) return std::string();
  text.replace(at, name.size(), setName);
  const size_t number = at + setName.size();
  if (capacity != 0) text.replace(number, text.find(' ', number) - number, std::to_string(capacity));
  return text;
}

inline std::string storedBytesAsSet(const Object& graph, unsigned capacity = 0) {
  // A class is stored as its name's length, its name and its signature, the least byte first; a
  // capacity as four bytes, the least first.
  const auto littleEndian = [](unsigned value) {
    std::string bytes;
    for (int byte = 0; byte < 4; ++byte) bytes += static_cast<char>((value >> (8 * byte)) & 0xFF);
    return bytes;
  };
  const auto classRecord = [&](const Class& cls) {
    return std::string(1, static_cast<char>(std::string(cls.name()).size())) + cls.name() +
           littleEndian(cls.signature());
  };
  std::string bytes = BinaryStore(graph).bytes();
  const std::string name = classRecord(class_OrderedCltn), setName = classRecord(class_Set);
  const size_t at = bytes.find(name);
  if (at == std::string::npos) return std::string();
  bytes.replace(at, name.size(), setName);
  if (capacity != 0) bytes.replace(at + setName.size(), 4, littleEndian(capacity));
  return bytes;
}
