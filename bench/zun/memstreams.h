// Streams over memory for the storage benchmarks, so that they time storing and reading a graph,
// not moving tens of megabytes between buffers. A fresh buffer of that size faults in its pages
// on every pass, a cost that grows with the size and would blur the growth being measured.
#pragma once

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// Reads a stored text held elsewhere, without a copy.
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

// Writes into a buffer kept from one pass to the next: each pass starts again at its beginning.
class ReusedBuffer : public std::streambuf {
 public:
  void restart() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  size_t written() const { return static_cast<size_t>(pptr() - pbase()); }

 protected:
  int_type overflow(int_type c) override {
    const size_t used = written();
    buffer_.resize(buffer_.empty() ? 4096 : buffer_.size() * 2);
    restart();
    for (size_t left = used; left > 0;) {  // pbump takes an int
      const int step = left > 1u << 30 ? 1 << 30 : static_cast<int>(left);
      pbump(step);
      left -= static_cast<size_t>(step);
    }
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

 private:
  std::vector<char> buffer_;
};

class ReusedStream : private ReusedBuffer, public std::ostream {
 public:
  ReusedStream() : std::ostream(static_cast<ReusedBuffer*>(this)) {}
  // Starts a new pass; the stream's state is cleared too.
  void restart() {
    ReusedBuffer::restart();
    clear();
  }
  using ReusedBuffer::written;
};
