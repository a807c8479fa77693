#pragma once
// Ray fans and the drawing scale: the pieces of the beam operations that
// work on plain numbers.

#include "core/str.h"

// Rate of change, at the plane x behind the reference plane (positive
// towards the system), of the width of a fan of m rays at heights y and
// slopes s.
double FanWidthSlope(double x, const double* y, const double* s, int m);
// The plane in [-1000, 1000] where the fan is narrowest; 0 for fewer than
// two rays or a fan whose width does not change.
double BestFocusOfFan(const double* y, const double* s, int m);

// Rays in each fan of the best-plane search: Nray made odd, at least 51.
inline int BestPlaneFanRays(int nray) { return nray / 2 * 2 + 1 > 51 ? nray / 2 * 2 + 1 : 51; }

// The label of a drawing's scale, " (1:s)", for a plot of widthPixels
// showing world x from xMin to xMax on a screen of dpi pixels per inch (96
// when not above 0). Empty for no width or a scale that is not finite.
STRING FormatScaleLabel(double dpi, int widthPixels, double xMin, double xMax);
// The ratio n of that label: image-plane mm per pixel over screen mm per
// pixel; not finite for no width.
float DrawingScaleRatio(double dpi, int widthPixels, double xMin, double xMax);
