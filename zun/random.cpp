// The generators' sequences: a 32-bit linear congruence mapped by each distribution.
#include "zun/random.h"

#include <cmath>

QOR_DEFINE_CLASS(Random, Object, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(RandomExp, Random, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(RandomLinear, Random, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(RandomGauss, Random, 1, QOR_NO_READERS, nullptr)

namespace {
constexpr uint32_t kMultiplier = 1234567897u;
constexpr uint32_t kIncrement = 12345u;
constexpr double kGaussWidthPerSigma = 7.728;
}  // namespace

int Random::mapState() const { return static_cast<int>(state_ & 0x7FFFFFFFu); }

int Random::next() {
  state_ = state_ * kMultiplier + kIncrement;
  return mapState();
}

double Random::mean() const { return 1073741823.5; }
double Random::stdDev() const { return 2147483647 / std::sqrt(12.0); }

int RandomExp::mapState() const {
  const double u = (state_ & 0x7FFFFFFFu) / 2147483647.0;
  return static_cast<int>(std::log(u + 1e-20) * static_cast<double>(-mean_));
}

int RandomLinear::mapState() const {
  if (width_ == 0) return low_;
  return static_cast<int32_t>(state_ & 0x7FFFFFFFu) % width_ + low_;
}

double RandomLinear::stdDev() const { return width_ / std::sqrt(12.0); }

RandomGauss::RandomGauss(int mean, int sigma, int seed)
    : Random(0), inner_(mean, static_cast<int>(sigma * kGaussWidthPerSigma), seed) {
  next();
}

int RandomGauss::next() {
  int32_t sum = 0;
  for (int i = 0; i < 5; ++i) sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(inner_.next()));
  state_ = static_cast<uint32_t>(sum / 5);
  return static_cast<int32_t>(state_);
}

double RandomGauss::stdDev() const { return inner_.width() / kGaussWidthPerSigma; }
