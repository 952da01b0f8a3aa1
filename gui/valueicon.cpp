// ValueIcon: the value operations every value display answers.
#include "gui/valueicon.h"

#include <algorithm>

QOR_DEFINE_CLASS(ValueIcon, ActiveIcon, 1, QOR_READERS(ValueIcon), nullptr)

ValueIcon::ValueIcon(double x, double y, double width, double height) : ActiveIcon(x, y, width, height) {}

void ValueIcon::setValue(double) {}

double ValueIcon::getValue() const { return 0; }

double ValueIcon::clampToRange(double value, double min, double max) {
  return std::clamp(value, std::min(min, max), std::max(min, max));
}
