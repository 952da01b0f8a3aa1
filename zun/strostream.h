// StringOstream: an output stream whose text ends up in a String, one piece per flush, each
// piece announced by the callback "Flushed" fired on the StringOstream.
#pragma once

#include <iosfwd>

#include "zun/symbol.h"

extern Class class_StringOstream;
// The reason fired after each flush.
extern const Symbol Flushed;

class StringOstream : public Object {
  QOR_CLASS_MEMBERS(StringOstream)
 public:
  explicit StringOstream(int bufferSize = 1024);
  StringOstream(const StringOstream&) = delete;
  StringOstream& operator=(const StringOstream&) = delete;
  // Not readable: both raise ILLEGALMETHOD.
  StringOstream(std::istream& in, StringOstream& where);
  StringOstream(int* fd, StringOstream& where);
  ~StringOstream() override;

  // The stream to write to; its buffer may also be installed under other streams, which must
  // get their own buffers back before this object is deleted.
  std::ostream* stream() const { return stream_; }
  // The text of the last flush.
  String contents() const { return contents_; }

  void storer(std::ostream&) const override { illegalStreamStorer(); }
  void storer(int*) const override { illegalBinaryStorer(); }
  // A byte copy gets buffers of its own and the same contents.
  void resetCopy() override;

 private:
  class FlushingBuffer;
  friend class FlushingBuffer;
  void makeStream();
  // Called by the buffer with the text written since the last flush.
  void flushed(const char* text);

  FlushingBuffer* bufferStream_;  // owned
  std::ostream* stream_;          // owned, writes into bufferStream_
  char* buffer_;                  // owned: bufferSize_ + 2 bytes, room for the overflowing character and a NUL
  String contents_;
  int bufferSize_;
};
