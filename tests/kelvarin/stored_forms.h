// Test helpers: a drawing object stored in the text or the binary form and read back, and the
// message of a read that fails.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>

#include "zun/myalloc.h"
#include "zun/qorexcep.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

namespace kt {

inline std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

inline std::string storedBytes(const Object& ob) {
  int fd = memfd_create("stored", 0);
  storeBinary(&fd, ob);
  std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  if (pread(fd, &bytes[0], bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  close(fd);
  return bytes;
}

// The object read from a text record; the read's message fails the test.
inline std::unique_ptr<Object> readBackText(const std::string& text) {
  String error;
  Object* ob = tryReadText(error, text.c_str(), "");
  EXPECT_EQ(std::string(error.chars()), "") << text;
  return std::unique_ptr<Object>(ob == nil ? nullptr : ob);
}

// The object read from binary bytes, or the message of the error that ended the read.
inline std::unique_ptr<Object> readBackBytes(const std::string& bytes, std::string* error = nullptr) {
  int fd = memfd_create("stored", 0);
  std::unique_ptr<Object> ob;
  if (write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && lseek(fd, 0, SEEK_SET) == 0) {
    try {
      ob.reset(readBinary(&fd, ""));
    } catch (QorException* e) {
      if (error) *error = e->text();
      else ADD_FAILURE() << e->text();
      delete e;
      clearReadTables();
    }
  }
  close(fd);
  return ob;
}

// The message of a text read that fails; "" when it succeeds (and frees what it read).
inline std::string textReadError(const std::string& text) {
  String error;
  Object* ob = tryReadText(error, text.c_str(), "");
  if (ob != nil) ob->destroyDeep();
  return error.chars();
}

// The message of a text read that must fail; the test fails when it succeeds or leaves a block
// behind. (A first read makes what lives on: interned names, shared contexts.)
inline std::string refusedText(const std::string& text) {
  textReadError(text);
  const unsigned before = totalAllocated();
  const std::string error = textReadError(text);
  EXPECT_NE(error, "") << text;
  EXPECT_EQ(totalAllocated(), before) << error << "\n" << text;
  return error;
}

// The object number the next record of a stored text would get, read at position at: one more
// than the records begun before it.
inline int recordNumberAt(const std::string& text, size_t at) {
  int records = 0;
  for (size_t i = 0; i < at && i < text.size(); ++i)
    if (text[i] == '{') ++records;
  return records + 1;
}

}  // namespace kt
