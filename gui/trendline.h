// TrendLine: the curve of a trend chart, a row of polyline pieces from left to right, each in the
// colour of the zone its values lie in, that scrolls left when it reaches the right edge.
#pragma once

#include "gui/valueicon.h"
#include "zun/symbol.h"

class PolyLine;

extern Class class_TrendLine;
// Fired on the line, without call data, when its curve scrolls.
extern const Symbol TrendGridRedraw;

// The members are the pieces, oldest first. A value v stands at y = height (max - v) / (max - min):
// the minimum on the bottom edge of the line's box, the maximum on its top edge; point i of the
// curve at x = i step, step = width / samples. A segment that crosses a limit is split exactly
// there, so each piece lies in one zone: under (v < lowLimit), line (v <= upLimit) or over.
class TrendLine : public ValueIcon {
  QOR_CLASS_MEMBERS(TrendLine)
 public:
  TrendLine() : TrendLine(0, 0, 100, 100, 50) {}
  // Range and limits 0 to 100, value 50, no points. Fewer than 1 samples count as 1.
  TrendLine(double x, double y, double width, double height, int samples);
  // A stored line must have ends that differ, at least 1 sample, a count from 0 to samples
  // with pieces when it is not 0, and its pieces be exactly its members; the binary form names no
  // pieces: they are its members.
  TrendLine(std::istream& in, TrendLine& where);
  TrendLine(int* fd, TrendLine& where);

  // The operation trends add after those of value displays.
  virtual int isTrend() const { return 1; }

  // One point of the current value, clamped into the range, at x = count step; scrolls when the
  // curve is full. A value that is no number adds nothing.
  void addSample();
  // Each answers whether it applied the values: ends closer than a usable range's, a value that
  // is not finite and, for setSamples, fewer than 1 samples are refused and the previous values
  // stay.
  bool setRange(double min, double max, double low, double up);
  bool setMinMax(double min, double max);
  bool setLimits(double low, double up);
  bool setSamples(int samples);
  void setColours(const String& line, const String& over, const String& under);

  double minValue() const { return minValue_; }
  double maxValue() const { return maxValue_; }
  double lowLimit() const { return lowLimit_; }
  double upLimit() const { return upLimit_; }
  int samples() const { return static_cast<int>(samples_); }
  int count() const { return count_; }
  double lastValue() const { return lastValue_; }
  const String& lineColour() const { return lineColour_; }
  const String& overColour() const { return overColour_; }
  const String& underColour() const { return underColour_; }
  const OrderedCltn& pieces() const { return pieces_; }
  // Where the limits are drawn in the line's own coordinates: a limit outside the range at the
  // range's end, as a value there is, so that its line stays within the box.
  double upLimitY() const { return yOf(upLimit_); }
  double lowLimitY() const { return yOf(lowLimit_); }

  // The current value, unclamped; the curve takes it at the next sample.
  void setValue(double value) override { value_ = static_cast<float>(value); }
  double getValue() const override { return value_; }
  // The pieces are scaled with the box, which then is exactly the one given.
  void setBoundingBox(double x, double y, double width, double height) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  // Clamped into the range; the top edge is a plain 0, as a file writes a negative zero as "-0".
  double yOf(double v) const;
  void updateStep();
  const String& zoneColour(double v) const;
  PolyLine* lastPiece() const;
  PolyLine* oldestPiece() const;
  PolyLine* startPiece(double x, double y, const String& colour);
  void dropOldestPiece();
  PolyLine* splitAtLimits(PolyLine* piece, double v);
  void scroll();
  void checkReadState();

  float maxValue_ = 100;
  float minValue_ = 0;
  float upLimit_ = 100;
  float lowLimit_ = 0;
  unsigned samples_;
  float step_ = 0;
  int count_ = 0;
  float lastValue_ = 0;
  String overColour_{"trendOverboundColor"};
  String lineColour_{"trendLineColor"};
  String underColour_{"trendUnderboundColor"};
  float value_ = 50;
  OrderedCltn pieces_{16};  // PolyLines, the members in the same order
};
