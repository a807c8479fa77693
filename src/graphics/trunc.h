// Double to int the way the drawing code needs it: toward zero, with values
// beyond the int range saturated and NaN taken as 0, so a point far outside
// a picture can never overflow a conversion.
#pragma once

#include <climits>
#include <cmath>

inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}
