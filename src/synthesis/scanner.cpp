/*
 * Prepares the scanner's motion for the image computation and looks up track positions by time.
 * Real movement traces the chief ray through the whole animation, cuts the track to the sweep
 * between the scan coordinate's extremes, and compares that sweep with the image size. Linear
 * movement is the fallback when no animation can be read, and the user may choose it when the
 * sweep is too short.
 */
#include "synthesis/scanner.h"

#include <cmath>
#include <cstdio>

#include "model/system.h"
#include "platform/user/msgbox.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/psfpage.h"
#include "synthesis/state.h"

void ScannerTrackPoint(const TScannerParameters& scanner, double t, double& y, double& z) {
  const int n = scanner.TrackY.rows;
  if (n == 0) {
    y = z = 0;
    return;
  }
  // With TimeStep 0.1, t = 0.25 gives a = 2.5, the middle between points 2 and 3.
  const double a = scanner.TimeStep != 0 ? t / scanner.TimeStep : 0;
  const int k = int(std::trunc(a));
  // The sign is tested on a, since truncation turns -0.5 into 0. The upper test keeps index k + 1
  // inside the track.
  if (a < 0 || k + 1 >= n) {
    const int e = a < 0 ? 0 : n - 1;
    y = scanner.TrackY.data[e];
    z = scanner.TrackZ.data[e];
    return;
  }
  const double f = a - k;
  y = scanner.TrackY.data[k] + (scanner.TrackY.data[k + 1] - scanner.TrackY.data[k]) * f;
  z = scanner.TrackZ.data[k] + (scanner.TrackZ.data[k + 1] - scanner.TrackZ.data[k]) * f;
}

namespace {

double PeriodOf(const TScannerParameters& scanner) { return scanner.Frequence != 0 ? 1.0 / scanner.Frequence : 1.0; }

void ScanLinearly(TScannerParameters& scanner) {
  scanner.Enabled = 1;
  scanner.RealMovement = 0;
  scanner.Field = float(TheTestImage->Size);
  scanner.Period = PeriodOf(scanner);
}

struct Extremes {
  double lo = 1e20, hi = -1e20;
  int loAt = 0, hiAt = 0;
  void Add(double v, int i) {
    // Strict comparisons keep the first of equal values, so point 0 wins over the last point that
    // repeats it.
    if (v < lo) lo = v, loAt = i;
    if (v > hi) hi = v, hiAt = i;
  }
};

// The track over one sweep, from index f to g; past the end of a periodic
// motion it goes on from point 0 (the last point repeats it).
void KeepSweep(TScannerParameters& scanner, int f, int g) {
  const int points = scanner.TrackY.rows, n = points - 1;
  // Five points give n = 4. A sweep from f = 3 to g = 1 then keeps 4 + 1 + 1 - 3 = 3 points, taken
  // from 3, 0 and 1; index 4 is passed over as the duplicate of 0.
  const int kept = g >= f ? g - f + 1 : n + 1 + g - f;
  Mem<double> y(kept, 1), z(kept, 1);
  for (int k = 0; k < kept; ++k) {
    const int from = g >= f || f + k < n ? f + k : f + k - n;
    y.data[k] = scanner.TrackY.data[from];
    z.data[k] = scanner.TrackZ.data[from];
  }
  scanner.TrackY.Swap(y);
  scanner.TrackZ.Swap(z);
  // The kept points span one interval fewer than their number, so three points last two time
  // steps.
  scanner.Period = (kept - 1) * scanner.TimeStep;
}

// The chief ray at every step of the animation; the scan coordinate's
// extremes.
Extremes TraceTrack(TScannerParameters& scanner, TImageSynthesis& folder, ScannerTrack& track, int redraw) {
  const int n = track.Steps();
  // One point more than the steps, because both the start and the end position are recorded.
  scanner.TrackY = Mem<double>(n + 1, 1);
  scanner.TrackZ = Mem<double>(n + 1, 1);
  scanner.Period = PeriodOf(scanner);
  // Without steps the track is one point and the time step never used.
  scanner.TimeStep = n > 0 ? scanner.Period / n : scanner.Period;
  const double f = folder.System->Info.Unit == 1 ? 60 : 1;
  const double fy = folder.Psf ? folder.Psf->BeamY : 0, fz = folder.Psf ? folder.Psf->BeamX : 0;
  Extremes scan;
  for (int i = 0; i <= n; ++i) {
    track.TraceChiefRay(fy / f, fz / f, scanner.TrackY.data[i], scanner.TrackZ.data[i]);
    scan.Add(scanner.Yscanning ? scanner.TrackY.data[i] : scanner.TrackZ.data[i], i);
    track.Progress(scanner, i, scan.lo, scan.hi);
    track.Step(redraw);
  }
  track.Finish();
  return scan;
}

}  // namespace

void SimulateScanning(TScannerParameters& scanner, TImageSynthesis& folder, ScannerTrack* track,
                      int showInitialization) {
  // A missing track or a failed read clears the flag, so past the next test track is known to be
  // non-null.
  if (scanner.RealMovement) scanner.RealMovement = track && track->Read() ? 1 : 0;
  if (!scanner.RealMovement) {
    ScanLinearly(scanner);
    return;
  }
  const Extremes scan = TraceTrack(scanner, folder, *track, showInitialization);
  KeepSweep(scanner, scan.loAt, scan.hiAt);
  const double range = scan.hi - scan.lo, size = TheTestImage->Size;
  if (range >= size) {
    scanner.Enabled = 1;
    scanner.RealMovement = 1;
  } else {
    char text[256];
    // Stays IDYES when the range is zero, so that case goes to linear scanning without a question.
    int answer = IDYES;
    if (range != 0) {
      std::snprintf(text, sizeof text,
                    "Recommendation - reduce image size to %7.3f\nor switch to Linear scanning\n\nDo you want to use "
                    "Linear scanning?",
                    TheTestImage->ObjectSize * range / size);
      // The suggested size shrinks in proportion: object size 10 with range 3 and image size 4
      // gives 7.5.
      answer = MessageBox(nullptr, text, "Warning", MB_YESNO | MB_ICONEXCLAMATION);
    } else {
      std::snprintf(text, sizeof text,
                    "Real scanning %7.3f mm - too small!\n    %7.3f mm is required.\n\nLinear scanning is enabled.", range,
                    size);
      MessageBox(nullptr, text, "Warning", MB_OK | MB_ICONEXCLAMATION);
    }
    if (answer == IDYES) {
      ScanLinearly(scanner);
      return;
    }
    // Sets the image just inside the sweep, 3.996 for a range of 4. Size must change before the
    // object size is updated from it.
    TheTestImage->Size = 0.999 * range;
    folder.UpdateObjectSize();
    scanner.Enabled = 1;
  }
  scanner.Field = float(range);
}
