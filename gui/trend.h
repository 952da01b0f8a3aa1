// Trend: the panel icon of a trend chart, a framed grid with a curve of the recent values of one
// number, coloured by the zone between, above or below two limits, fed one sample at a time.
#pragma once

#include "gui/valueicon.h"
#include "zun/symbol.h"

class TrendGrid;
class TrendLine;

extern Class class_Trend;
// Fired on the trend, without call data, after each timed sample and when its curve scrolls.
extern const Symbol TrendPointAdded;
extern const Symbol TrendLineMoved;

// Members: the grid (0) at the icon's origin with its size, then the line (1), 2 units inside.
// The grid's limit lines follow the line's limits and take its over and under colours.
class Trend : public ValueIcon {
  QOR_CLASS_MEMBERS(Trend)
 public:
  Trend() : Trend(0, 0, 100, 100, 50) {}
  // At least 6 units each way; fewer than 1 samples count as 1.
  Trend(double x, double y, double width, double height, int samples);
  // The grid and the line must be members of the trend: named in the text form, members 0 and 1
  // in the binary one. A line or limit line out of the box, as older files hold, is laid out as a
  // new size lays it out.
  Trend(std::istream& in, Trend& where);
  Trend(int* fd, Trend& where);
  // Stops the timer.
  ~Trend() override;

  // The operation trends add after those of value displays.
  virtual int isTrend() const { return 1; }

  // Sets the current value and samples it at once: what a simulation calls for each change.
  void addValue(double v);
  // One sample of the current value.
  void sample();
  // Samples every period on a one-shot timer re-armed after each sample; seconds > 0 sets the
  // period first. Cancels a pending timer.
  void start(double seconds);
  void stop();

  // Ends that usableRange refuses, limits that are not finite and fewer than 1 samples are
  // refused with a line on the error stream; the previous values stay.
  void setRange(double min, double max, double low, double up);
  void setMinMax(double min, double max);
  void setLimits(double low, double up);
  void setColours(const String& line, const String& over, const String& under);
  void getMinMax(double& min, double& max) const;
  void getLimits(double& low, double& up) const;
  void setGridDivisions(int vertical, int horizontal, const String& colour);
  double periodSeconds() const { return period_ / 1000.0; }
  // Truncated to whole milliseconds, within the range of int.
  void setPeriodSeconds(double s);
  int sampleCount() const;
  // The step follows at once.
  void setSampleCount(int n);
  TrendLine& line() const { return *line_; }
  TrendGrid& grid() const { return *grid_; }

  // The current value only: the curve changes at the next sample.
  void setValue(double value) override;
  double getValue() const override;
  String& typeName(String& out) const override;
  // After Name, Width and Height: "MinValue", "MaxValue", "LowLimit", "UpLimit", "Sample" and
  // "UnitOfTime(sec)".
  void getParameters(OrderedCltn& list) override;
  void setParameters(OrderedCltn& values) override;
  String settingsRefusal(OrderedCltn& values) const override;
  // The members scaled with the box, then the line 2 units inside it (-2 along a side turned
  // over); the limit lines follow it and keep their colours.
  void setBoundingBox(double x, double y, double width, double height) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  // The grid's limit lines moved to the line's limits; syncGrid also gives them its colours.
  void placeLimitLines();
  // The line 2 units inside the grid (-2 along a side turned over), the limit lines with it.
  void placeLine();
  void syncGrid();
  void listen();
  void checkReadState();
  int lineMoved(Cback& cb);
  int timedSample(Cback& cb);

  TrendLine* line_ = nullptr;
  TrendGrid* grid_ = nullptr;
  int period_ = 1;  // milliseconds
  int timer_ = 0;   // the pending one-shot timer, 0 when none
};
