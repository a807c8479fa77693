/*
 * Converts between displayed colours and chromaticity coordinates with fixed 3 x 3 matrices, and
 * maps window points to image pixels. The functions keep no state.
 */
#include "synthesis/readout.h"

#include <algorithm>
#include <cmath>

bool Chromaticity(int red, int green, int blue, double& x, double& y) {
  const double X = 2.7687 * red + 1.7516 * green + 1.1301 * blue;
  const double Y = red + 4.5904 * green + 0.0601 * blue;
  const double Z = 0.0565 * green + 5.5939 * blue;
  const double s = X + Y + Z;
  // Channel bytes are not negative, so the sum is zero only for black. Pure red gives about
  // (0.735, 0.265).
  if (s == 0) return false;
  x = X / s;
  y = Y / s;
  return true;
}

bool ChartColor(double x, double y, int& red, int& green, int& blue) {
  const double z = 1 - x - y;
  double c[3] = {0.4184 * x - 0.1587 * y - 0.0828 * z, -0.0912 * x + 0.2524 * y + 0.0157 * z,
                 0.0009 * x - 0.0025 * y + 0.1786 * z};
  double m = std::max({c[0], c[1], c[2]});
  if (m == 0) m = 1;
  for (double& v : c) {
    v = v * 255 / m;
    // A slightly negative channel, above -1 of 255, counts as rounding and becomes 0; anything
    // lower is out of gamut.
    if (v < 0 && v > -1) v = 0;
    if (v < 0) return false;
  }
  red = int(c[0]), green = int(c[1]), blue = int(c[2]);
  return true;
}

void ClientToImagePixel(int cx, int cy, int cw, int ch, int viewLeft, int viewTop, int vw, int vh, int& column,
                        int& row) {
  // With viewLeft 10 and 100 pixels shown across 200, cx = 50 gives 10 + 25 = 35.
  column = viewLeft + (cw > 0 ? int(double(cx) * vw / cw) : 0);
  row = viewTop + (ch > 0 ? int(double(cy) * vh / ch) : 0);
}
