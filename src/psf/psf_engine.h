#pragma once
// The PSF engine: the point-spread function of one beam of a system into
// its PsfRe (Nd x Nd, column-major; row r is image z = (r - Nd/2) Discrete,
// column c is image y = (Nd/2 - c) Discrete, both from the PSF centre), by
// the diffraction or the geometric method, summed over the orders of a
// holographic surface and, polychromatic, over the spectral lines.

class TOpticalSystem;
class TCurrentRay;

// What a method gives back: the pupil samples used (-1 when cancelled) and
// the light that passed (diffraction: sum of transmissions; geometric:
// number of rays).
struct PsfMethodResult {
    int count = 0;
    double sum = 0;
};

using PsfMethod = PsfMethodResult (*)(TOpticalSystem& system, double beamY, double beamZ, int setCentre);

namespace psf {
// The two methods as ComputePSF reaches them; tests may replace them.
extern PsfMethod DiffractionMethod;
extern PsfMethod GeometricMethod;

// The polychromatic PSF: every spectral line's PSF times its weight, summed
// into PsfRe (once at LambdaW for a monochromatic system); 1 when a line
// gave light. Sizes PsfRe and PsfIm to Nd x Nd; settings are restored.
int PolychromaticPsf(TOpticalSystem& system, double beamY, double beamZ);

// The PSF centre from a traced chief ray: its end point (y, z), or with the
// image at infinity its direction angles in milliradians.
void StoreCentre(TOpticalSystem& system, const TCurrentRay& chief);

// PsfRe and PsfIm as Nd x Nd matrices (contents not kept when resized).
void SizePsfMatrices(TOpticalSystem& system);

// "Not enough memory" (caption " Memory ", information icon).
void ShowNoMemory();

// Makes PolychromaticPsf the system model's ComputePolychromaticPSF.
void InstallPsfEngine();

// Turns the pupil function in PsfRe (real) and PsfIm (imaginary) into the
// unnormalised intensity in PsfRe, centred on pixel (Nd/2, Nd/2). The
// energy (sum of |amplitude|^2 before row and column 0 are replaced), or -1
// when Nd is not a power of two of at least 2 (nothing changed then).
double TransformPupilToPsf(TOpticalSystem& system);
}  // namespace psf

// The PSF of the beam (field values as for SetupRay) at LambdaW. setCentre
// 1: the PSF centre is taken from the beam's chief ray, 0: the stored one
// is kept. 1 when light came through; 0 when none did, when Esc was pressed
// on the progress gauge, or on failure.
int ComputePSF(TOpticalSystem& system, double beamY, double beamZ, int setCentre);

// The methods themselves.
PsfMethodResult ComputeDiffractionPSF(TOpticalSystem& system, double beamY, double beamZ, int setCentre);
PsfMethodResult ComputeGeometricPSF(TOpticalSystem& system, double beamY, double beamZ, int setCentre);
