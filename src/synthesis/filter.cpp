#include "synthesis/filter.h"

#include <cmath>

TAperiodicalFilter::TAperiodicalFilter(double dt, double tau) : A(0), B0(1), B1(0), Tau(tau), Dt(dt) {
  // A zero step or time constant passes the input through.
  if (dt == 0 || tau == 0) return;
  const double x = dt / tau, e = std::exp(-x), rise = (1 - e) / x;
  A = e;
  B0 = 1 - rise;
  B1 = rise - e;
}
