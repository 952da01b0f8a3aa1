// Test helper: an input stream whose buffer shows its text a few characters at a time, or with
// no get area at all, so that a reader is seen not to depend on how much of the input its
// stream buffer holds at once.
#pragma once

#include <algorithm>
#include <istream>
#include <streambuf>
#include <string>
#include <utility>

class ChunkedBuffer : public std::streambuf {
 public:
  // A chunk of 0 hands out one character per call and never sets up a get area.
  ChunkedBuffer(std::string text, size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

 protected:
  int_type underflow() override {
    if (next_ >= text_.size()) return traits_type::eof();
    if (chunk_ == 0) return traits_type::to_int_type(text_[next_]);
    char* begin = &text_[next_];
    const size_t shown = std::min(chunk_, text_.size() - next_);
    next_ += shown;
    setg(begin, begin, begin + shown);
    return traits_type::to_int_type(*begin);
  }
  int_type uflow() override {
    if (chunk_ != 0) return std::streambuf::uflow();
    if (next_ >= text_.size()) return traits_type::eof();
    return traits_type::to_int_type(text_[next_++]);
  }

 private:
  std::string text_;
  size_t chunk_;
  size_t next_ = 0;
};

class ChunkedStream : private ChunkedBuffer, public std::istream {
 public:
  ChunkedStream(std::string text, size_t chunk)
      : ChunkedBuffer(std::move(text), chunk), std::istream(static_cast<ChunkedBuffer*>(this)) {}
};
