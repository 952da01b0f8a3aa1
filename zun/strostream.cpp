// StringOstream: the stream buffer that hands each flushed piece to its StringOstream.
#include "zun/strostream.h"

#include <cstring>
#include <ostream>
#include <streambuf>

#include "zun/cback.h"
#include "zun/myalloc.h"

QOR_DEFINE_CLASS(StringOstream, Object, 1, QOR_READERS(StringOstream), nullptr)

const Symbol Flushed("Flushed");

// The put area is the first bufferSize bytes of the character buffer; the two bytes after it
// take the character that overflowed and the terminating NUL.
class StringOstream::FlushingBuffer : public std::streambuf {
 public:
  FlushingBuffer(StringOstream* owner, char* buffer, int size) : owner_(owner), buffer_(buffer), size_(size) {
    resetPutArea();
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    *pptr() = '\0';
    // The area is emptied before "Flushed" fires, so text a callback writes starts a new piece.
    resetPutArea();
    owner_->flushed(buffer_);
    return 0;
  }
  int sync() override { return overflow(traits_type::eof()); }

 private:
  void resetPutArea() { setp(buffer_, buffer_ + size_); }

  StringOstream* owner_;
  char* buffer_;
  int size_;
};

StringOstream::StringOstream(int bufferSize)
    : bufferStream_(nullptr), stream_(nullptr), buffer_(nullptr), bufferSize_(bufferSize) {
  makeStream();
}

StringOstream::StringOstream(std::istream& in, StringOstream& where)
    : Object(in, where), bufferStream_(nullptr), stream_(nullptr), buffer_(nullptr), bufferSize_(0) {
  illegalStreamConstructor();
}

StringOstream::StringOstream(int* fd, StringOstream& where)
    : Object(fd, where), bufferStream_(nullptr), stream_(nullptr), buffer_(nullptr), bufferSize_(0) {
  illegalBinaryConstructor();
}

StringOstream::~StringOstream() {
  delete stream_;
  delete bufferStream_;
  if (buffer_) myfree(buffer_);
}

void StringOstream::makeStream() {
  buffer_ = static_cast<char*>(myalloc(static_cast<unsigned>(bufferSize_) + 2));
  std::memset(buffer_, 0, static_cast<size_t>(bufferSize_) + 2);
  bufferStream_ = new FlushingBuffer(this, buffer_, bufferSize_);
  stream_ = new std::ostream(bufferStream_);
}

void StringOstream::resetCopy() {
  Object::resetCopy();
  new (&contents_) String(contents_.chars());
  makeStream();
}

void StringOstream::flushed(const char* text) {
  contents_ = text;
  notifyCallbacks(Flushed, nullptr);
}
