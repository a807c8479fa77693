#pragma once
// The transverse and wave aberration fans of the aberrations window: for
// each chosen beam and wavelength a meridional and a sagittal fan of real
// rays across the entrance pupil, measured against the beam's chief ray.
// Headless: the window draws what this stores.

#include <vector>

#include "core/dpoint.h"
#include "graphics/palette.h"

class TSystemImage;

// Commands of the aberrations window that the computations depend on.
enum AberrationCommand {
    CmScaleAuto = 101,
    CmScaleKeep = 102,
    CmScaleFixed = 109,
    CmViewTransverse = 103,
    CmViewWave = 104,
    CmViewDistortion = 106,
};

// The scale of each graph; a pair with min above max is empty.
struct AberrationLimits {
    double TransMmin = 1e20, TransMmax = -1e20, TransSmin = 1e20, TransSmax = -1e20;
    double WaveMmin = 1e20, WaveMmax = -1e20, WaveSmin = 1e20, WaveSmax = -1e20;
    double DistorMin = 1e20, DistorMax = -1e20, DistorRMin = 1e20, DistorRMax = -1e20;
};

// The result arrays, curves x points, stored curve by curve.
struct AberrationCurves {
    int Curves = 0;
    int Points = 0;
    std::vector<double> Meridional, Sagittal, Abscissa;
    std::vector<int> Valid;
    std::vector<int> Stored;  // points stored per curve

    void Reset(int curves, int points);
    int Index(int curve, int point) const { return curve * Points + point; }
};

// What one computation covers: -1 for every beam or every wavelength.
struct AberrationChoice {
    int View = CmViewTransverse;
    int Scale = CmScaleAuto;
    int Beam = -1;
    int Wavelength = -1;
};

// The scale a computation runs with: Auto while its first limit pair is
// still empty, else the chosen one.
inline int EffectiveScale(int scale, double lower, double upper) { return lower > upper ? CmScaleAuto : scale; }

// Points per fan: max(51, 2 trunc(r / 2) + 1), r the rays per beam.
int FanPoints(int raysPerBeam);
// The pupil width: the entrance-pupil diameter, else twice the first
// surface's semi-aperture in y, else 1.
double FanPupilWidth(const TSystemImage& document);

// Traces both fans of every chosen beam and wavelength into curves and
// widens (or, under Auto, first empties) the transverse and wave limits.
// The system's pupil record and indices at LambdaW are restored.
void ComputeAberrationFans(TSystemImage& document, const AberrationChoice& choice, AberrationCurves& curves,
                           AberrationLimits& limits);

// The y range of a graph from its limit pair: a margin of a fifteenth of
// the span on each side; transverse curves keep zero in range. False for an
// empty pair (nothing to scale: the graph draws its frame only).
bool AberrationGraphRange(double lower, double upper, bool transverse, double& ymin, double& ymax);

// The six fixed curve colours: yellow, green, red, cyan, magenta, light blue.
COLORREF FixedCurveColor(int index);
// Curve c of m: over the palette's selection at (c + 2) / (m + 1) when
// several wavelengths are drawn, else fixed colour c mod 6.
COLORREF AberrationCurveColor(const TOPalette& palette, int curve, int curves, bool severalWavelengths);
