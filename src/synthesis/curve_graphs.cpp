/*
 * Fills plain TCurveGraph records from a scanner's track or from two matrices, copying the values
 * into vectors of double, so the graph holds no pointer to its source.
 */
#include "synthesis/curve_graphs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t Red = 0x0000FF, Green = 0x00FF00, Yellow = 0x00FFFF;

}  // namespace

TCurveGraph ScannerTrackGraph(const TScannerParameters& scanner, int last, double lo, double hi) {
  TCurveGraph graph;
  graph.XMax = 1.05 * scanner.Period;
  graph.YMin = lo, graph.YMax = hi;
  const Mem<double>& scan = scanner.Yscanning ? scanner.TrackY : scanner.TrackZ;
  const Mem<double>& other = scanner.Yscanning ? scanner.TrackZ : scanner.TrackY;
  // The bound comes from the scan track alone, so the other track must hold at least as many
  // points. An empty scan track leaves both curves without points.
  last = std::min(last, scan.rows - 1);
  for (auto [values, colour] : {std::pair{&scan, Red}, std::pair{&other, Green}}) {
    TCurveGraph::Curve curve{colour, {}, {}};
    for (int v = 0; v <= last; ++v) {
      curve.x.push_back(v * scanner.TimeStep);
      curve.y.push_back(values->data[v]);
    }
    graph.Curves.push_back(std::move(curve));
  }
  return graph;
}

TCurveGraph TransformerGraph(const Mem<float>& f, const Mem<float>& g) {
  TCurveGraph graph;
  const int m = std::min(f.rows * f.cols, g.rows * g.cols);
  if (m == 0) return graph;
  const auto [gmin, gmax] = std::minmax_element(g.data, g.data + m);
  const double range = double(*gmax) - *gmin;
  // G from 2 to 4 gives a margin of 0.1 and y from 1.9 to 4.1; flat G of 3 give 0.15, and flat
  // zeros 0.05.
  const double margin = 0.05 * (range != 0 ? range : (*gmax != 0 ? std::fabs(double(*gmax)) : 1.0));
  const double fmax = *std::max_element(f.data, f.data + m);
  graph.XMax = fmax > 0 ? 1.1 * fmax : 1;
  graph.YMin = *gmin - margin, graph.YMax = *gmax + margin;
  TCurveGraph::Curve curve{Yellow, {}, {}};
  for (int k = 0; k < m; ++k) {
    curve.x.push_back(f.data[k]);
    curve.y.push_back(g.data[k]);
  }
  graph.Curves.push_back(std::move(curve));
  return graph;
}
