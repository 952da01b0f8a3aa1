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

// The stored forms of a set whose members come in the order of the sequence, as a file another
// program wrote may hold them: the sequence's under the set's name, both storing a capacity, a
// count and the members.
inline std::string storedTextAsSet(const OrderedCltn& sequence) {
  std::string text = storedText(sequence);
  const std::string name = ":OrderedCltn." + std::to_string(class_OrderedCltn.signature()) + "{";
  if (text.rfind(name, 0) != 0) return std::string();
  return text.replace(0, name.size(), ":Set." + std::to_string(class_Set.signature()) + "{");
}

inline std::string storedBytesAsSet(const OrderedCltn& sequence) {
  // A class is stored as its name's length, its name and its signature, the least byte first.
  const auto classRecord = [](const Class& cls) {
    const unsigned signature = cls.signature();
    std::string record(1, static_cast<char>(std::string(cls.name()).size()));
    record += cls.name();
    for (int byte = 0; byte < 4; ++byte) record += static_cast<char>((signature >> (8 * byte)) & 0xFF);
    return record;
  };
  std::string bytes = BinaryStore(sequence).bytes();
  const std::string name = classRecord(class_OrderedCltn);
  const size_t at = bytes.find(name);
  if (at == std::string::npos) return std::string();
  return bytes.replace(at, name.size(), classRecord(class_Set));
}
