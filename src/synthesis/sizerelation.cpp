// The relation between the test object's size (object page) and the image
// extent Size and pixel size, through the system's first-order data.
#include <cmath>

#include "model/system.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/psfpage.h"
#include "synthesis/state.h"

namespace {

constexpr double MinutesPerRadian = 3437.7492368196695;
constexpr double DegreesPerRadian = 57.295779513093144;
constexpr double RadiansPerMinute = 0.000290888;
constexpr double RadiansPerDegree = 0.01745329251994;

// What both directions need of the system: whether object and image are
// finite, the paraxial magnification K, and, from two paraxial rays through
// the pupil centre (fields 0 and 0.1), the angle alpha and the image height
// h of the field 0.1 (both 0 when a trace fails).
struct FirstOrder {
  bool objectFinite = false, imageFinite = false;
  double K = 0, alpha = 0, h = 0;
};

FirstOrder FirstOrderOf(TOpticalSystem& system) {
  FirstOrder d;
  d.objectFinite = system.Info.ObjectFinite != 0;
  d.imageFinite = system.Info.ImageFinite != 0;
  d.K = system.Info.Magnification;
  TCurrentRay a = system.SetupRay(0, 0, 0, 0), b = system.SetupRay(0.1, 0, 0, 0);
  // The trace updates each ray in place, so b's starting slope is taken before it, while h comes
  // from the points after it. A failed trace leaves alpha at 0, which Divide then refuses as a
  // divisor.
  const double before = std::atan(b.Direction.y / b.Direction.x);
  if (!system.TraceParaxialRay(a, 0, -1, nullptr) || !system.TraceParaxialRay(b, 0, -1, nullptr)) return d;
  const double alpha = before - std::atan(a.Direction.y / a.Direction.x), h = b.Point.y - a.Point.y;
  if (std::isfinite(alpha) && std::isfinite(h)) d.alpha = alpha, d.h = h;
  return d;
}

// numerator / divisor; false for a zero divisor.
bool Divide(double numerator, double divisor, double& result) {
  // An exact zero leaves result as it was; a quotient that overflows is stored but still reported
  // as false.
  if (divisor == 0) return false;
  result = numerator / divisor;
  return std::isfinite(result);
}

}  // namespace

// Works from Size back to ObjectSize, branch by branch opposite to UpdateImageGeometry, so the two
// must change together. On failure ObjectSize keeps its value.
int TImageSynthesis::UpdateObjectSize() {
  TTestImage& image = *TheTestImage;
  const FirstOrder d = FirstOrderOf(*System);
  const double s = std::fabs(image.Size), distance = image.Distance;
  const bool object = image.ObjectSpace != 0;
  double r = 0;
  bool ok = true;
  if (!d.imageFinite) {
    const bool afocal = !d.objectFinite;
    if (image.Units == 0) {
      if (object && afocal) {
        double half = 0;
        // Half the angle is used so that twice its tangent spans an object centred on the axis.
        ok = Divide(0.0005 * s, d.K, half);
        r = std::tan(half) * 2 * distance;
      } else if (object) {
        r = std::tan(0.0005 * s) * 2 * distance;
      }
    } else {
      const double angular = (image.Units == 1 ? MinutesPerRadian : DegreesPerRadian) * 0.001 * s;
      r = angular;
      if (afocal && object) ok = Divide(angular, d.K, r);
    }
  } else if (image.Units == 0) {
    // For a finite object with K = -0.5, a Size of 2000 gives 0.001 * 2000 / -0.5 = -4, stored as
    // 4 since the sign is dropped.
    if (!object)
      r = 0.001 * s;
    else if (!d.objectFinite)
      ok = Divide(s, d.h, r), r *= std::tan(d.alpha) * distance;
    else if (d.K == 0)
      r = 0.001 * s;
    else
      ok = Divide(0.001 * s, d.K, r);
  } else {
    ok = Divide((image.Units == 1 ? MinutesPerRadian : DegreesPerRadian) * s * d.alpha, d.h, r);
  }
  if (!ok || !std::isfinite(r)) return 0;
  image.ObjectSize = std::fabs(r);
  return 1;
}

int TImageSynthesis::UpdateImageGeometry() {
  TTestImage& image = *TheTestImage;
  // Set before anything can fail, so ObjectSize is already the page's value even when 0 is
  // returned.
  image.ObjectSize = Page.TypeIndex == 0 ? Page.PointField : Page.SizeValue;
  // A zero pixel size becomes 1e20: the ratio below is then near 0, which counts as a change and
  // avoids a division by zero.
  const double old = image.PixelSize != 0 ? image.PixelSize : 1e20;
  const FirstOrder d = FirstOrderOf(*System);
  const double v = std::fabs(image.ObjectSize), distance = image.Distance;
  const bool object = image.ObjectSpace != 0;
  const double perUnit = image.Units == 1 ? RadiansPerMinute : RadiansPerDegree;
  double r = 0, angle = 0;
  bool ok = true;
  if (!d.imageFinite) {
    if (image.Units == 0) {
      ok = Divide(0.5 * v, distance, angle);
      r = std::atan(angle) * 2000 * d.K;
    } else {
      r = 1000 * v * perUnit * (object ? d.K : 1);
    }
  } else if (image.Units == 0) {
    if (!object) {
      r = 1000 * v;
    } else if (!d.objectFinite) {
      // The full angle the object subtends at this distance, as a multiple of alpha; the same
      // multiple of h is the image extent.
      ok = Divide(0.5 * v, distance, angle) && Divide(std::atan(angle) * 2, d.alpha, r);
      r *= d.h;
    } else {
      r = 1000 * v * d.K;
    }
  } else {
    ok = Divide(v * perUnit, d.alpha, r);
    r *= d.h;
  }
  if (!ok || !std::isfinite(r)) return 0;
  image.Size = std::fabs(r);

  // For types 1 and 2 the image fills 80% of the grid: Size 1024 on 256 pixels gives a pixel of
  // 1024 / 256 / 0.8 = 5, a grid 1280 wide.
  const double q = Page.TypeIndex == 1 || Page.TypeIndex == 2 ? 0.8 : 1.0;
  const int n = image.ImageSize;
  // With no extent to go by, the current pixel size is kept and the object is sized to fit it; the
  // division below then returns that same pixel size.
  if (image.Size == 0) {
    image.Size = n * image.PixelSize * q;
    UpdateObjectSize();
  }
  image.PixelSize = image.Size / n / q;
  // From a pixel size of 5, a new 5.004 (0.08%) keeps the computed results, while 5.01 (0.2%)
  // discards them.
  if (std::fabs(1 - image.PixelSize / old) > 0.001) InvalidateAll();
  return 1;
}

// ComputeSpectrum returns at once in state 2, so without this reset spectra sampled at the old
// pixel size would be used again.
void TImageSynthesis::InvalidateAll() {
  State = 0;
  if (TTestObject* object = CurrentObject()) object->State = 0;
  if (Psf) Psf->State = 0;
  // "None" has no planes and keeps its state.
  if (Detector && Detector->Name != "None") Detector->State = 0;
  if (EnergyPage) EnergyPage->State = 0;
}
