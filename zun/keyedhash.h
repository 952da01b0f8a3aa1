// KeyedHash: a strong hash keyed once per process from the system's random source, for the
// indexes that stored files fill: no file can choose values that crowd into one of their chains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The bytes' hash under this process's key.
uint64_t keyedHash(const void* data, size_t length);
// Two words' hash under this process's key: a value of two fields, or one more field folded
// into the hash of those before it.
uint64_t keyedWords(uint64_t first, uint64_t second);

// The bits of a number, the two zeros as one: they are equal, so they must hash alike.
inline uint64_t hashedBits(double value) {
  if (value == 0) value = 0.0;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// For hash tables of texts.
struct KeyedTextHash {
  size_t operator()(std::string_view text) const { return static_cast<size_t>(keyedHash(text.data(), text.size())); }
};
