// Random: a seeded generator of 31-bit integers, and its exponential, uniform and approximately
// normal distributions.
#pragma once

#include <cstdint>

#include "zun/class.h"

// Gives seeded, repeatable integer sequences in four distributions. A caller draws with next and
// can read the latest result again through value, which does not advance anything. Subclasses
// shape the output by overriding mapState, or next in the case of RandomGauss, and report the
// matching mean and stdDev. The same constructor arguments give the same sequence.
extern Class class_Random;
extern Class class_RandomExp;
extern Class class_RandomLinear;
extern Class class_RandomGauss;

class Random : public Object {
  QOR_CLASS_MEMBERS(Random)
 public:
  // The default seed is fixed, so two default generators draw the same numbers.
  Random() : Random(9676722) {}
  // The seed becomes the state unchanged, so value() before the first next() maps the seed itself:
  // seed 5 gives 5, and seed -1 gives 2147483647.
  explicit Random(int seed) : state_(static_cast<uint32_t>(seed)) {}
  Random(std::istream& in, Random& where);
  Random(int* fd, Random& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The hook for a distribution: it must compute from the state without changing it, as value may
  // be called repeatedly between draws.
  virtual int mapState() const;
  // Advances the state and returns its mapped value.
  virtual int next();
  virtual int value() const { return mapState(); }
  virtual double mean() const;
  virtual double stdDev() const;

  uint32_t state() const { return state_; }

 protected:
  // The congruence's state, except in RandomGauss, where it holds the bits of the latest signed
  // result.
  uint32_t state_;
};

class RandomExp : public Random {
  QOR_CLASS_MEMBERS(RandomExp)
 public:
  RandomExp() : RandomExp(1, 9676722) {}
  RandomExp(int mean, int seed) : Random(seed), mean_(mean) {}
  RandomExp(std::istream& in, RandomExp& where);
  RandomExp(int* fd, RandomExp& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  int mapState() const override;
  double mean() const override { return mean_; }
  // An exponential distribution's standard deviation equals its mean.
  double stdDev() const override { return mean_; }

 private:
  int32_t mean_;
};

class RandomLinear : public Random {
  QOR_CLASS_MEMBERS(RandomLinear)
 public:
  // Width 0 makes this default draw 1 each time.
  RandomLinear() : RandomLinear(1, 0, 9676722) {}
  // Centres the range on mean: mean 10 and width 5 give low 8 and draws from 8 to 12.
  RandomLinear(int mean, int width, int seed) : Random(seed), low_(mean - width / 2), width_(width) {}
  RandomLinear(std::istream& in, RandomLinear& where);
  RandomLinear(int* fd, RandomLinear& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // low + state modulo width; a generator without width draws low.
  int mapState() const override;
  double mean() const override { return low_ + width_ / 2; }
  double stdDev() const override;
  int low() const { return low_; }
  int width() const { return width_; }

 private:
  int32_t low_;
  int32_t width_;
};

class RandomGauss : public Random {
  QOR_CLASS_MEMBERS(RandomGauss)
 public:
  RandomGauss() : RandomGauss(0, 1, 9676722) {}
  RandomGauss(int mean, int sigma, int seed);
  RandomGauss(std::istream& in, RandomGauss& where);
  RandomGauss(int* fd, RandomGauss& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The mean of five draws of the inner uniform generator.
  int next() override;
  // Bypasses mapState, whose 31-bit mask would lose the sign of a negative result.
  int value() const override { return static_cast<int32_t>(state_); }
  double mean() const override { return inner_.mean(); }
  double stdDev() const override;
  const RandomLinear& inner() const { return inner_; }
  void resetCopy() override;

 private:
  // Holds the seed's sequence and the range; mean and stdDev are derived from it.
  RandomLinear inner_;
};
