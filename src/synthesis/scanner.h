// The scanner's simulation: the chief ray's track over the lens animation
// of a scanning element, the one sweep kept of it, and the point of the
// track at a time.
#pragma once

#include "synthesis/testobject.h"

class TImageSynthesis;

// The point (y, z) of the track at time t: linear between neighbouring
// points, the first point before the track and the last one after it.
void ScannerTrackPoint(const TScannerParameters& scanner, double t, double& y, double& z);

// How the simulation moves the scanning element: the lens animation of the
// edited system, stepped, with the chief ray traced at each step.
class ScannerTrack {
 public:
  virtual ~ScannerTrack() = default;
  // The animation read; 0 when it cannot be (the reader reports why).
  virtual int Read() = 0;
  // Steps of the animation read.
  virtual int Steps() const = 0;
  // Where the chief ray of field (fieldY, fieldZ) meets the image surface
  // at the current step.
  virtual void TraceChiefRay(double fieldY, double fieldZ, double& y, double& z) = 0;
  // One step on; redraw: the editor shows it.
  virtual void Step(int redraw) = 0;
  // The animation ended (what waits dispatched once) and the system back
  // as it was before it.
  virtual void Finish() = 0;
  // Points 0..i of the track are known; lo..hi the scan coordinate's range.
  virtual void Progress(const TScannerParameters&, int /*i*/, double /*lo*/, double /*hi*/) {}
};

// Prepares scanner for the image computation: linear movement across the
// image, or (real movement, when track reads its animation) the sweep of
// the chief ray of folder's PSF beam from the scan coordinate's minimum to
// its maximum. A sweep shorter than the image asks whether to scan
// linearly; kept real, the image size shrinks to the sweep. Enabled is 1
// afterwards.
void SimulateScanning(TScannerParameters& scanner, TImageSynthesis& folder, ScannerTrack* track,
                      int showInitialization);
