// ValueIcon: the value operations every value display answers, and the range rules they share.
#include "gui/valueicon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kelvarin/storedcoord.h"

QOR_DEFINE_CLASS(ValueIcon, ActiveIcon, 1, QOR_READERS(ValueIcon), nullptr)

ValueIcon::ValueIcon(double x, double y, double width, double height) : ActiveIcon(x, y, width, height) {}

void ValueIcon::setValue(double) {}

double ValueIcon::getValue() const { return 0; }

double ValueIcon::clampToRange(double value, double min, double max) {
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

// The distance from min is taken before dividing: it never exceeds the range's, so the share
// never leaves 0 to 1, whichever way the ends lie.
double ValueIcon::shareOfRange(double value, double min, double max) {
  if (min == max) return 0;
  return (clampToRange(value, min, max) - min) / (max - min);
}

bool ValueIcon::usableRange(double min, double max) {
  const float lo = static_cast<float>(min);
  const float hi = static_cast<float>(max);
  return std::isfinite(lo) && std::isfinite(hi) &&
         std::fabs(static_cast<double>(hi) - lo) >= std::numeric_limits<float>::min();
}

String ValueIcon::rangeRefusal(double min, double max) {
  const String needed("; the gauge needs a range to show its value in");
  const String tooClose = String("MaxValue: too close to MinValue for the values between to keep their precision") + needed;
  if (static_cast<float>(min) == static_cast<float>(max)) return String("MaxValue: the same as MinValue") + needed;
  if (!usableRange(min, max)) return tooClose;
  const float storedMin = storedCoordinateOf(min);
  const float storedMax = storedCoordinateOf(max);
  if (storedMin == storedMax)
    return String("MaxValue: the same as MinValue in the six significant digits a drawing file keeps") + needed;
  if (!usableRange(storedMin, storedMax)) return tooClose;
  return String();
}
