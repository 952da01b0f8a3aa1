// The generators' sequences: a 32-bit linear congruence mapped by each distribution.
#include "zun/random.h"

#include <cmath>
#include <istream>
#include <new>
#include <ostream>

#include "zun/storebin.h"
#include "zun/storetext.h"

// Steps a 32-bit state and maps it to a distribution's value. Random::next advances the state and
// then calls the virtual mapState, so the exponential and uniform classes replace just the
// mapping. The normal one replaces next instead: it averages draws of an inner uniform generator
// and keeps the result in the inherited state. Storers write the base part first, and the readers
// must follow the same order for a restored generator to continue its sequence.
QOR_DEFINE_CLASS(Random, Object, 1, QOR_READERS(Random), nullptr)
QOR_DEFINE_CLASS(RandomExp, Random, 1, QOR_READERS(RandomExp), nullptr)
QOR_DEFINE_CLASS(RandomLinear, Random, 1, QOR_READERS(RandomLinear), nullptr)
QOR_DEFINE_CLASS(RandomGauss, Random, 1, QOR_READERS(RandomGauss), nullptr)

namespace {
// An odd increment and a multiplier one above a multiple of 4 (1234567897 = 4 x 308641974 + 1)
// take the state through all 2^32 values before it repeats; a replacement must keep both
// properties.
constexpr uint32_t kMultiplier = 1234567897u;
constexpr uint32_t kIncrement = 12345u;
// Used both to turn sigma into a width and, in stdDev, to turn the width back, so the two stay
// consistent.
constexpr double kGaussWidthPerSigma = 7.728;
}  // namespace

int Random::mapState() const { return static_cast<int>(state_ & 0x7FFFFFFFu); }

int Random::next() {
  // Unsigned arithmetic wraps modulo 2^32, which is the modulus of the congruence.
  state_ = state_ * kMultiplier + kIncrement;
  return mapState();
}

// Half of 2147483647, the largest value the 31-bit mask lets through.
double Random::mean() const { return 1073741823.5; }
double Random::stdDev() const { return 2147483647 / std::sqrt(12.0); }

int RandomExp::mapState() const {
  const double u = (state_ & 0x7FFFFFFFu) / 2147483647.0;
  // The tiny addend keeps the logarithm finite when u is 0. With mean 10, u = 0.5 gives 6.93, cut
  // to 6; u = 1 gives 0, and u = 0 gives 460.
  return static_cast<int>(std::log(u + 1e-20) * static_cast<double>(-mean_));
}

int RandomLinear::mapState() const {
  // A zero width must be caught here, since the remainder below would divide by it.
  if (width_ == 0) return low_;
  return static_cast<int32_t>(state_ & 0x7FFFFFFFu) % width_ + low_;
}

double RandomLinear::stdDev() const { return width_ / std::sqrt(12.0); }

RandomGauss::RandomGauss(int mean, int sigma, int seed)
    : Random(0), inner_(mean, static_cast<int>(sigma * kGaussWidthPerSigma), seed) {
  // Makes a first draw, so that value() answers a sample before the caller's first next().
  next();
}

int RandomGauss::next() {
  int32_t sum = 0;
  // Summing as unsigned makes an overflow wrap instead of being undefined; the cast back restores
  // the sign before the division by 5.
  for (int i = 0; i < 5; ++i) sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(inner_.next()));
  state_ = static_cast<uint32_t>(sum / 5);
  return static_cast<int32_t>(state_);
}

double RandomGauss::stdDev() const { return inner_.width() / kGaussWidthPerSigma; }

Random::Random(std::istream& in, Random& where) : Object(in, where), state_(0) {
  unsigned long state = 0;
  in >> state;
  // The text form goes through unsigned long, and the low 32 bits are kept.
  state_ = static_cast<uint32_t>(state);
}

Random::Random(int* fd, Random& where) : Object(fd, where), state_(0) { readBin(fd, state_); }

void Random::storer(std::ostream& out) const {
  Object::storer(out);
  out << static_cast<unsigned long>(state_) << " ";
}

void Random::storer(int* fd) const {
  Object::storer(fd);
  writeBin(fd, state_);
}

RandomExp::RandomExp(std::istream& in, RandomExp& where) : Random(in, where), mean_(0) { in >> mean_; }
RandomExp::RandomExp(int* fd, RandomExp& where) : Random(fd, where), mean_(0) { readBin(fd, mean_); }

void RandomExp::storer(std::ostream& out) const {
  Random::storer(out);
  out << mean_;
}

void RandomExp::storer(int* fd) const {
  Random::storer(fd);
  writeBin(fd, mean_);
}

RandomLinear::RandomLinear(std::istream& in, RandomLinear& where) : Random(in, where), low_(0), width_(0) {
  in >> low_ >> width_;
}

RandomLinear::RandomLinear(int* fd, RandomLinear& where) : Random(fd, where), low_(0), width_(0) {
  readBin(fd, low_);
  readBin(fd, width_);
}

void RandomLinear::storer(std::ostream& out) const {
  Random::storer(out);
  out << low_ << " " << width_;
}

void RandomLinear::storer(int* fd) const {
  Random::storer(fd);
  writeBin(fd, low_);
  writeBin(fd, width_);
}

// The inner generator is built with fixed arguments just to exist until its stored form is read.
// No draw is made here: the base has read the latest result, and a draw would move the sequence
// on.
RandomGauss::RandomGauss(std::istream& in, RandomGauss& where) : Random(in, where), inner_(1, 0, 9676722) {
  readText(in, inner_);
}

RandomGauss::RandomGauss(int* fd, RandomGauss& where) : Random(fd, where), inner_(1, 0, 9676722) {
  readBinary(fd, inner_);
}

// Made anew in place, the inner generator is registered live like the copy's other parts.
void RandomGauss::resetCopy() {
  Random::resetCopy();
  // The local copy is needed because inner_ cannot be constructed in place from itself.
  const RandomLinear inner(inner_);
  new (&inner_) RandomLinear(inner);
}

void RandomGauss::storer(std::ostream& out) const {
  Random::storer(out);
  inner_.storeText(out);
}

void RandomGauss::storer(int* fd) const {
  Random::storer(fd);
  inner_.storeBinary(fd);
}
