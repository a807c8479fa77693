// A discrete first-order lag (time constant Tau, step Dt), exact for input
// that varies linearly between samples; a constant passes with gain 1.
#pragma once

class TAperiodicalFilter {
 public:
  TAperiodicalFilter(double dt, double tau);

  // Starts from a steady value: the previous input and output become value.
  void Reset(double value) { LastInput = LastOutput = value; }
  // The next output for input x.
  double Step(double x) {
    const double y = A * LastOutput + B0 * x + B1 * LastInput;
    LastOutput = y;
    LastInput = x;
    return y;
  }

  // Replacing a time keeps the coefficients; only the constructor sets them.
  double GetTau() const { return Tau; }
  void SetTau(double tau) { Tau = tau; }
  double GetDt() const { return Dt; }
  void SetDt(double dt) { Dt = dt; }

  double A, B0, B1;
  double Tau, Dt;
  double LastInput = 0, LastOutput = 0;
};
