// A lens animation for the scanner whose chief ray meets the image at the
// points given: y(step) and z = 0.5.
#pragma once

#include <functional>
#include <utility>

#include "synthesis/scanner.h"

class FakeTrack : public ScannerTrack {
 public:
  FakeTrack(int points, std::function<double(int)> y, int readable = 1)
      : points_(points), y_(std::move(y)), readable_(readable) {}
  int Read() override {
    ++reads;
    return readable_;
  }
  int Steps() const override { return points_ - 1; }
  void TraceChiefRay(double, double, double& y, double& z) override {
    y = y_(step_);
    z = 0.5;
  }
  void Step(int) override { ++step_; }
  void Finish() override {
    ++finished;
    step_ = 0;
  }
  int reads = 0, finished = 0;

 private:
  int points_;
  std::function<double(int)> y_;
  int readable_;
  int step_ = 0;
};
