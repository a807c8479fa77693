// The energy page's computing half: the total image integrated over
// wavelength, a measuring zone proposed from a beam's extent, and the share
// of energy and the contrast inside the zone.
#pragma once

#include "core/mem.h"
#include "synthesis/imagefile.h"

class TCurrentRay;
class TOpticalSystem;

// A rectangle (Shape 0) or an ellipse (Shape 1) in the image plane: size and
// centre in the image's unit (mm, or mrad for an image at infinity), Y up.
struct TEnergyZone {
  double Width = 0, Height = 0, X = 0, Y = 0;
  int Shape = 0;
  int Smoothing = 0;
};

struct TZoneMeasure {
  double EnergyInZone = 0;  // per cent of the image's total
  double ZoneContrast = 0;  // (Emax - Emin) / (Emax + Emin), per cent
};

// How the zone proposal sets up and traces one ray (mode 1).
class ZoneTracer {
 public:
  virtual ~ZoneTracer() = default;
  virtual int Trace(TOpticalSystem& system, double fieldY, double fieldZ, double pupilY, double pupilZ,
                    bool ignoreApertures, TCurrentRay& ray);
};

ZoneTracer& DefaultZoneTracer();

// The N x N image integrated over the planes' wavelengths; zeros when the
// planes are missing or cannot be read.
Mem<float> BuildTotalImage(Mem<TFileData>& planes, int n);

// The zone of the beam at field (fieldY, fieldZ) in the system's field unit:
// the extent of a meridional and a sagittal fan, centred on the fan
// relative to the chief ray. An extent without passing rays is 0, as is its
// position. The system is prepared at its main wavelength.
TEnergyZone InitZone(TOpticalSystem& system, ZoneTracer& tracer, double fieldY, double fieldZ);

// Measures image (pixel (x, y) at data[x + y * rows]) of pixel size p in the
// zone. The zone's width and height become their absolute values, at least
// p; Smoothing is switched off when the zone is narrower than 2 pixels.
// Box smoothing takes part only when diskObject is set and the zone is at
// least 20 times diskDiameter wide.
TZoneMeasure MeasureZone(const Mem<float>& image, double p, TEnergyZone& zone, double diskDiameter,
                         bool diskObject);

// v rounded to 0.001, halves away from zero, as the page shows it.
double RoundToThousandth(double v);
