// Istogramma: a vertical bar graph in a framed box, its bar coloured by the zone the value lies
// in, with a strip of the four limit zones on the left and tick marks with values on the right.
#pragma once

#include "gui/boxicon.h"

class DrawLine;
class DrawString;
class FillRect;

extern Class class_Istogramma;

// Members: the inner box, the frame, the bar, the zones low-low, low, up and up-up, then a tick
// line and its label for each tick, lowest value first. The value stays inside the range, and
// the limits in order inside it. Y(v), the level of v measured up (negative) from the inner
// bottom edge, puts the minimum on that edge and the maximum on the inner top edge.
class Istogramma : public BoxIcon {
  QOR_CLASS_MEMBERS(Istogramma)
 public:
  Istogramma() : Istogramma(0, 0, 0, 0, 0) {}
  // Range 0 to 100 from base 25, value 50, limits 5, 10, 90 and 95.
  Istogramma(double x, double y, double width, double height, int divisions);
  // A stored range whose ends are equal shows every value at the bottom; a bar or zone stored out
  // of the box, as older builds could leave them, is laid out again.
  Istogramma(std::istream& in, Istogramma& where);
  Istogramma(int* fd, Istogramma& where);

  // Ends that usableRange refuses are said on the error stream, and nothing changes. Otherwise the
  // value goes to the middle and the ticks are rebuilt: below 0 counts as 1, above 10 as 10, 0 is
  // none. The zones stay until the limits are set again.
  void setRange(double min, double max, double base, int divisions);
  void getRange(double& min, double& max, double& base, int& divisions) const;
  // Put in order (20, 10, 80, 70 becomes 10, 10, 80, 80), then each into the range.
  void setLimits(double lowLow, double low, double up, double upUp);
  void getLimits(double& lowLow, double& low, double& up, double& upUp) const;
  // Above 10 counts as 10; 0 or less: no ticks.
  void setDivisions(int divisions);
  // Every tick line and label.
  void setTickColour(const String& colourName);

  // Clamped into the range; the bar runs from the base to it, blue below the low-low limit, cyan
  // below the low one, red above the up-up one, yellow above the up one, else green.
  void setValue(double value) override;
  double getValue() const override { return value_; }
  String& typeName(String& out) const override;
  void getParameters(OrderedCltn& list) override;
  void setParameters(OrderedCltn& values) override;
  String settingsRefusal(OrderedCltn& values) const override;

  void foreground(const String& colourName) override { setTickColour(colourName); }
  // The first tick line's colour, or the bar's without ticks.
  String foreground() const override;
  void highLight(const String& colourName) override;
  void unhighLight() override;
  // Every part is laid out again for the new size; ticks are moved, not rebuilt.
  void setBoundingBox(double x, double y, double width, double height) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  double level(double v) const { return levelOf(v, minValue_, maxValue_); }
  // Where the zones' strip and the bar lie across the box.
  struct Across {
    double zoneX, zoneWidth, barX, barWidth;
  };
  Across across() const;
  void placeBar();
  void placeZones();
  void placeTicks();
  void clearTicks();
  void checkReadState();

  float minValue_ = 0;
  float maxValue_ = 100;
  float value_ = 50;
  FillRect* bar_ = nullptr;
  float lowLowLimit_ = 5;
  float lowLimit_ = 10;
  float upUpLimit_ = 95;
  float upLimit_ = 90;
  FillRect* lowLowZone_ = nullptr;
  FillRect* lowZone_ = nullptr;
  FillRect* upZone_ = nullptr;
  FillRect* upUpZone_ = nullptr;
  float baseValue_ = 25;
  OrderedCltn tickLines_{16};   // DrawLines, members
  OrderedCltn tickLabels_{16};  // DrawStrings, members
};
