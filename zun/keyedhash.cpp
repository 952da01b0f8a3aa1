// KeyedHash: SipHash-1-3 under a key drawn once per process.
#include "zun/keyedhash.h"

#include <cstring>
#include <random>

namespace {

// Hashes a run of bytes, or two 64-bit words, into one 64-bit value under a random key. The key is
// drawn on first use and seeds each SipState, which takes its words through absorb and gives its
// result through one closing finish. Results hold only within the running process.
struct SipKey {
  uint64_t k0, k1;
};

const SipKey& processKey() {
  static const SipKey key = [] {
    std::random_device random;
    const auto word = [&] { return (uint64_t{random()} << 32) | random(); };
    const uint64_t k0 = word();
    return SipKey{k0, word()};
  }();
  return key;
}

// bits must lie between 1 and 63, since a shift by 64 is undefined.
uint64_t rotated(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

class SipState {
 public:
  SipState()
      : v0_(processKey().k0 ^ 0x736f6d6570736575ULL),
        v1_(processKey().k1 ^ 0x646f72616e646f6dULL),
        v2_(processKey().k0 ^ 0x6c7967656e657261ULL),
        v3_(processKey().k1 ^ 0x7465646279746573ULL) {}

  void absorb(uint64_t word) {
    v3_ ^= word;
    round();
    v0_ ^= word;
  }

  uint64_t finish(uint64_t lastWord) {
    absorb(lastWord);
    v2_ ^= 0xff;
    round();
    round();
    round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void round() {
    v0_ += v1_;
    v1_ = rotated(v1_, 13) ^ v0_;
    v0_ = rotated(v0_, 32);
    v2_ += v3_;
    v3_ = rotated(v3_, 16) ^ v2_;
    v0_ += v3_;
    v3_ = rotated(v3_, 21) ^ v0_;
    v2_ += v1_;
    v1_ = rotated(v1_, 17) ^ v2_;
    v2_ = rotated(v2_, 32);
  }

  uint64_t v0_, v1_, v2_, v3_;
};

// In the machine's byte order: the hash is only ever compared within the process. An empty text
// may have no bytes at all to point at.
uint64_t wordOf(const unsigned char* bytes, size_t count) {
  // Starting from zero pads a tail shorter than eight bytes.
  uint64_t word = 0;
  if (count != 0) std::memcpy(&word, bytes, count);
  return word;
}

}  // namespace

uint64_t keyedHash(const void* data, size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  SipState state;
  size_t done = 0;
  for (; length - done >= 8; done += 8) state.absorb(wordOf(bytes + done, 8));
  // For 11 bytes the loop absorbs one word, and the last word joins the remaining 3 bytes with the
  // length 11 shifted to the top byte.
  return state.finish((uint64_t{length} << 56) | wordOf(bytes + done, length - done));
}

uint64_t keyedWords(uint64_t first, uint64_t second) {
  SipState state;
  state.absorb(first);
  state.absorb(second);
  // The 16 is the byte length of both words, so the result equals keyedHash over the same two
  // words in memory.
  return state.finish(uint64_t{16} << 56);
}
