// What the small graph windows of image synthesis draw, computed apart from
// the windows: the world window and the curves, each in its colour. The
// scanner's "Track of chief ray" and the optical transformer's G over F.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mem.h"
#include "synthesis/testobject.h"

struct TCurveGraph {
  struct Curve {
    std::uint32_t Colour;  // a COLORREF
    std::vector<double> x, y;
  };
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  std::vector<Curve> Curves;
};

// The track of points 0..last over time (point v at v TimeStep): the scan
// coordinate in red, the other one in green, in the world window 0 to 1.05
// Period by the scan coordinate's range lo..hi.
TCurveGraph ScannerTrackGraph(const TScannerParameters& scanner, int last, double lo, double hi);

// G over F in yellow, x from 0 to 1.1 times the largest F, y over the G
// with a margin of 5% of their range. Flat G take 5% of their value as the
// margin, and F that never rise above 0 an x range of 1, so the world
// window is never empty.
TCurveGraph TransformerGraph(const Mem<float>& f, const Mem<float>& g);
