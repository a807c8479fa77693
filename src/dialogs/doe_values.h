#pragma once
// The DOE page without a window: the kind a surface opens on, the HOE
// coefficients that are stored, a new hologram record and the hologram's
// corrections.

#include <string>

class TSurface;
class THologramParameters;

namespace dialogs {

// The combo's items: 0 grating, 1 binary HOE, 2 hologram.
enum DoeKind { GratingKind, HoeKind, HologramKind };
inline constexpr const char* kDoeKindNames[3] = {"Diffraction grating", "Binary", "Hologram"};

// Grating first, then HOE, then hologram; a bare surface opens on the HOE.
DoeKind DoeKindOf(const TSurface& s);

// The number of leading non-zero coefficients.
int LeadingCoefficients(const double* values, int count);

// The record Insert makes: points 0, no wavelength, order 1, indices 1.
THologramParameters NewHologram();

// A zero construction wavelength becomes lambdaW, a zero object or reference
// point (1, 0, 0); the corrections' message, empty when none was needed.
std::string CorrectHologram(THologramParameters& h, double lambdaW);

}  // namespace dialogs
