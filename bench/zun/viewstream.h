// An input stream over a stored text held elsewhere, without a copy: the read benchmarks time
// reading the graph, not copying tens of megabytes into a new buffer whose fresh pages fault in
// on every pass (a cost that grows with the size and would blur the growth being measured).
#pragma once

#include <istream>
#include <streambuf>
#include <string>

class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(const std::string& text) {
    // The get area is only read: putback steps back over a character the reader just took.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

class ViewStream : private ViewBuffer, public std::istream {
 public:
  explicit ViewStream(const std::string& text) : ViewBuffer(text), std::istream(static_cast<ViewBuffer*>(this)) {}
};
