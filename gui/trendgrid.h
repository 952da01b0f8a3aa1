// TrendGrid: the sunken frame of a trend chart with its grid lines and the two horizontal lines
// that mark the chart's lower and upper limits.
#pragma once

#include "gui/frameicon.h"

class DrawLine;

extern Class class_TrendGrid;

// Members: the frame's four bands, then every line of the lines list in its order: the grid
// lines, the lower-limit line and last the upper-limit line. Inner parts lie 2 units inside the
// box along an axis of positive size, -2 along one of zero or negative size.
class TrendGrid : public FrameIcon {
  QOR_CLASS_MEMBERS(TrendGrid)
 public:
  TrendGrid() : TrendGrid(0, 0, 100, 100, 0, 2.0, 1) {}
  // A frame of that shading and thickness, then buildGrid(verticalLines).
  TrendGrid(double x, double y, double width, double height, int raised, double thickness, int verticalLines);
  // Both forms must give at least the two limit lines, each a distinct line; the binary form
  // names no parts: the lines are the members after the bands.
  TrendGrid(std::istream& in, TrendGrid& where);
  TrendGrid(int* fd, TrendGrid& where);

  // Nine horizontal lines splitting the inside in tenths, with nine vertical ones before each of
  // them when verticalLines is non-zero, in "trendGridColor"; then the two limit lines.
  void buildGrid(int verticalLines);
  // The y of the upper-limit line and of the lower-limit line.
  void setLimitLines(double yUpper, double yLower);
  void setLimitColours(const String& upper, const String& lower);
  // Every line but the two limit lines.
  void setGridColour(const String& colour);
  // The grid lines replaced by vertical - 1 vertical and horizontal - 1 horizontal ones that
  // split the inside evenly, in colour ("trendGridColor" when empty); the limit lines stay.
  void setDivisions(int vertical, int horizontal, const String& colour);
  const OrderedCltn& lines() const { return lines_; }

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  DrawLine* lineAt(unsigned i) const;
  void addLine(DrawLine* line);
  void checkReadLines();

  OrderedCltn lines_{16};  // DrawLines, members
};
