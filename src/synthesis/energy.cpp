/*
 * Proposes a measuring zone from traced rays and measures an image inside it. The proposal traces
 * two fans across the entrance pupil and takes their extents and their offsets from the chief ray.
 * The measurement converts such a zone to pixels, clips it to the image and accumulates energy and
 * extremes, optionally replacing single-pixel extremes by box sums. It writes its corrections back
 * into the caller's zone.
 */
#include "synthesis/energy.h"

#include <algorithm>
#include <cmath>

#include "model/rays.h"
#include "model/system.h"
#include "synthesis/testobject.h"

int ZoneTracer::Trace(TOpticalSystem& system, double fieldY, double fieldZ, double pupilY, double pupilZ,
                      bool ignoreApertures, TCurrentRay& ray) {
  // The caller's ray is overwritten by the set-up, so the aperture flag has to be set after it.
  ray = system.SetupRay(fieldY, fieldZ, pupilY, pupilZ);
  ray.IgnoreApertures = ignoreApertures ? 1 : 0;
  return system.TraceRay(ray, 1, nullptr, 0);
}

ZoneTracer& DefaultZoneTracer() {
  static ZoneTracer tracer;
  return tracer;
}

Mem<float> BuildTotalImage(Mem<TFileData>& planes, int n) {
  Mem<float> total = IntegrateOverWavelength(planes);
  // A result of another shape is replaced by an n x n image, so callers can index it without
  // checking.
  if (total.rows == n && total.cols == n) return total;
  return Mem<float>(n, n);
}

namespace {

// The range of values seen; empty while nothing was added.
struct Extent {
  // The limits start inverted, so the first value added sets both.
  double Min = 1e20, Max = -1e20;
  void Add(double v) {
    Min = std::min(Min, v);
    Max = std::max(Max, v);
  }
  bool Empty() const { return Min > Max; }
  double Size() const { return Empty() ? 0 : Max - Min; }
  double Middle() const { return (Max + Min) / 2; }
};

// Where a ray lands in the image's unit: mm, or mrad for an image at infinity.
double Landing(const TCurrentRay& ray, bool finite, bool meridional) {
  if (finite) return meridional ? ray.Point.y : ray.Point.z;
  // The angle comes from the direction's slope: 0.01 gives about 10 mrad.
  return 1000 * std::atan((meridional ? ray.Direction.y : ray.Direction.z) / ray.Direction.x);
}

}  // namespace

TEnergyZone InitZone(TOpticalSystem& system, ZoneTracer& tracer, double fieldY, double fieldZ) {
  // Info is read only after this call, as the pupil diameter and image type come from the prepared
  // system.
  system.Prepare(0, 1, 1);
  const TOpticalSystemInformation& info = system.Info;
  const double d = info.EntrancePupilDiameter, unit = info.Unit == 1 ? 1.0 / 60 : 1.0;
  const bool finite = info.ImageFinite != 0;
  fieldY *= unit;
  fieldZ *= unit;
  Extent y, z;
  for (int k = 0; k <= 50; ++k) {
    // 51 points run from one pupil edge through the centre to the other: d = 10 gives 5, 4.8, ...
    // -5.
    const double q = d / 2 - k * d / 50;
    TCurrentRay ray;
    if (tracer.Trace(system, fieldY, fieldZ, q, 0, false, ray)) y.Add(Landing(ray, finite, true));
    if (tracer.Trace(system, fieldY, fieldZ, 0, q, false, ray)) z.Add(Landing(ray, finite, false));
  }
  TCurrentRay chief;
  // Apertures are ignored here, so a blocked pupil centre does not take away the reference point.
  tracer.Trace(system, fieldY, fieldZ, 0, 0, true, chief);
  TEnergyZone zone;
  zone.Width = z.Size();
  zone.Height = y.Size();
  if (!z.Empty()) zone.X = z.Middle() - Landing(chief, finite, false);
  // The sign is opposite to X's because MeasureZone negates Y when it computes rows.
  if (!y.Empty()) zone.Y = Landing(chief, finite, true) - y.Middle();
  return zone;
}

namespace {

// The zone in pixels of an RW x RH image, clipped to it.
struct PixelZone {
  int L, R, T, B, Cx, Cy, A, Bs;
  bool Ellipse;
  bool Contains(int i, int j) const {
    if (i < L || i > R || j < T || j > B) return false;
    if (!Ellipse) return true;
    // A and Bs are at least 1, so neither division fails. With A = 10 and Bs = 5, offset (6, 3)
    // gives 0.72 and is inside; (8, 4) gives 1.28 and is outside.
    const double u = double(i - Cx) / A, v = double(j - Cy) / Bs;
    return u * u + v * v <= 1;
  }
};

// The smallest and largest k x k box sums whose top-left corner lies in the
// zone; both 0 when no box fits.
void BoxExtremes(const Mem<float>& image, const PixelZone& z, int k, float& emin, float& emax) {
  emin = 1e20f;
  emax = 0;
  const int rw = image.rows;
  // L = 0, R = 10 and k = 3 give corners 0 to 6. Only the corner is tested against an ellipse, so
  // a box may reach past its curve.
  for (int i = z.L; i < z.R - k; ++i)
    for (int j = z.T; j < z.B - k; ++j) {
      if (!z.Contains(i, j)) continue;
      float s = 0;
      for (int y = j; y < j + k; ++y)
        for (int x = i; x < i + k; ++x) s += image.data[x + y * rw];
      emin = std::min(emin, s);
      emax = std::max(emax, s);
    }
  if (emin > 1e10f) emin = 0;
  emin = std::max(emin, 0.0f);
  emax = std::max(emax, 0.0f);
}

}  // namespace

TZoneMeasure MeasureZone(const Mem<float>& image, double p, TEnergyZone& zone, double diskDiameter,
                         bool diskObject) {
  zone.Width = std::max(std::fabs(zone.Width), p);
  zone.Height = std::max(std::fabs(zone.Height), p);
  const int rw = image.rows, rh = image.cols;
  const double w2 = zone.Width / 2, h2 = zone.Height / 2;
  // Both edges are inclusive: width 4, p = 1, X = 0 and rw = 100 give columns 48 to 52. Rows grow
  // downwards, hence the negated Y.
  PixelZone z{int((zone.X - w2) / p + rw / 2),
              int((zone.X + w2) / p + rw / 2),
              int((-zone.Y - h2) / p + rh / 2),
              int((-zone.Y + h2) / p + rh / 2),
              0,
              0,
              0,
              0,
              zone.Shape == 1};
  TZoneMeasure out;
  // This must precede the clipping, which would pull a zone lying wholly outside back onto the
  // border. The result is then zero energy and contrast.
  if (z.R < 0 || z.B < 0 || z.L >= rw || z.T >= rh) return out;
  z.L = std::max(z.L, 0);
  z.T = std::max(z.T, 0);
  z.R = std::min(z.R, rw - 1);
  z.B = std::min(z.B, rh - 1);
  if (zone.Smoothing && (z.R - z.L < 2 || z.B - z.T < 2)) zone.Smoothing = 0;
  z.A = std::max(1, int(w2 / p + 0.5));
  z.Bs = std::max(1, int(h2 / p + 0.5));
  z.Cx = (z.L + z.R) / 2;
  z.Cy = (z.T + z.B) / 2;

  float total = 0, sum = 0, emin = 1e20f, emax = 0;
  for (int j = 0; j < rh; ++j)
    for (int i = 0; i < rw; ++i) {
      const float v = image.data[i + j * rw];
      total += v;
      if (!z.Contains(i, j)) continue;
      sum += v;
      emin = std::min(emin, v);
      emax = std::max(emax, v);
    }
  if (emin > 1e10f) emin = 0;

  const bool wide = std::max(zone.Width, zone.Height) >= 20 * std::max(diskDiameter, p);
  if (zone.Smoothing && wide && diskObject) {
    int k = std::min(rw, rh) / 16;
    // The box side starts at a sixteenth of the image's shorter side, 32 for 512 pixels. Shrinking
    // it to one less than the zone's span leaves room for one corner position: a span of 20 gives
    // k = 19.
    if (z.R - z.L <= k) k = z.R - z.L - 1;
    if (z.B - z.T <= k) k = z.B - z.T - 1;
    BoxExtremes(image, z, std::max(k, 1), emin, emax);
  }
  // Both ratios fall back to 0 on a zero denominator. Extremes 3 and 1 give a contrast of 50.
  out.EnergyInZone = total != 0 ? double(sum) / total * 100 : 0;
  out.ZoneContrast = emax + emin != 0 ? double(emax - emin) / (emax + emin) * 100 : 0;
  return out;
}

double RoundToThousandth(double v) {
  // Truncation goes towards zero, so the half must carry v's sign: -0.0016 becomes -2.1, then -2,
  // then -0.002.
  return std::trunc(v * 1000 + (v >= 0 ? 0.5 : -0.5)) * 0.001;
}
