// MulDiv: the scaling helper that font sizes are computed with.
#include "platform/win32/gdi.h"

// Works in 64 bits and rounds halves away from zero: 5 * 1 / 2 gives (10 + 2) / 4 = 3. A zero
// denominator or an overflowing result gives -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const long long product = (long long)number * numerator;
  const long long d = denominator;
  const bool negative = (product < 0) != (d < 0);
  const long long magnitude = ((product < 0 ? -product : product) * 2 + (d < 0 ? -d : d)) / (2 * (d < 0 ? -d : d));
  const long long result = negative ? -magnitude : magnitude;
  if (result > 0x7FFFFFFF || result < -0x7FFFFFFFLL - 1) return -1;
  return int(result);
}
