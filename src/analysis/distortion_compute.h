#pragma once
// The distortion of the aberrations window: over a field range the chief
// ray of each field point traced as a real and as a paraxial ray, their
// heights in the image compared (percent and absolute), one curve per
// wavelength. Headless.

#include "analysis/aberr_compute.h"

class TSystemImage;

// The field range of one computation.
struct DistortionRange {
    double Start = 0, End = 0;  // field values, system units
    int Points = 0;
};

// From the field values: 0 when they do not span a range (one value, or
// all equal), else 1.
int DistortionFieldRange(const TSystemImage& document, DistortionRange& range);
// Points per curve: max(51, 2 trunc(r / 2)), r the rays per beam.
int DistortionPoints(int raysPerBeam);

// The percent range made to reach 0 and, like the absolute range, to have
// a height (one value widens by 1 each way).
void SettleDistortionRanges(double& pmin, double& pmax, double& amin, double& amax);

// Fills curves (abscissa: field value in display units; meridional: the
// absolute distortion, mm or mrad; sagittal: percent) for every chosen
// wavelength (choice.Wavelength, -1 for all) and sets the distortion
// limits. 0, with nothing computed, when the field values give no range.
// LambdaW and both pupil records are restored.
int ComputeDistortion(TSystemImage& document, const AberrationChoice& choice, AberrationCurves& curves,
                      AberrationLimits& limits);
